/*
 * Formats and edits text position by position against a mask, where code characters take input and
 * all others are literals. An object keeps the mask, its kind and what the constructor counts in
 * it; the edits take the box's text and cursor and hand back new ones with a flag telling whether
 * the key was taken. The text must be as long as the mask, as blankText makes it, because one
 * index serves both. type, backspace and del step over literals through nextEditable and
 * previousEditable, while formatNumber and parseNumber convert between such text and a Decimal.
 */
#include "inputmask.h"

namespace veld::ui {

using dbf::Decimal;

// Only a number mask has a point to look for; in the other kinds a dot is a plain literal.
// "999,999.99" gives point position 7, six integer positions and two decimals.
InputMask::InputMask(const QString& mask, Kind kind) : m_mask(mask), m_kind(kind)
{
    if (m_kind != Kind::Number)
        return;
    m_pointPos = int(m_mask.indexOf(QLatin1Char('.')));
    for (int i = 0; i < length(); ++i) {
        if (!isEditable(i))
            continue;
        if (m_pointPos >= 0 && i > m_pointPos)
            ++m_decimals;
        else
            ++m_integerPositions;
    }
}

// In a number mask the letters are literals, so only 9 and # take input there.
bool InputMask::isCode(QChar c) const
{
    if (m_kind == Kind::Number)
        return c == u'9' || c == u'#';
    switch (c.unicode()) {
    case u'9': case u'#': case u'A': case u'N': case u'X': case u'!': case u'Y': case u'L':
        return true;
    default:
        return false;
    }
}

bool InputMask::isEditable(int pos) const
{
    return pos >= 0 && pos < length() && isCode(m_mask[pos]);
}

std::optional<QChar> InputMask::accept(int pos, QChar ch) const
{
    if (!isEditable(pos))
        return std::nullopt;
    const bool sign = ch == u'-' || ch == u'+';
    switch (m_mask[pos].unicode()) {
    case u'9':
        // isDigit is also true for digits of other scripts, which the limit of 128 keeps out.
        if (ch.isDigit() && ch.unicode() < 128)
            return ch;
        // A number's sign may take a digit's place, but only before the point.
        if (m_kind == Kind::Number && sign && (m_pointPos < 0 || pos < m_pointPos))
            return ch;
        return std::nullopt;
    case u'#':
        if ((ch.isDigit() && ch.unicode() < 128) || ch == u' ' || sign)
            return ch;
        return std::nullopt;
    case u'A':
        return ch.isLetter() ? std::optional<QChar>(ch) : std::nullopt;
    case u'N':
        return ch.isLetterOrNumber() ? std::optional<QChar>(ch) : std::nullopt;
    case u'X':
        return ch.isPrint() ? std::optional<QChar>(ch) : std::nullopt;
    case u'!':
        return ch.isPrint() ? std::optional<QChar>(ch.toUpper()) : std::nullopt;
    case u'Y': {
        const QChar u = ch.toUpper();
        return (u == u'Y' || u == u'N') ? std::optional<QChar>(u) : std::nullopt;
    }
    case u'L': {
        const QChar u = ch.toUpper();
        return (u == u'T' || u == u'F' || u == u'Y' || u == u'N') ? std::optional<QChar>(u)
                                                                  : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Gives length() when no position is left, which is also the cursor's place behind the last
// character. Callers must test for it before they index the text.
int InputMask::nextEditable(int pos) const
{
    for (int i = std::max(pos, 0); i < length(); ++i)
        if (isEditable(i))
            return i;
    return length();
}

// Looks strictly before pos, so it finds the character a backspace at pos removes; -1 means there
// is none.
int InputMask::previousEditable(int pos) const
{
    for (int i = std::min(pos, length()) - 1; i >= 0; --i)
        if (isEditable(i))
            return i;
    return -1;
}

// Where typing goes on: with "15.  .  " in "99.99.99" the last digit is at 1 and the result is 3,
// past the dot. A blank text gives the first editable position.
int InputMask::typedEnd(const QString& text) const
{
    for (int i = std::min(length(), int(text.size())) - 1; i >= 0; --i)
        if (isEditable(i) && text[i] != u' ')
            return nextEditable(i + 1);
    return nextEditable(0);
}

QString InputMask::blankText() const
{
    QString out(length(), u' ');
    for (int i = 0; i < length(); ++i) {
        if (isEditable(i))
            continue;
        const QChar m = m_mask[i];
        // Number masks are written with a point for decimals and commas between thousands, but
        // shown with a decimal comma and blanks.
        if (m_kind == Kind::Number && i == m_pointPos)
            out[i] = u',';
        else if (m_kind == Kind::Number && m == u',')
            out[i] = u' ';
        else
            out[i] = m;
    }
    return out;
}

// Value and mask are paired by index, so the value has to contain the literals too: "12-345" in
// "99-999" comes back whole.
QString InputMask::formatText(const QString& value) const
{
    QString out = blankText();
    for (int i = 0; i < length(); ++i) {
        if (!isEditable(i) || i >= value.size())
            continue;
        out[i] = m_mask[i] == u'!' ? value[i].toUpper() : value[i];
    }
    return out;
}

QString InputMask::formatNumber(const Decimal& value) const
{
    QString out = blankText();
    const std::string plain = value.toString(m_decimals, ',');
    const bool negative = !plain.empty() && plain[0] == '-';
    std::string digits = negative ? plain.substr(1) : plain;
    std::string intPart = digits, fracPart;
    if (const auto comma = digits.find(','); comma != std::string::npos) {
        intPart = digits.substr(0, comma);
        fracPart = digits.substr(comma + 1);
    }
    // A number whose shown digits are all zeros gets no minus, whatever was lost behind the last
    // decimal.
    const bool allZero = intPart.find_first_not_of('0') == std::string::npos &&
                         fracPart.find_first_not_of('0') == std::string::npos;
    const bool showMinus = negative && !allZero;
    // The minus needs an integer position of its own: -123 does not fit "999.99" and fills it with
    // stars, while 123 fits.
    if (int(intPart.size()) + (showMinus ? 1 : 0) > m_integerPositions) {
        for (int i = 0; i < length(); ++i)
            if (isEditable(i))
                out[i] = u'*';
        return out;
    }
    // Integer digits from the right end of the integer positions leftwards.
    int d = int(intPart.size()) - 1;
    bool minusDone = !showMinus;
    const int intEnd = m_pointPos >= 0 ? m_pointPos : length();
    // The minus takes the first free position left of the digits, so -12 in "9999.99" is shown as
    // " -12,00". Positions further left stay blank.
    for (int i = intEnd - 1; i >= 0; --i) {
        if (!isEditable(i))
            continue;
        if (d >= 0)
            out[i] = QLatin1Char(intPart[size_t(d--)]);
        else if (!minusDone) {
            out[i] = u'-';
            minusDone = true;
        }
    }
    // Without a point in the mask intEnd is length(), and this loop does not run.
    size_t f = 0;
    for (int i = intEnd + 1; i < length() && f < fracPart.size(); ++i)
        if (isEditable(i))
            out[i] = QLatin1Char(fracPart[f++]);
    return out;
}

// Reads what formatNumber shows, and looser typing as well. Blanks are skipped wherever they
// stand, either separator is taken once, and a sign only before the first digit.
std::optional<Decimal> InputMask::parseNumber(const QString& shown) const
{
    std::string intPart, fracPart;
    bool negative = false, signSeen = false, point = false;
    for (const QChar c : shown) {
        if (c == u' ')
            continue;
        if (c.isDigit() && c.unicode() < 128) {
            (point ? fracPart : intPart).push_back(char(c.unicode()));
        } else if (c == u',' || c == u'.') {
            if (point)
                return std::nullopt;
            point = true;
        } else if ((c == u'-' || c == u'+') && !signSeen && intPart.empty() && !point) {
            signSeen = true;
            negative = c == u'-';
        } else {
            // The stars of a number that did not fit end up here, so they are never read as a
            // value.
            return std::nullopt;
        }
    }
    // Surplus decimals are refused, not rounded away.
    if (int(fracPart.size()) > m_decimals && m_kind == Kind::Number)
        return std::nullopt;
    // The added zero makes a blank box read as 0 and ",5" as 0.5.
    std::string text = (negative ? "-" : "") + (intPart.empty() ? std::string("0") : intPart);
    if (!fracPart.empty())
        text += "." + fracPart;
    auto value = Decimal::parse(text);
    if (!value)
        return std::nullopt;
    return value->withScale(m_decimals);
}

int InputMask::runEnd(int pos) const
{
    int i = pos;
    while (i < length() && isEditable(i))
        ++i;
    return i;
}

// Closes the gap only within the run of editable positions, so literals and the parts behind them
// stay in place: removing index 0 of "15.03.17" gives "5 .03.17". The position must be editable,
// otherwise end - 1 would lie before it.
QString InputMask::removeAt(const QString& text, int pos) const
{
    QString out = text;
    const int end = runEnd(pos);
    for (int i = pos; i + 1 < end; ++i)
        out[i] = out[i + 1];
    out[end - 1] = u' ';
    return out;
}

InputMask::Edit InputMask::type(const QString& text, int cursor, QChar ch) const
{
    // Either separator key jumps to the first decimal and leaves the text as it is; a mask without
    // a point refuses it.
    if (m_kind == Kind::Number && (ch == u',' || ch == u'.')) {
        if (m_pointPos < 0)
            return {text, cursor, false};
        return {text, m_pointPos + 1, true};
    }
    const int p = nextEditable(cursor);
    const auto stored = p < length() ? accept(p, ch) : std::nullopt;
    if (!stored && m_kind == Kind::Date) {
        // After "15" the cursor already stands behind the dot, so a typed dot is taken without
        // effect. After a lone "5" it is still in the day, and the loop below moves it behind the
        // next dot, to index 3.
        if (cursor > 0 && cursor <= length() && !isEditable(cursor - 1) && m_mask[cursor - 1] == ch)
            return {text, cursor, true};
        for (int q = std::max(cursor, 0); q < length(); ++q)
            if (!isEditable(q) && m_mask[q] == ch)
                return {text, nextEditable(q + 1), true};
    }
    if (p >= length() || !stored)
        return {text, cursor, false};
    QString out = text;
    // A date's part typed from its start is typed anew: what stood after is
    // gone, so six digits over a date of four-digit year leave no old digits.
    if (m_kind == Kind::Date && (p == 0 || !isEditable(p - 1)))
        out = clear(out, p + 1, runEnd(p));
    out[p] = *stored;
    return {out, nextEditable(p + 1), true};
}

// The cursor ends on the emptied position. From 3 in "15.03.17" it steps over the dot, removes the
// 5 and stands at 1.
InputMask::Edit InputMask::backspace(const QString& text, int cursor) const
{
    const int p = previousEditable(cursor);
    if (p < 0)
        return {text, cursor, false};
    return {removeAt(text, p), p, true};
}

// In front of a literal the character behind it goes: at 2 in "15.03.17" the 0 is removed and the
// month becomes "3 ".
InputMask::Edit InputMask::del(const QString& text, int cursor) const
{
    const int p = nextEditable(cursor);
    if (p >= length())
        return {text, cursor, false};
    return {removeAt(text, p), p, true};
}

// Blanks the editable positions from from up to, but not including, to. Unlike removeAt it moves
// nothing, and an empty range leaves the text unchanged.
QString InputMask::clear(const QString& text, int from, int to) const
{
    QString out = text;
    for (int i = std::max(from, 0); i < std::min(to, int(out.size())); ++i)
        if (isEditable(i))
            out[i] = u' ';
    return out;
}

}  // namespace veld::ui
