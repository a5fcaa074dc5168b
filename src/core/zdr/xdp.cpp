#include "core/zdr/xdp.h"

#include "core/filing/filingvalues.h"
#include "core/schema/layouts.h"
#include "core/textrules.h"
#include "dbf/error.h"

#include <QDir>
#include <vector>

namespace veld::core::zdr {

using dbf::Value;

namespace {

enum class Form {
    Text,      // at the field's full width, trailing blanks kept
    Flag,      // "1" or nothing
    Number,    // right-aligned in the field's width
    Date,      // dd.mm.yy, blanks for an empty one
    Computed,
};

using Compute = QString (*)(const RecordAccess&);

struct Element {
    const char* name;
    Form form;
    const char* field;
    Compute compute = nullptr;
};

QString trimmed(const RecordAccess& r, const char* field) { return filing::textValue(r.get(QString::fromLatin1(field))); }

QString houseNumbers(const RecordAccess& r)
{
    const QString second = trimmed(r, "D2cp2");
    return second.isEmpty() ? trimmed(r, "D2cp1") : trimmed(r, "D2cp1") + QLatin1Char('/') + second;
}

QString paidBy(const RecordAccess& r)
{
    if (r.flag(u"D18"))
        return QStringLiteral("2");
    return r.flag(u"D16") ? QStringLiteral("1") : QString();
}

QString account(const RecordAccess& r)
{
    if (!r.flag(u"D18"))
        return {};
    const QString prefix = trimmed(r, "D19pr");
    const QString bank = r.text(u"D20").leftJustified(4, QLatin1Char(' '), true);
    return (prefix.isEmpty() ? QString() : prefix + QLatin1Char('-')) + trimmed(r, "D19") + QLatin1Char('/') + bank;
}

QString overpayment(const RecordAccess& r)
{
    if (r.flag(u"D14"))
        return QStringLiteral("3");
    if (r.flag(u"D13"))
        return QStringLiteral("2");
    return r.flag(u"D12") ? QStringLiteral("1") : QString();
}

constexpr Form T = Form::Text, F = Form::Flag, N = Form::Number, X = Form::Computed;

std::vector<Element> buildElements()
{
    std::vector<Element> e{
        {"Typ", N, "TYP"}, {"PojPri", T, "D1"}, {"PojJme", T, "D5"}, {"PojTit", T, "D6a"},
        {"PojUli", T, "D2"}, {"PojCpCo", X, "", houseNumbers}, {"PojPSC", T, "D3"}, {"PojObe", T, "D2a"},
        {"PojPojPla", X, "", paidBy}, {"PojBanSpo", X, "", account}, {"PojCis", T, "D1a"},
        {"PojIC", T, "ICO"}, {"PojTel", T, "D4"}, {"PojEma", T, "EMAIL"},
        {"Prohlaseni_1", F, "D23"}, {"Prohlaseni_2", F, "D27"},
    };
    static const char* const months1[] = {"D24_1", "D24_2", "D24_3", "D24_4", "D24_5", "D24_6", "D24_7",
                                          "D24_8", "D24_9", "D24_10", "D24_11", "D24_12", "D24_1_12"};
    static const char* const months2[] = {"D28_1", "D28_2", "D28_3", "D28_4", "D28_5", "D28_6", "D28_7",
                                          "D28_8", "D28_9", "D28_10", "D28_11", "D28_12", "D28_1_12"};
    static const char* const names1[] = {"Mes1_1", "Mes1_2", "Mes1_3", "Mes1_4", "Mes1_5", "Mes1_6", "Mes1_7",
                                         "Mes1_8", "Mes1_9", "Mes1_10", "Mes1_11", "Mes1_12", "Mes1_13"};
    static const char* const names2[] = {"Mes2_1", "Mes2_2", "Mes2_3", "Mes2_4", "Mes2_5", "Mes2_6", "Mes2_7",
                                         "Mes2_8", "Mes2_9", "Mes2_10", "Mes2_11", "Mes2_12", "Mes2_13"};
    for (int m = 0; m < 13; ++m)
        e.push_back({names1[m], F, months1[m]});
    e.push_back({"Duvod1_1", F, "D24_a"});
    e.push_back({"Duvod1_2", F, "D24_b"});
    for (int m = 0; m < 13; ++m)
        e.push_back({names2[m], F, months2[m]});
    const std::vector<Element> rest{
        {"Duvod2_1", F, "D28_a"}, {"Duvod2_2", F, "D28_b"}, {"Duvod2_3", F, "D28_c"},
        {"Duvod2_4", F, "D28_d"}, {"Duvod2_5", F, "D28_e"}, {"Duvod2_6", F, "D28_f"},
        {"RCDeti1", T, "D35"}, {"RCDeti2", T, "D35a"}, {"Priznani", F, "DANPR"}, {"Poradce", F, "D10"},
        {"Radek1", N, "ZDR1"}, {"Radek2", N, "ZDR2"}, {"Radek4", N, "ZDR4"}, {"Radek5", N, "ZDR5"},
        {"Radek6", N, "ZDR6"}, {"Radek9", N, "ZDR9"}, {"Radek12", N, "ZDR12a"}, {"Radek14", N, "ZDR12"},
        {"Radek16", N, "ZDR16"}, {"Radek41", N, "ZDR41"}, {"Radek43", N, "ZDR43"},
        {"Preplatek1", X, "", overpayment}, {"Preplatek2", N, "D15"}, {"Radek51", N, "ZDR51"},
        {"TypZal", N, "MINZAKLAD"}, {"NovVysZal", N, "ZDR51a"}, {"DatVyp", Form::Date, "D36"},
    };
    e.insert(e.end(), rest.begin(), rest.end());
    return e;
}

const std::vector<Element>& elements()
{
    static const std::vector<Element> table = buildElements();
    return table;
}

int widthOf(const char* field)
{
    const schema::TableLayout& layout = schema::tableLayout(u"17DANZDR");
    const int i = layout.fieldIndex(QString::fromLatin1(field));
    return i < 0 ? 0 : layout.fields[size_t(i)].width;
}

QString valueText(const RecordAccess& r, const Element& e)
{
    if (e.form == Form::Computed)
        return e.compute(r);
    const Value v = r.get(QString::fromLatin1(e.field));
    switch (e.form) {
    case Form::Text:
        return (v.type() == dbf::ValueType::Text ? v.text() : QString()).leftJustified(widthOf(e.field), QLatin1Char(' '), true);
    case Form::Flag: return v.type() == dbf::ValueType::Logical && v.logical() ? QStringLiteral("1") : QString();
    case Form::Number: return filing::integerValue(v).rightJustified(widthOf(e.field), QLatin1Char(' '));
    case Form::Date: return formatShortDate(v.type() == dbf::ValueType::Date ? v.date() : QDate());
    default: return {};
    }
}

}  // namespace

QByteArray packageBytes(const RecordAccess& zdr)
{
    QByteArray out;
    const auto line = [&](const QByteArray& text) {
        out += text;
        out += filing::LineEnd;
    };
    line("<?xml version=\"1.0\" encoding=\"windows-1250\"?>");
    line("<?xfa generator=\"XFA2_4\" APIVersion=\"2.6.7120.0\"?>");
    line("<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\">");
    line("<xfa:datasets xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\">");
    line("<xfa:data>");
    line("<OSVC>");
    line("<Formular>");
    for (const Element& e : elements())
        line('<' + QByteArray(e.name) + '>' + filing::textBytes(valueText(zdr, e)) + "</" + e.name + '>');
    line("</Formular>");
    line("</OSVC>");
    line("</xfa:data>");
    line("</xfa:datasets>");
    line("<pdf href=\"" + QByteArray(InsurerForm) + "\" xmlns=\"http://ns.adobe.com/xdp/pdf/\"/>");
    line("</xdp:xdp>");
    return out;
}

QString writePackage(const RecordAccess& zdr, const QString& folder, const QString& fallbackFolder)
{
    const QByteArray bytes = packageBytes(zdr);
    const QString path = QDir(folder).filePath(QString::fromLatin1(PackageFileName));
    try {
        filing::writeFileWhole(path, bytes);
        return path;
    } catch (const dbf::Error& e) {
        if (fallbackFolder.isEmpty() || e.kind() != dbf::ErrorKind::Io)
            throw;
    }
    const QString fallback = QDir(fallbackFolder).filePath(QString::fromLatin1(PackageFileName));
    filing::writeFileWhole(fallback, bytes);
    return fallback;
}

}  // namespace veld::core::zdr
