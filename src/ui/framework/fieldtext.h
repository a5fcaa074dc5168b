#pragma once
// How a box shows a value of its field and takes the typed text back:
// dates dd.mm.yy, date-times dd.mm.yy hh:mm (24 hours, no seconds), in a
// text box with four-digit years (dd.mm.yyyy), numbers
// with the decimal comma (in the box's mask when it has one), text as stored
// without its trailing blanks.

#include "dbf/value.h"
#include "inputmask.h"

#include <QString>
#include <optional>

namespace veld::dbf {
struct FieldDef;
}

namespace veld::ui {

struct FieldShape {
    enum class Type { Text, Number, Date, DateTime, Logical };
    Type type = Type::Text;
    int width = 0;     // characters of a text field, digits and sign of a number
    int decimals = 0;  // -1: as many as the value has (unbound number boxes)
    QString mask;      // the box's input mask, empty for none
    // Whole amounts shown with their thousands apart ("24 840"), as the
    // printed forms show them; typing stays digits.
    bool thousands = false;
    // Dates with four-digit years (the text boxes; grids keep dd.mm.yy).
    bool fullYears = false;
    // A two-digit year typed is read by the century rule with this latest
    // year (core::expandTwoDigitYear): 0 for dates of the tax year, the tax
    // year for dates of birth.
    int latestYear = 0;

    // Fields of 7 to 10 digits without decimals are the forms' whole-crown
    // amounts and show their thousands apart; shorter ones are counts and
    // months, longer ones symbols and codes.
    static FieldShape forField(const dbf::FieldDef& field);
    static FieldShape forValue(const dbf::Value& value);

    bool isDateLike() const { return type == Type::Date || type == Type::DateTime; }
    // The mask the box edits in: its own, or the fixed one of dates.
    InputMask editMask() const;
};

QString showValue(const dbf::Value& value, const FieldShape& shape);
// Nothing when the text cannot be read as the field's type (a date that does
// not exist, letters in a number, a number too large for the field).
std::optional<dbf::Value> takeValue(const QString& text, const FieldShape& shape);
// What the box says when it cannot take the text: a date that does not
// exist is named with the form a date takes.
QString refusalOf(const QString& text, const FieldShape& shape);
// Equal for the box: text compared without trailing blanks.
bool sameValue(const dbf::Value& a, const dbf::Value& b);

}  // namespace veld::ui
