#include "fills.h"

#include "lines.h"
#include "core/firmfill.h"

namespace veld::core::zdr {

using dbf::Value;

namespace {

const char Table[] = "17DANZDR";

// The firm's postcode as five digits, whether it is kept as a number or as
// text written "530 02".
QString postcode(const RecordAccess& r)
{
    const Value v = r.get(u"SYS.PSC");
    if (v.type() == dbf::ValueType::Number)
        return QString::fromStdString(v.number().toString(0)).rightJustified(5, QLatin1Char('0'));
    QString digits;
    for (const QChar c : r.text(u"SYS.PSC"))
        if (c.isDigit())
            digits += c;
    return digits;
}

}  // namespace

taxform::Messages fillPage1(RecordAccess& r, QDate today)
{
    FirmFill firm(r, QString::fromLatin1(Table), QStringLiteral("zdr"));
    firm.put(u"D1", r.text(u"SYS.NAZEV1"));
    firm.put(u"D2", r.text(u"SYS.ULICE"));
    firm.put(u"D2a", r.text(u"SYS.MESTO"));
    firm.put(u"D3", postcode(r));
    firm.putNumber(u"D4", r.text(u"SYS.TELEFON"));
    firm.put(u"EMAIL", r.text(u"SYS.EMAIL"));
    r.set(u"D36", Value(today));
    return firm.messages();
}

void fillPage2(RecordAccess& r, const std::optional<JournalTotals>& totals)
{
    prijvyd(r, totals);
    zd12(r);
    zd12a(r);
}

void fillPage3(RecordAccess& r)
{
    zd16(r);
    zd43(r);
    zd51(r);
}

}  // namespace veld::core::zdr
