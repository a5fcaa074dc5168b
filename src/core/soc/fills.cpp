#include "fills.h"

#include "lines.h"

#include "core/firmfill.h"

namespace veld::core::soc {

using dbf::Value;

namespace {

QString firmText(const RecordAccess& r, const char* field)
{
    const Value v = r.get(QStringLiteral("SYS.") + QLatin1String(field));
    if (v.type() == dbf::ValueType::Text)
        return v.text().trimmed();
    if (v.type() == dbf::ValueType::Number)
        return QString::fromStdString(v.number().toString(0));
    return {};
}

}  // namespace

taxform::Messages fillPage1(RecordAccess& r, int year)
{
    QString digits;
    for (const QChar c : firmText(r, "ICO"))
        if (c.isDigit())
            digits += c;
    FirmFill firm(r, QStringLiteral("17DANSOC"), QStringLiteral("soc"));
    firm.put(u"D2B", digits);
    firm.putNumber(u"D5", firmText(r, "TELEFON"));
    // The box of line 11.1 is the e-mail's, as its caption says.
    firm.put(u"D5A", firmText(r, "EMAIL"));
    firm.put(u"D10A", firmText(r, "EMAIL"));
    firm.put(u"DAT_SCHR", firmText(r, "DAT_SCHR"));
    r.set(QStringLiteral("D14D"), Value(QDate(year, 1, 1)));
    r.set(QStringLiteral("D14E"), Value(QDate(year, 12, 31)));
    return firm.messages();
}

void fillPage6(RecordAccess& r, const QDate& today)
{
    o12(r);
    o13(r);
    o14(r);
    o15(r);
    r.set(QStringLiteral("D25"), Value(today));
}

}  // namespace veld::core::soc
