/*
 * Recalculates the attachment's derived lines in the record passed in, each rule reading stored
 * fields and overwriting its result; only d_3_4 goes on to another rule, d213.
 */
#include "core/dpril2/lines.h"

#include "dbf/error.h"

namespace veld::core::dpril2 {

using dbf::Decimal;

namespace {

QString cell(int column, int row) { return QStringLiteral("D_3_%1%2").arg(column).arg(row); }

}  // namespace

void d207(RecordAccess& r)
{
    r.set(u"D207", r.number(u"D205") - r.number(u"D206"));
}

void d210(RecordAccess& r)
{
    r.set(u"D210", r.number(u"D207") + r.number(u"D208") - r.number(u"D209"));
}

void d_3_4(RecordAccess& r, int row)
{
    if (row < 1 || row > 4)
        throw dbf::Error(dbf::ErrorKind::UnknownName, QStringLiteral("Řádek oddílu 2 číslo %1 neexistuje.").arg(row));
    r.set(cell(4, row), r.number(cell(2, row)) - r.number(cell(3, row)));
    // With incomes 100 and 50, expenses 30 and 80 and the other rows zero, the differences are 70
    // and -30: gains are 70, income 150 and expenses 30 + 50 = 80, so D213 becomes 70, the same as
    // D_3_45.
    Decimal gains, income, expenses;
    for (int n = 1; n <= 4; ++n) {
        const Decimal in = r.number(cell(2, n)), difference = r.number(cell(4, n));
        income += in;
        if (difference > Decimal(0)) {
            gains += difference;
            expenses += r.number(cell(3, n));
        } else {
            // A row without a gain counts its expenses only up to its income.
            expenses += in;
        }
    }
    r.set(u"D_3_45", gains);
    r.set(u"D211", income);
    r.set(u"D212", expenses);
    d213(r);
}

void d213(RecordAccess& r)
{
    r.set(u"D213", r.number(u"D211") - r.number(u"D212"));
}

}  // namespace veld::core::dpril2
