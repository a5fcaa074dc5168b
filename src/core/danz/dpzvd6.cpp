/*
 * Builds the filing of a settlement as a series of elements and writes it to a path. Tables of
 * attribute rules name the field, constant or function behind each value, and a Context supplies
 * the record and the month or row number that fieldName puts into field names. eachRecord alone
 * decides which elements appear and in what order; fileBytes and recordsWritten both go through
 * it, so the names listed match the elements written. writeFile first moves to the first record of
 * _danz, then builds all the bytes in memory and hands them over in one piece.
 */
#include "core/danz/dpzvd6.h"

#include "core/filing/emptyelement.h"
#include "core/filing/filingvalues.h"
#include "core/filing/settlementfiler.h"
#include "core/payroll/payroll.h"
#include "dbf/tableset.h"

#include <vector>

namespace veld::core::danz {

using dbf::Value;

namespace {

using filing::ValueForm;

// What a value is worked out from: the settlement's record and, for a month
// or a row of an attachment, its number.
struct Context {
    const RecordAccess& r;
    // It is 0 for VetaD and VetaP, whose field names hold no placeholder, 1 to 12 for the months
    // of VetaO, and the row number for VetaE and VetaB.
    int n;
};

// In a field, '?' stands for the month suffix and '#' for the row number.
using Attr = filing::AttributeRule<Context>;

// The month suffix is asked for only when the name holds '?', because n may also be 0 or a row
// number. With n = 3, "_prilz.D#_1" becomes "_prilz.D3_1".
QString fieldName(const char* field, int n)
{
    QString name = QString::fromLatin1(field);
    if (name.contains(u'?'))
        name.replace(u'?', payroll::monthSuffix(n));
    name.replace(u'#', QString::number(n));
    return name;
}

QString text(const Context& c, const char* field) { return filing::textValue(c.r.get(fieldName(field, c.n))); }

// --- VetaD ---------------------------------------------------------------

QString returnType(const Context& c)
{
    switch (c.r.number(u"VZ1aa").toInt64()) {
    case 2: return QStringLiteral("O");
    case 3: return QStringLiteral("D");
    // "řádné", and a type the form does not give.
    default: return QStringLiteral("B");
    }
}

// --- VetaP ---------------------------------------------------------------

QString dic(const Context& c) { return c.r.text(u"VZ2").mid(2).trimmed(); }
QString postcode(const Context& c) { return filing::postcodeValue(c.r.get(u"SYS.PSC")); }

// The filing settings as the settlement's record reaches them.
class FilingSettings : public RecordAccess {
public:
    explicit FilingSettings(const RecordAccess& r) : m_r(r) {}
    // The filer's rules ask for bare field names; the prefix sends each of them to MEMTABLE
    // instead of the settlement's own fields.
    Value get(QStringView field) const override { return m_r.get(QStringLiteral("MEMTABLE.") + field.toString()); }
    // Writing does nothing, so working out a filer value cannot change the settings.
    void set(QStringView, const Value&) override {}

private:
    const RecordAccess& m_r;
};

QString filer(const Context& c, QStringView attribute)
{
    // The adapter only refers to the record and lives just for this call.
    return filing::settlementFilerValue(FilingSettings(c.r), attribute);
}
QString typDs(const Context& c) { return filer(c, u"typ_ds"); }
QString zastTyp(const Context& c) { return filer(c, u"zast_typ"); }
QString zastKod(const Context& c) { return filer(c, u"zast_kod"); }

// --- VetaO ---------------------------------------------------------------

QString month(const Context& c) { return QString::number(c.n); }
// A zero amount gives an empty value only when the month's VZ25 field is empty as well. An amount
// of 0 with VZ25 filled, or 500 with VZ25 empty, goes on to integerValue.
QString decisionAmount(const Context& c)
{
    if (c.r.number(fieldName("VZ26?", c.n)).isZero() && text(c, "VZ25?").isEmpty())
        return {};
    return filing::integerValue(c.r.get(fieldName("VZ26?", c.n)));
}

// --- VetaE ---------------------------------------------------------------

QDate dateOf(const Context& c, const char* field)
{
    const Value v = c.r.get(fieldName(field, c.n));
    // Anything but a date becomes an invalid QDate, which monthOf and yearOf turn into an empty
    // text.
    return v.type() == dbf::ValueType::Date ? v.date() : QDate();
}
QString monthOf(const Context& c, const char* field)
{
    const QDate d = dateOf(c, field);
    return d.isValid() ? QString::number(d.month()) : QString();
}
QString yearOf(const Context& c, const char* field)
{
    const QDate d = dateOf(c, field);
    // The year is padded to four digits, so 987 gives "0987"; the month in monthOf is not, so
    // March gives "3".
    return d.isValid() ? QString::number(d.year()).rightJustified(4, u'0') : QString();
}
QString wrongMonth(const Context& c) { return monthOf(c, "_prilz.D#_1"); }
QString wrongYear(const Context& c) { return yearOf(c, "_prilz.D#_1"); }
QString correctionMonth(const Context& c) { return monthOf(c, "_prilz.D#_3"); }
QString correctionYear(const Context& c) { return yearOf(c, "_prilz.D#_3"); }
// Only the first character is used: "12" would give "1".
QString subject(const Context& c) { return c.r.text(fieldName("_prilz.D#_6", c.n)).left(1); }

// For K the third entry of a rule is the constant itself, not a field name; an X rule has no field
// and names the function that works the value out.
constexpr ValueForm I = ValueForm::Integer, T = ValueForm::Text, DT = ValueForm::Date, K = ValueForm::Constant,
                    X = ValueForm::Computed;

// poc_zam1 to poc_zam12 read VZ9 to VZ20, the number plus 8, so poc_zam10 reads VZ18; they stand
// in text order, 10 to 12 before 2. The period is a constant covering 2017 and does not follow the
// record.
const std::vector<Attr> kVetaD{
    {"c_ufo_cil", T, "D1a"}, {"d_ins", DT, "VZ1b"}, {"d_srazky", DT, "D_SRAZKY"}, {"d_zjist", DT, "VZ1ab"},
    {"dokument", K, "VD6"}, {"k_rozl", T, "VZ1a"}, {"k_uladis", K, "DPZ"}, {"kc_dpzii01", I, "VZ23s"},
    {"kc_dpzii02", I, "VZ27s"}, {"kc_dpzii03", I, "VZ34"}, {"kc_dpzii03a", I, "VZ34a"}, {"kc_dpzii04a", I, "VZ35"},
    {"kc_dpzii08", I, "VZ39"}, {"kc_dpzii09", I, "VZ40"}, {"kc_dpzii10", I, "VZ41", nullptr, true},
    {"poc_zam1", I, "VZ9"}, {"poc_zam10", I, "VZ18"}, {"poc_zam11", I, "VZ19"}, {"poc_zam12", I, "VZ20"},
    {"poc_zam2", I, "VZ10"}, {"poc_zam3", I, "VZ11"}, {"poc_zam4", I, "VZ12"}, {"poc_zam5", I, "VZ13"},
    {"poc_zam6", I, "VZ14"}, {"poc_zam7", I, "VZ15"}, {"poc_zam8", I, "VZ16"}, {"poc_zam9", I, "VZ17"},
    {"uhrndopl", I, "VZ6a"}, {"uhrnprepl", I, "VZ23"}, {"vdadpz_typ", X, nullptr, returnType},
    {"zdobd_do", K, "31.12.2017"}, {"zdobd_od", K, "01.01.2017"}};

// A name with a dot is read from the table before the dot, here MEMTABLE; a name without one is a
// field of the settlement's record.
const std::vector<Attr> kVetaP{
    {"c_orient", T, "C_ORIENT"}, {"c_pop", I, "C_POP"}, {"c_pracufo", I, "C_PRACUFO"}, {"dic", X, nullptr, dic},
    {"jmeno", T, "VZ5"}, {"naz_obce", T, "VZ8"}, {"opr_jmeno", T, "MEMTABLE.DP_PRAVOZ"},
    {"opr_postaveni", T, "MEMTABLE.DP_PRPOST"}, {"opr_prijmeni", T, "MEMTABLE.DP_PRPRIJ"},
    {"prijmeni", T, "VZ4", nullptr, true}, {"psc", X, nullptr, postcode}, {"sest_jmeno", T, "MEMTABLE.DP_SESTAV"},
    {"sest_prijmeni", T, "MEMTABLE.DP_SESTPRIJ"}, {"sest_telef", T, "MEMTABLE.DP_TELEFON"}, {"titul", T, "TITUL1"},
    {"typ_ds", X, nullptr, typDs}, {"zkrobchjm", T, "MEMTABLE.DP_OJMENO"}, {"ulice", T, "ULICE", nullptr, true},
    {"zast_dat_nar", DT, "MEMTABLE.DP_DATUMNAR"}, {"zast_ev_cislo", T, "MEMTABLE.DP_DATUMZ"},
    {"zast_jmeno", T, "MEMTABLE.DP_PRIJMZ"}, {"zast_prijmeni", T, "MEMTABLE.DP_PRIJMZPR"},
    {"zast_typ", X, nullptr, zastTyp}, {"zast_kod", X, nullptr, zastKod}};

// These rules serve all twelve months. The suffix may stand inside the name, so VZ27?, VZ27?a and
// VZ27?b are three separate fields of one month, and VZD31? and VZ31? are different fields too.
const std::vector<Attr> kVetaO{
    {"cj_dpzi03", T, "VZ25?"}, {"kc_dpzi01", I, "VZ23?"}, {"kc_dpzi02", I, "VZ24?"},
    {"kc_dpzi03a", X, nullptr, decisionAmount}, {"kc_dpzi04", I, "VZ27?"}, {"kc_dpzi05", I, "VZ27?a"},
    {"kc_dpzi06", I, "VZ27?b"}, {"kc_dpzi07", I, "VZ28?"}, {"kc_dpzi08", I, "VZ29?"}, {"kc_dpzi09", I, "VZ30?"},
    {"kc_dpzi10", I, "VZD31?"}, {"kc_dpzi11", I, "VZ31?"}, {"mesic", X, nullptr, month}};

// The dates D#_1 and D#_3 go out split into month and year, while D#_2 and D#_4 go out whole. If
// D#_1 holds no date, both mesic_nespr and rok_nespr are empty.
const std::vector<Attr> kVetaE{
    {"d_dodsraz", DT, "_prilz.D#_4"}, {"d_puvsraz", DT, "_prilz.D#_2"}, {"kc_castka", I, "_prilz.D#_5"},
    {"mesic_nespr", X, nullptr, wrongMonth}, {"mesic_opr", X, nullptr, correctionMonth},
    {"pr_opr", X, nullptr, subject}, {"rok_nespr", X, nullptr, wrongYear}, {"rok_opr", X, nullptr, correctionYear}};

const std::vector<Attr> kVetaB{{"c_obce_zuj", T, "_danzam.R#D"}, {"naz_obce_zuj", T, "_danzam.R#C"},
                               {"naz_vykonu", T, "_danzam.R#A"}, {"naz_zko", T, "_danzam.R#E"},
                               {"poc_zam", I, "_danzam.R#B"}};

// The lambda resolves the placeholders for rules that name a field; computed rules get the Context
// and call fieldName themselves where they need it.
QByteArray record(const char* name, const std::vector<Attr>& attrs, const Context& c)
{
    return filing::emptyElement(name, filing::attributeValues(attrs, c, [](const Context& at, const char* field) {
                                    return at.r.get(fieldName(field, at.n));
                                }));
}

bool filled(const RecordAccess& r, const char* field, int n) { return !r.text(fieldName(field, n)).trimmed().isEmpty(); }

// Every record of the file in order, as its name, attributes and number.
template <class Visit>
void eachRecord(const RecordAccess& r, Visit visit)
{
    visit("VetaD", kVetaD, 0);
    visit("VetaP", kVetaP, 0);
    // Every month gets its element, even one without amounts; only the attachment rows below can
    // be left out.
    for (int m = 1; m <= 12; ++m)
        visit("VetaO", kVetaO, m);
    // A row counts when its D#_6 is not blank, whatever its other fields hold. Skipped rows do not
    // renumber the rest: with rows 1 and 3 filled, the visitor gets 1 and 3.
    for (int row = 1; row <= 6; ++row)
        if (filled(r, "_prilz.D#_6", row))
            visit("VetaE", kVetaE, row);
    for (int row = 1; row <= 9; ++row)
        if (filled(r, "_danzam.R#D", row))
            visit("VetaB", kVetaB, row);
}

}  // namespace

QByteArray fileBytes(const RecordAccess& r)
{
    // The form name given here must be the one given to envelopeEnd, so that the envelope closes
    // what it opened.
    QByteArray out = filing::envelopeStart("40.3.4", "DPZVD6", "09.01");
    eachRecord(r, [&](const char* name, const std::vector<Attr>& attrs, int n) {
        out += record(name, attrs, Context{r, n});
    });
    out += filing::envelopeEnd("DPZVD6");
    out += filing::LineEnd;
    return out;
}

QStringList recordsWritten(const RecordAccess& r)
{
    QStringList names;
    eachRecord(r, [&](const char* name, const std::vector<Attr>&, int n) {
        // Number 0 marks a record that occurs once and is listed by its bare name; the others
        // carry their number, as in "VetaO12" or "VetaE3".
        names << (n > 0 ? QString::fromLatin1(name) + QString::number(n) : QString::fromLatin1(name));
    });
    return names;
}

namespace {

// The set's records, where a firm's table the data folder lacked (reported
// when the form opened) reads as empty: the file is written all the same.
class FilingRecord : public RecordAccess {
public:
    FilingRecord(dbf::TableSet& set, const QString& alias) : m_set(set), m_record(set, alias) {}
    Value get(QStringView field) const override
    {
        // Only names with a table before the dot are checked. If MEMTABLE is not in use,
        // "MEMTABLE.DP_URAD" gives an empty value without reaching the set; a bare name goes
        // straight to the record.
        const qsizetype dot = field.indexOf(u'.');
        if (dot > 0 && !m_set.isUsed(field.left(dot)))
            return {};
        return m_record.get(field);
    }
    void set(QStringView field, const Value& value) override { m_record.set(field, value); }

private:
    dbf::TableSet& m_set;
    TableSetRecord m_record;
};

}  // namespace

void writeFile(dbf::TableSet& set, const QString& path)
{
    const QString alias = QStringLiteral("_danz");
    set.select(alias);
    // The file describes the first record in the cursor's order, wherever the cursor stood before,
    // and the cursor is not moved back afterwards.
    set.cursor(alias).top();
    const FilingRecord record(set, alias);
    // All the bytes are built before writeFileWhole is entered, so an error while reading the
    // values leaves the path untouched.
    filing::writeFileWhole(path, fileBytes(record));
    // The caller finds _danz selected, whatever was selected before the call.
    set.select(alias);
}

}  // namespace veld::core::danz
