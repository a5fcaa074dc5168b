#pragma once
// Input masks of the kind the forms' field tables carry ("999.999", "99",
// "XXXXXXXXXX", "!!!"): what each position accepts, how a value is shown in
// the mask, and how the shown text is taken back. No widgets here; the text
// box drives the editing steps below.
//
// Codes: 9 digit, # digit/blank/sign, A letter, N letter or digit, X any,
// ! any with lower case made capital, Y yes/no letter, L logical letter.
// In a text mask every other character is a literal that stays in place and
// is stored with the value, position by position. In a number mask "." marks
// the decimal point (shown as the decimal comma) and "," a digit group
// (shown as a blank). A date mask ("99.99.9999") is a text mask in which a
// typed separator ends the part being typed: "1.1.17" gives "1 .1 .17  ".

#include "dbf/decimal.h"

#include <QString>
#include <optional>

namespace veld::ui {

class InputMask {
public:
    enum class Kind { Text, Number, Date };

    InputMask() = default;
    explicit InputMask(const QString& mask, Kind kind = Kind::Text);

    const QString& mask() const { return m_mask; }
    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_mask.isEmpty(); }
    int length() const { return int(m_mask.size()); }

    // Whether the user types at this position (not a literal, point or group).
    bool isEditable(int pos) const;
    // The character stored for ch typed at pos, or nullopt when refused.
    std::optional<QChar> accept(int pos, QChar ch) const;
    // The first editable position at or after pos; length() when none.
    int nextEditable(int pos) const;
    // The last editable position before pos; -1 when none.
    int previousEditable(int pos) const;
    // Text and date masks: the first editable position after the last one
    // that holds a character (0 when all are blank), where typing goes on.
    int typedEnd(const QString& text) const;
    // Literals in place, blanks elsewhere (the decimal comma in a number mask).
    QString blankText() const;

    // Text masks: the value shown position by position, literals forced.
    QString formatText(const QString& value) const;

    // Number masks.
    int decimals() const { return m_decimals; }
    int integerPositions() const { return m_integerPositions; }
    // Right-aligned, rounded half away from zero to the mask's decimals,
    // decimal comma; a value that does not fit shows asterisks.
    QString formatNumber(const dbf::Decimal& value) const;
    // The shown text back as a number with the mask's decimals: blanks and
    // groups ignored, "," or "." as the decimal point, "-" anywhere before the
    // digits; empty text is 0; anything else is nullopt.
    std::optional<dbf::Decimal> parseNumber(const QString& shown) const;

    // Editing steps over the shown text (always length() characters).
    struct Edit {
        QString text;
        int cursor = 0;
        bool accepted = true;
    };
    // Types ch at the cursor (the selection already cleared). In a date mask
    // a part typed from its start is typed anew (the rest of it blanked); a
    // separator typed right after the same separator is taken as typed over
    // it; typed within a part it moves the cursor to the next part.
    Edit type(const QString& text, int cursor, QChar ch) const;
    // Backspace and Delete: the characters after the removed one move left
    // within their run of editable positions.
    Edit backspace(const QString& text, int cursor) const;
    Edit del(const QString& text, int cursor) const;
    // Blanks the editable positions of [from, to).
    QString clear(const QString& text, int from, int to) const;

private:
    bool isCode(QChar c) const;
    int runEnd(int pos) const;  // end of the run of editable positions holding pos
    QString removeAt(const QString& text, int pos) const;

    QString m_mask;
    Kind m_kind = Kind::Text;
    int m_pointPos = -1;        // number masks: position of "."
    int m_decimals = 0;
    int m_integerPositions = 0;
};

}  // namespace veld::ui
