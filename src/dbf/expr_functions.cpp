// The functions an expression may call: text, numbers, dates and a few
// questions about the current record. Nothing here reaches files or commands.

#include "expr_node.h"

#include <climits>

namespace veld::dbf::expr {

// ---- typed arguments ----

void Args::wrongType(int i, const char* wanted) const
{
    throw Error(ErrorKind::TypeMismatch, QStringLiteral("Funkce %1(): argument %2 má být %3, ne %4.")
                                             .arg(QLatin1String(function.name))
                                             .arg(i + 1)
                                             .arg(QString::fromUtf8(wanted), typeName(at(i).type())));
}

const QString& Args::text(int i) const
{
    if (at(i).type() != ValueType::Text)
        wrongType(i, "text");
    return at(i).text();
}

const Decimal& Args::number(int i) const
{
    if (at(i).type() != ValueType::Number)
        wrongType(i, "číslo");
    return at(i).number();
}

int Args::integer(int i) const
{
    const Decimal& n = number(i);
    if (n > Decimal(INT_MAX))
        return INT_MAX;
    if (n < Decimal(INT_MIN))
        return INT_MIN;
    return static_cast<int>(n.toInt64());
}

QDate Args::date(int i) const
{
    if (at(i).type() == ValueType::Date)
        return at(i).date();
    if (at(i).type() == ValueType::DateTime)
        return at(i).dateTime().date();
    wrongType(i, "datum");
}

namespace {

const EvalSettings& settingsOf(const Args& a) { return a.evaluator.settings(); }
char pointOf(const Args& a) { return static_cast<char>(settingsOf(a).point.toLatin1()); }

QString blanks(qsizetype n)
{
    if (n <= 0)
        return {};
    checkTextLength(n);
    return QString(n, u' ');
}

QStringView trimLeft(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

QStringView trimRight(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return s.first(n);
}

// ---- text ----

Value fUpper(const Args& a) { return a.text(0).toUpper(); }
Value fLower(const Args& a) { return a.text(0).toLower(); }
Value fAlltrim(const Args& a) { return trimRight(trimLeft(a.text(0))).toString(); }
Value fLtrim(const Args& a) { return trimLeft(a.text(0)).toString(); }
Value fRtrim(const Args& a) { return trimRight(a.text(0)).toString(); }

Value fLeft(const Args& a)
{
    const int n = a.integer(1);
    return n <= 0 ? QString() : a.text(0).left(n);
}

Value fRight(const Args& a)
{
    const int n = a.integer(1);
    return n <= 0 ? QString() : a.text(0).right(n);
}

Value fSubstr(const Args& a)
{
    const QString& s = a.text(0);
    const int start = a.integer(1);
    if (start < 1 || start > s.size())
        return QString();
    const int len = a.count() > 2 ? a.integer(2) : INT_MAX;
    if (len <= 0)
        return QString();
    return s.mid(start - 1, len);
}

// Right-aligned in `len` characters, rounded half away from zero to `dec`
// decimals; fewer decimals when the number does not fit, asterisks when even
// the whole part does not.
Value fStr(const Args& a)
{
    const Decimal& n = a.number(0);
    const int len = a.count() > 1 ? a.integer(1) : 10;
    const int dec = a.count() > 2 ? std::clamp(a.integer(2), 0, Decimal::MaxScale) : 0;
    if (len <= 0)
        return QString();
    checkTextLength(len);
    for (int d = dec; d >= 0; --d) {
        std::string s;
        try {
            s = n.toString(d, pointOf(a));
        } catch (const Error&) {
            continue;  // too many digits at this scale
        }
        if (static_cast<qsizetype>(s.size()) <= len)
            return blanks(len - static_cast<qsizetype>(s.size())) + QString::fromStdString(s);
    }
    return QString(len, u'*');
}

// The number at the start of the text (blanks, sign, digits, decimal point);
// 0 when there is none.
Value fVal(const Args& a)
{
    const QStringView s = trimLeft(a.text(0));
    const QChar point = settingsOf(a).point;
    std::string number;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        number += static_cast<char>(s[i++].unicode());
    bool seenPoint = false, seenDigit = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            number += static_cast<char>(c.unicode());
            seenDigit = true;
        } else if (!seenPoint && (c == u'.' || c == point)) {
            number += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return Decimal(0);
    return Decimal::parse(number).value_or(Decimal(0));
}

enum class Pad { Left, Right, Centre };

Value pad(const Args& a, Pad where)
{
    const QString s = plainText(a.at(0), settingsOf(a));
    const int n = a.integer(1);
    if (n <= 0)
        return QString();
    const QChar fill = a.count() > 2 && !a.text(2).isEmpty() ? a.text(2)[0] : QChar(u' ');
    if (s.size() >= n)
        return s.left(n);
    checkTextLength(n);
    const qsizetype missing = n - s.size();
    const qsizetype before = where == Pad::Left ? missing : where == Pad::Right ? 0 : missing / 2;
    return QString(before, fill) + s + QString(missing - before, fill);
}

Value fPadl(const Args& a) { return pad(a, Pad::Left); }
Value fPadr(const Args& a) { return pad(a, Pad::Right); }
Value fPadc(const Args& a) { return pad(a, Pad::Centre); }
Value fSpace(const Args& a) { return blanks(a.integer(0)); }

Value fReplicate(const Args& a)
{
    const QString& s = a.text(0);
    const int n = a.integer(1);
    if (n <= 0 || s.isEmpty())
        return QString();
    checkTextLength(static_cast<qsizetype>(s.size()) * n);
    return s.repeated(n);
}

Value fLen(const Args& a) { return Value(static_cast<long long>(a.text(0).size())); }

Value fAt(const Args& a)
{
    const QString& needle = a.text(0);
    const QString& hay = a.text(1);
    const int occurrence = a.count() > 2 ? a.integer(2) : 1;
    if (needle.isEmpty() || occurrence < 1)
        return Value(0);
    qsizetype from = 0, found = -1;
    for (int k = 0; k < occurrence; ++k) {
        found = hay.indexOf(needle, from);
        if (found < 0)
            return Value(0);
        from = found + 1;
    }
    return Value(static_cast<long long>(found + 1));
}

// ---- dates ----

QString dtos(QDate d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, u' '); }

Value fDtos(const Args& a) { return dtos(a.date(0)); }

Value fDtoc(const Args& a)
{
    if (a.count() > 1 && a.number(1) == Decimal(1))
        return dtos(a.date(0));
    return formatDate(a.date(0), settingsOf(a).fourDigitYears);
}

Value fCtod(const Args& a) { return Value(parseDate(a.text(0))); }

Value fDate(const Args& a)
{
    if (a.count() == 0)
        return Value(a.evaluator.context().today());
    const int y = a.integer(0), m = a.integer(1), d = a.integer(2);
    const QDate date(y, m, d);
    if (!date.isValid() || y < 1 || y > 9999)
        throw Error(ErrorKind::TypeMismatch, QStringLiteral("Funkce DATE(): %1, %2, %3 není platné datum.").arg(y).arg(m).arg(d));
    return Value(date);
}

Value fYear(const Args& a) { return Value(a.date(0).isValid() ? a.date(0).year() : 0); }
Value fMonth(const Args& a) { return Value(a.date(0).isValid() ? a.date(0).month() : 0); }
Value fDay(const Args& a) { return Value(a.date(0).isValid() ? a.date(0).day() : 0); }

Value fTtod(const Args& a) { return Value(a.date(0)); }

// ---- logic and comparison ----

// .NULL. is not empty: it is no value at all.
Value fEmpty(const Args& a) { return Value(!a.at(0).isNull() && a.at(0).isEmpty()); }

Value fIif(Evaluator& ev, const Node& call)
{
    const Value c = ev.eval(*call.args[0]);
    if (!c.isNull() && c.type() != ValueType::Logical)
        throw Error(ErrorKind::TypeMismatch, QStringLiteral("Funkce IIF(): argument 1 má být logická hodnota, ne %1.")
                                                 .arg(typeName(c.type())));
    const bool yes = !c.isNull() && c.logical();
    return ev.eval(*call.args[yes ? 1 : 2]);
}

Value fBetween(const Args& a)
{
    const EvalSettings& s = settingsOf(a);
    return Value(orderValues(a.at(0), a.at(1), s, "BETWEEN()") >= 0 && orderValues(a.at(0), a.at(2), s, "BETWEEN()") <= 0);
}

Value fInlist(const Args& a)
{
    if (a.at(0).isNull())
        return {};
    for (int i = 1; i < a.count(); ++i)
        if (!a.at(i).isNull() && equalValues(a.at(0), a.at(i), settingsOf(a), "INLIST()"))
            return Value(true);
    return Value(false);
}

// Whole texts in the collation's order, whatever SET EXACT says.
Value extreme(const Args& a, bool wantMax)
{
    const EvalSettings exact{CompareSettings{true, settingsOf(a).compare.collation}, false, u'.'};
    const char* op = wantMax ? "MAX()" : "MIN()";
    int best = 0;
    for (int i = 1; i < a.count(); ++i) {
        int c = a.at(i).type() == ValueType::Text && a.at(best).type() == ValueType::Text
                    ? compareText(a.at(i).text(), a.at(best).text(), exact.compare.collation)
                    : orderValues(a.at(i), a.at(best), exact, op);
        if (wantMax ? c > 0 : c < 0)
            best = i;
    }
    return a.at(best);
}

Value fMax(const Args& a) { return extreme(a, true); }
Value fMin(const Args& a) { return extreme(a, false); }
Value fNvl(const Args& a) { return a.at(0).isNull() ? a.at(1) : a.at(0); }
Value fIsnull(const Args& a) { return Value(a.at(0).isNull()); }

// ---- numbers ----

Value fRound(const Args& a) { return a.number(0).rounded(std::clamp(a.integer(1), -30, Decimal::MaxScale)); }
Value fInt(const Args& a) { return a.number(0).truncated(0); }
Value fAbs(const Args& a) { return a.number(0).abs(); }
Value fCeiling(const Args& a) { return a.number(0).ceiled(0); }
Value fFloor(const Args& a) { return a.number(0).floored(0); }
Value fMod(const Args& a) { return modulo(a.number(0), a.number(1)); }

// ---- TRANSFORM ----

bool isDigitSlot(QChar c) { return c == u'9' || c == u'#'; }

// A number through a picture such as "999 999" or "99,999.99": digits fill
// the slots from the decimal point outwards, separators before the first digit
// turn blank, the sign takes the slot before the first digit.
QString numberPicture(const Decimal& n, const QString& pic, QChar point)
{
    const qsizetype dot = pic.indexOf(u'.');
    const qsizetype intEnd = dot < 0 ? pic.size() : dot;
    int decimals = 0, intSlots = 0;
    for (qsizetype i = 0; i < pic.size(); ++i)
        if (isDigitSlot(pic[i]))
            ++(i < intEnd ? intSlots : decimals);
    const Decimal r = n.rounded(decimals).abs();
    const std::string digits = r.toString(decimals);
    const std::string whole = digits.substr(0, digits.find('.'));
    const std::string frac = decimals > 0 ? digits.substr(digits.find('.') + 1) : std::string();
    const bool negative = n.rounded(decimals).sign() < 0;

    QString out = pic;
    if (static_cast<int>(whole.size()) + (negative ? 1 : 0) > intSlots && !(whole == "0" && intSlots == 0 && !negative)) {
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = isDigitSlot(pic[i]) ? QChar(u'*') : (i == dot ? point : pic[i]);
        return out;
    }
    qsizetype left = static_cast<qsizetype>(whole.size());  // digits still to place
    bool signPlaced = !negative;
    for (qsizetype i = intEnd - 1; i >= 0; --i) {
        if (isDigitSlot(pic[i])) {
            if (left > 0) {
                out[i] = QChar(whole[static_cast<size_t>(--left)]);
            } else if (!signPlaced) {
                out[i] = u'-';
                signPlaced = true;
            } else {
                out[i] = u' ';
            }
        } else if (left == 0) {
            out[i] = u' ';
        }
    }
    size_t f = 0;
    for (qsizetype i = intEnd; i < pic.size(); ++i) {
        if (i == dot)
            out[i] = point;
        else if (isDigitSlot(pic[i]))
            out[i] = f < frac.size() ? QChar(frac[f++]) : QChar(u'0');
    }
    return out;
}

// A text through a picture: X 9 A N # ! take the next character (! in
// capitals), anything else stands as it is.
QString textPicture(const QString& s, const QString& pic)
{
    QString out;
    qsizetype k = 0;
    for (QChar c : pic) {
        if (QStringView(u"X9AN#!").contains(c.toUpper())) {
            QChar ch = k < s.size() ? s[k++] : QChar(u' ');
            out += c == u'!' ? ch.toUpper() : ch;
        } else {
            out += c;
        }
    }
    return out;
}

Value fTransform(const Args& a)
{
    const Value& v = a.at(0);
    const EvalSettings& s = settingsOf(a);
    QString pic = a.count() > 1 ? a.text(1) : QString();
    bool blankZero = false, upper = false;
    if (pic.startsWith(u'@')) {
        qsizetype end = pic.indexOf(u' ');
        const QString codes = pic.mid(1, end < 0 ? -1 : end - 1).toUpper();
        blankZero = codes.contains(u'Z');
        upper = codes.contains(u'!');
        pic = end < 0 ? QString() : pic.mid(end + 1);
    }
    if (v.type() == ValueType::Number) {
        const bool hasSlots = std::any_of(pic.begin(), pic.end(), isDigitSlot);
        QString out = hasSlots ? numberPicture(v.number(), pic, s.point) : plainText(v, s);
        if (blankZero && v.number().isZero())
            out.fill(u' ');
        return out;
    }
    if (v.type() == ValueType::Text) {
        QString out = pic.isEmpty() ? v.text() : textPicture(v.text(), pic);
        return upper ? out.toUpper() : out;
    }
    return plainText(v, s);
}

// ---- the current record ----

QString aliasArg(const Args& a) { return a.count() > 0 ? a.text(0) : QString(); }

[[noreturn]] void unknownAlias(const QString& alias)
{
    throw Error(ErrorKind::UnknownName, QStringLiteral("Neznámý alias %1.").arg(alias));
}

Value fDeleted(const Args& a)
{
    const QString alias = aliasArg(a);
    if (auto d = a.evaluator.context().deleted(alias))
        return Value(*d);
    unknownAlias(alias);
}

Value fRecno(const Args& a)
{
    const QString alias = aliasArg(a);
    if (auto r = a.evaluator.context().recno(alias))
        return Value(static_cast<long long>(*r));
    unknownAlias(alias);
}

// P_TRADEK(): answered by the context (the user print layouts give it).
Value fPTradek(const Args& a)
{
    if (auto v = a.evaluator.context().procedure(u"P_TRADEK"))
        return *v;
    throw Error(ErrorKind::UnknownName, QStringLiteral("Funkce P_TRADEK() zde nemá tiskový řádek."));
}

constexpr int Many = 254;

const Function functions[] = {
    {"ABS", 1, 1, fAbs, nullptr},
    {"ALLTRIM", 1, 1, fAlltrim, nullptr},
    {"AT", 2, 3, fAt, nullptr},
    {"BETWEEN", 3, 3, fBetween, nullptr},
    {"CEILING", 1, 1, fCeiling, nullptr},
    {"CTOD", 1, 1, fCtod, nullptr},
    {"DATE", 0, 3, fDate, nullptr},
    {"DAY", 1, 1, fDay, nullptr},
    {"DELETED", 0, 1, fDeleted, nullptr},
    {"DTOC", 1, 2, fDtoc, nullptr},
    {"DTOS", 1, 1, fDtos, nullptr},
    {"EMPTY", 1, 1, fEmpty, nullptr, true},
    {"FLOOR", 1, 1, fFloor, nullptr},
    {"IIF", 3, 3, nullptr, fIif, true},
    {"INLIST", 2, Many, fInlist, nullptr, true},
    {"INT", 1, 1, fInt, nullptr},
    {"ISNULL", 1, 1, fIsnull, nullptr, true},
    {"LEFT", 2, 2, fLeft, nullptr},
    {"LEN", 1, 1, fLen, nullptr},
    {"LOWER", 1, 1, fLower, nullptr},
    {"LTRIM", 1, 1, fLtrim, nullptr},
    {"MAX", 2, Many, fMax, nullptr},
    {"MIN", 2, Many, fMin, nullptr},
    {"MOD", 2, 2, fMod, nullptr},
    {"MONTH", 1, 1, fMonth, nullptr},
    {"NVL", 2, 2, fNvl, nullptr, true},
    {"PADC", 2, 3, fPadc, nullptr},
    {"PADL", 2, 3, fPadl, nullptr},
    {"PADR", 2, 3, fPadr, nullptr},
    {"P_TRADEK", 0, 0, fPTradek, nullptr},
    {"RECNO", 0, 1, fRecno, nullptr},
    {"REPLICATE", 2, 2, fReplicate, nullptr},
    {"RIGHT", 2, 2, fRight, nullptr},
    {"ROUND", 2, 2, fRound, nullptr},
    {"RTRIM", 1, 1, fRtrim, nullptr},
    {"SPACE", 1, 1, fSpace, nullptr},
    {"STR", 1, 3, fStr, nullptr},
    {"SUBSTR", 2, 3, fSubstr, nullptr},
    {"TRANSFORM", 1, 2, fTransform, nullptr},
    {"TRIM", 1, 1, fRtrim, nullptr},
    {"TTOD", 1, 1, fTtod, nullptr},
    {"UPPER", 1, 1, fUpper, nullptr},
    {"VAL", 1, 1, fVal, nullptr},
    {"YEAR", 1, 1, fYear, nullptr},
};

}  // namespace

const Function* findFunction(QStringView name)
{
    for (const Function& f : functions)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    if (name.size() < 4)
        return nullptr;
    const Function* only = nullptr;
    for (const Function& f : functions) {
        if (QLatin1String(f.name).startsWith(name, Qt::CaseInsensitive)) {
            if (only)
                return nullptr;  // ambiguous
            only = &f;
        }
    }
    return only;
}

}  // namespace veld::dbf::expr
