#include "core/dans/lines.h"

namespace veld::core::dans {

using dbf::Decimal;
using dbf::Value;

QString cell(int row, int column)
{
    // Column 10 carries into the tens without a clash: row 1 gives VZ20, row 2 starts at VZ21.
    return QStringLiteral("VZ%1").arg(10 * row + column);
}

QString letterCell(int row, int column)
{
    return cell(row, column) + QLatin1Char('a');
}

void suma(RecordAccess& r, int row)
{
    if (row < 1 || row > TotalsRow)
        return;
    r.set(cell(row, 9), Value(r.number(cell(row, 6)) - r.number(cell(row, 5))));
    r.set(letterCell(row, 9), Value(r.number(cell(row, 1)) - r.number(cell(row, 8))));
}

void sumas(RecordAccess& r, int column)
{
    if (column < 1 || column > 12)
        return;
    // 11 and 12 are the letter columns beside 9 and 10.
    const bool letter = column > 10;
    // 11 becomes 9 and 12 becomes 10.
    const int data = letter ? column - 2 : column;
    auto at = [&](int row) { return letter ? letterCell(row, data) : cell(row, data); };
    Decimal sum;
    for (int m = 1; m <= Months; ++m)
        sum += r.number(at(m));
    r.set(at(TotalsRow), Value(sum));
}

void vz3(RecordAccess& r)
{
    r.set(u"VZ_R_5", Value(r.number(u"VZ_R_4") - r.number(u"VZ_R_1")));
}

}  // namespace veld::core::dans
