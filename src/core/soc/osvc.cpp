#include "core/soc/osvc.h"

#include "core/filing/filingvalues.h"

#include <vector>

namespace veld::core::soc {

using dbf::Value;

namespace {

enum class Form {
    Text,      // trimmed
    Number,    // whole, minus sign when negative
    Date,      // yyyy-mm-dd
    YesNo,     // "A" or "N"
    EmptyOrA,  // "A" or nothing
    Constant,  // `field` holds the text
    Computed,
};

enum class Shape {
    Open,        // <e a="">
    OpenSpaced,  // <e a="" >
    Empty,       // <e a="" />
    EmptyTight,  // <e a=""/>
    Value,       // <e>value</e>
    Close,       // </e>
};

struct Context {
    const RecordAccess& soc;
    const QString& ns;
};

using Compute = QString (*)(const Context&);

struct Item {
    const char* name;  // the attribute; unused in a value element
    Form form;
    QByteArray field;
    Compute compute = nullptr;
};

using Condition = bool (*)(const RecordAccess&);

struct Line {
    Shape shape;
    const char* element;
    std::vector<Item> items;
    Condition when = nullptr;
};

int whole(const RecordAccess& r, const char* field)
{
    return int(r.number(QString::fromLatin1(field)).toInt64());
}

QString nameSpace(const Context& c) { return c.ns; }
QString district(const Context& c)
{
    return filing::integerValue(c.soc.get(u"KOD_OSSZ")).rightJustified(3, QLatin1Char(' '));
}
QString overviewKind(const Context& c) { return whole(c.soc, "RADOPR") == 1 ? QStringLiteral("N") : QStringLiteral("O"); }
QString activity(const Context& c)
{
    switch (whole(c.soc, "TYP")) {
    case 1: return QStringLiteral("H");
    case 2: return QStringLiteral("V");
    case 3: return QStringLiteral("S");
    default: return {};
    }
}
QString refundWay(const Context& c)
{
    if (c.soc.flag(u"VRATUCET"))
        return QStringLiteral("U");
    return c.soc.flag(u"VRATPOST") ? QStringLiteral("S") : QString();
}
QString advanceActivity(const Context& c) { return whole(c.soc, "TYPBUD") == 1 ? QStringLiteral("H") : QStringLiteral("V"); }

bool hasAttachments(const RecordAccess& r) { return r.number(u"PRILOHY") > dbf::Decimal(0); }

constexpr Form T = Form::Text, N = Form::Number, D = Form::Date, YN = Form::YesNo, K = Form::Constant,
               X = Form::Computed;

// Thirteen value elements m1 to m13: the months of a family, then its whole year.
void months(std::vector<Line>& lines, const char* prefix, Form form)
{
    for (int m = 1; m <= 13; ++m) {
        const QByteArray field = QByteArray(prefix) + (m <= 12 ? QByteArray::number(m) : QByteArray("1_12"));
        static const char* const elements[] = {"m1", "m2", "m3", "m4", "m5", "m6", "m7",
                                               "m8", "m9", "m10", "m11", "m12", "m13"};
        lines.push_back({Shape::Value, elements[m - 1], {{"", form, field}}});
    }
}

std::vector<Line> buildLines()
{
    std::vector<Line> l;
    auto add = [&](Shape s, const char* e, std::vector<Item> items = {}, Condition when = nullptr) {
        l.push_back({s, e, std::move(items), when});
    };
    auto value = [&](const char* e, Form f, const char* field) { add(Shape::Value, e, {{"", f, field}}); };
    add(Shape::Open, "OSVC", {{"xmlns", X, "", nameSpace}, {"version", K, "2017.0"}});
    add(Shape::Open, "prehledosvc",
        {{"for", K, "prehledosvc"}, {"dep", X, "", district}, {"vsdp", N, "D2"}, {"rok", K, "2017"},
         {"dat", D, "D25"}, {"typ", X, "", overviewKind}});
    add(Shape::Open, "client");
    add(Shape::Empty, "name", {{"sur", T, "D3"}, {"fir", T, "D3A"}, {"tit", T, "TITUL"}});
    add(Shape::Empty, "birth", {{"bno", T, "D1"}, {"den", D, "DATNAROZ"}});
    add(Shape::Empty, "adr", {{"str", T, "D4"}, {"num", T, "CISLOPOP"}, {"pnu", T, "PSC"}, {"cit", T, "OBEC"}, {"cnt", K, "CZ"}});
    value("tel", T, "D5");
    value("mail", K, "");
    value("idds", T, "DAT_SCHR");
    value("por", YN, "D11");
    value("pov", YN, "D14A");
    add(Shape::Empty, "pau", {{"popl", YN, "D14B"}, {"paud", D, "D14C"}});
    value("melozn", D, "D14");
    value("meldat", D, "D13");
    value("ucz", YN, "D14F");
    add(Shape::Value, "druc", {{"", X, "", activity}});
    add(Shape::Open, "hlavc");
    months(l, "HMES", YN);
    add(Shape::Close, "hlavc");
    add(Shape::Open, "vedc");
    months(l, "VMES", YN);
    value("zam", YN, "DUV16");
    value("duchod", YN, "DUV17");
    value("rprisp", YN, "DUV18_1");
    value("ppm", YN, "DUV18_2");
    value("pece", YN, "DUV18_3");
    value("vojsl", YN, "DUV19");
    value("ndite", YN, "DUV20");
    add(Shape::Close, "vedc");
    add(Shape::EmptyTight, "ds", {{"ucast", YN, "DUCHODSPOR"}, {"datum", D, "DUCHODOD"}, {"datumukon", D, "DUCHODDO"}});
    add(Shape::Close, "client");
    add(Shape::Open, "pvv", {{"pri", N, "O3"}});
    add(Shape::Empty, "mesc", {{"h", N, "O4C"}, {"v", N, "O4CV"}});
    add(Shape::Empty, "mesv", {{"h", N, "O4D"}, {"v", N, "O4DV"}});
    value("mesp", N, "O5A");
    add(Shape::Empty, "rdza", {{"h", N, "O26A"}, {"v", N, "O26AV"}});
    add(Shape::Empty, "vvz", {{"h", N, "O6"}, {"v", N, "O6V"}});
    add(Shape::Empty, "dvz", {{"h", N, "O27A"}, {"v", N, "O27AV"}});
    value("mvz", N, "O7A");
    value("uvz", N, "O8");
    value("vzza", N, "O8A");
    value("vzsu", N, "O8B");
    value("vzsvc", N, "O8C");
    value("poj", N, "O9");
    value("zal", N, "O10");
    value("ned", N, "O11A");
    add(Shape::Close, "pvv");
    add(Shape::OpenSpaced, "pre", {{"vra", N, "O11C"}, {"kam", X, "", refundWay}});
    months(l, "UHRZAL", Form::EmptyOrA);
    value("iban", T, "IBAN");
    add(Shape::Empty, "bs", {{"cu", T, "D23"}, {"kb", T, "KODB"}, {"ss", T, "SPECS"}, {"vs", T, "VARS"}, {"pu", T, "PREDC"}});
    add(Shape::Empty, "name", {{"sur", T, "PPRIJ"}, {"fir", T, "PJMENO"}, {"tit", T, "PTITUL"}});
    add(Shape::Empty, "adr", {{"str", T, "D24"}, {"num", T, "PCISLOP"}, {"pnu", T, "PPSC"}, {"cit", T, "POBEC"}, {"cnt", K, "CZ"}});
    add(Shape::Close, "pre");
    add(Shape::Empty, "zal", {{"ved", X, "", advanceActivity}, {"vz", N, "O12"}, {"dp", N, "O13"}, {"np", N, "POJNP"}});
    add(Shape::OpenSpaced, "spo", {{"bno", T, "D15"}, {"den", D, "SPDATNAROZ"}});
    add(Shape::Empty, "name", {{"sur", T, "D16"}, {"fir", T, "D16A"}, {"tit", T, "SPTITUL"}});
    add(Shape::Empty, "adr", {{"str", T, "D17"}, {"num", T, "SPCISLOPOP"}, {"pnu", T, "SPPSC"}, {"cit", T, "SPOBEC"}, {"cnt", K, "CZ"}});
    add(Shape::Close, "spo");
    value("prihldp", YN, "PRIHLDUCH");
    add(Shape::Empty, "opr", {{"datopr", D, "OPRAVA1"}, {"duvod", T, "OPRAVA2"}});
    add(Shape::Empty, "dat", {{"dre", D, "D25"}});
    add(Shape::Open, "prilo", {{"coun", N, "PRILOHY"}}, hasAttachments);
    add(Shape::Close, "prilo", {}, hasAttachments);
    add(Shape::Close, "prehledosvc");
    add(Shape::Close, "OSVC");
    return l;
}

const std::vector<Line>& lines()
{
    static const std::vector<Line> table = buildLines();
    return table;
}

QString dateValue(const Value& v)
{
    if (v.type() != dbf::ValueType::Date || !v.date().isValid())
        return {};
    return v.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString itemText(const Context& c, const Item& item)
{
    if (item.form == Form::Constant)
        return QString::fromLatin1(item.field);
    if (item.form == Form::Computed)
        return item.compute(c);
    const Value v = c.soc.get(QString::fromLatin1(item.field));
    switch (item.form) {
    case Form::Text: return filing::textValue(v);
    case Form::Number: return filing::integerValue(v);
    case Form::Date: return dateValue(v);
    case Form::YesNo: return filing::flagValue(v);
    case Form::EmptyOrA: return v.type() == dbf::ValueType::Logical && v.logical() ? QStringLiteral("A") : QString();
    default: return {};
    }
}

QByteArray lineBytes(const Context& c, const Line& line)
{
    QByteArray out;
    if (line.shape == Shape::Close)
        return "</" + QByteArray(line.element) + '>';
    out += '<';
    out += line.element;
    if (line.shape == Shape::Value) {
        out += '>';
        out += filing::textBytes(itemText(c, line.items.front()));
        return out + "</" + line.element + '>';
    }
    for (const Item& item : line.items) {
        out += ' ';
        out += item.name;
        out += "=\"";
        out += filing::attributeBytes(itemText(c, item));
        out += '"';
    }
    switch (line.shape) {
    case Shape::OpenSpaced: return out + " >";
    case Shape::Empty: return out + " />";
    case Shape::EmptyTight: return out + "/>";
    default: return out + '>';
    }
}

}  // namespace

QByteArray osvcBytes(const RecordAccess& soc, const QString& ns)
{
    const Context c{soc, ns};
    QByteArray out = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>";
    out += filing::LineEnd;
    for (const Line& line : lines()) {
        if (line.when && !line.when(soc))
            continue;
        out += lineBytes(c, line);
        out += filing::LineEnd;
    }
    return out;
}

void writeOsvc(const RecordAccess& soc, const QString& path, const QString& ns)
{
    filing::writeFileWhole(path, osvcBytes(soc, ns));
}

}  // namespace veld::core::soc
