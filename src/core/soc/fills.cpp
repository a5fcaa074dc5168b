#include "fills.h"

#include "lines.h"

#include "core/schema/layouts.h"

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

void putText(RecordAccess& r, const char* field, const QString& text)
{
    const QString name = QString::fromLatin1(field);
    const auto& layout = schema::tableLayout(u"17DANSOC");
    const int i = layout.fieldIndex(name);
    r.set(name, Value(i >= 0 ? text.left(layout.fields[i].width) : text));
}

}  // namespace

void fillPage1(RecordAccess& r, int year)
{
    QString digits;
    for (const QChar c : firmText(r, "ICO"))
        if (c.isDigit())
            digits += c;
    putText(r, "D2B", digits);
    putText(r, "D5", firmText(r, "TELEFON"));
    putText(r, "D5A", firmText(r, "FAX"));
    putText(r, "D10A", firmText(r, "EMAIL"));
    putText(r, "DAT_SCHR", firmText(r, "DAT_SCHR"));
    r.set(QStringLiteral("D14D"), Value(QDate(year, 1, 1)));
    r.set(QStringLiteral("D14E"), Value(QDate(year, 12, 31)));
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
