/*
 * Turns the sheets of a road tax return into the bytes of its filing file. eachRecord alone
 * decides which records exist and in what order, and passes each with its attribute table and a
 * Context to a visitor. fileBytes renders them and recordsWritten lists their names, so both
 * follow the same order. A value comes from a field of the Context's sheet, from a constant or
 * from one of the small functions here. writeFile feeds fileBytes with copies of the sheets read
 * from the table.
 */
#include "core/dansil/dsldp1.h"

#include "core/filing/emptyelement.h"
#include "core/filing/filingvalues.h"
#include "dbf/error.h"
#include "dbf/tableset.h"

#include <vector>

namespace veld::core::dansil {

using dbf::Value;

namespace {

using filing::ValueForm;

// What a value is worked out from: the header record, and for a vehicle
// record the sheet, the column and the record's row number.
struct Context {
    // Held by reference, so a Context must not outlive the sheets it was made from. For records of
    // the header both references are the header itself.
    const RecordAccess& header;
    const RecordAccess& sheet;
    // The vehicle column, or the advance row a to d in VetaZ. VetaD and VetaP have no field that
    // depends on it.
    char letter;
    // 1 and up for a vehicle record, 0 for the others; recordsWritten tells them apart by this.
    int row;
};

// In a vehicle record's field '?' stands for the column letter.
using Attr = filing::AttributeRule<Context>;

// "D21?1" with the letter b becomes D21b1. A name without '?' comes back unchanged, which lets the
// header records use the same lookup.
QString fieldName(const char* field, char letter)
{
    QString name = QString::fromLatin1(field);
    name.replace(u'?', QLatin1Char(letter));
    return name;
}

// The first characters of a text field as stored: padded with blanks to
// `width`, since the table keeps a text at its full width.
QString asStored(const RecordAccess& r, const QString& field, int width)
{
    // The result has exactly `width` characters, so parts can be cut from it by position even when
    // the text is short or empty.
    return r.text(field).left(width).leftJustified(width, u' ');
}

// Only these two exact words in D4, letter case included, give another type; a blank or unknown
// text falls through to "B".
QString returnType(const RecordAccess& header)
{
    const QString d4 = header.text(u"D4").trimmed();
    if (d4 == QStringLiteral("dodatečné"))
        return QStringLiteral("D");
    if (d4 == QStringLiteral("opravné"))
        return QStringLiteral("O");
    // "řádné", and the type of a return whose first page set none.
    return QStringLiteral("B");
}

// Switches the amounts of VetaD: an additional return fills d_zjist, kc_poznpopo and kc_rozdil,
// the other types kc_preplac and kc_zbydopl. The group that does not apply stays empty.
bool additional(const Context& c) { return returnType(c.header) == QLatin1String("D"); }

QString integerOf(const RecordAccess& r, const char* field)
{
    return filing::integerValue(r.get(QString::fromLatin1(field)));
}
QString textOf(const RecordAccess& r, const char* field) { return filing::textValue(r.get(QString::fromLatin1(field))); }

// --- VetaD ---------------------------------------------------------------

QString dZjist(const Context& c) { return additional(c) ? filing::dateValue(c.header.get(u"D30d")) : QString(); }
QString forma(const Context& c) { return returnType(c.header); }
QString poznPopo(const Context& c) { return additional(c) ? integerOf(c.header, "D30b") : QString(); }
QString preplac(const Context& c) { return additional(c) ? QString() : integerOf(c.header, "D29d"); }
QString rozdil(const Context& c) { return additional(c) ? integerOf(c.header, "D30c") : QString(); }
QString zbyDopl(const Context& c) { return additional(c) ? QString() : integerOf(c.header, "D29c"); }
// An empty D6 gives one blank here, not an empty text, because asStored pads it.
QString typDapdsl(const Context& c) { return asStored(c.header, QStringLiteral("D6"), 1); }

// --- VetaP ---------------------------------------------------------------

QString faxu(const Context& c) { return asStored(c.header, QStringLiteral("D13g"), 14); }
// Drops the first two characters, whatever they are: "CZ12345678" gives "12345678".
QString dic(const Context& c) { return c.header.text(u"D2").mid(2).trimmed(); }
QString typDs(const Context& c)
{
    return c.header.text(u"D11").trimmed().isEmpty() ? QStringLiteral("F") : QStringLiteral("P");
}
QString zastKod(const Context& c) { return c.header.text(u"KOD35").left(2).trimmed(); }

enum class Representative { None, Natural, Legal };
// JMENO35 decides whether there is a representative at all; ZAST_TYP only divides those present.
// Whatever does not start with "fyzická" counts as Legal, an empty ZAST_TYP included.
Representative representative(const Context& c)
{
    if (c.header.text(u"JMENO35").trimmed().isEmpty())
        return Representative::None;
    return c.header.text(u"ZAST_TYP").startsWith(QStringLiteral("fyzická")) ? Representative::Natural
                                                                             : Representative::Legal;
}
// Together with forLegal this lets one field serve two attributes: JMENO35 goes out as
// zast_prijmeni for a natural person and as zast_nazev for a legal one, ZAST_EV_CISLO as
// zast_ev_cislo or zast_ic. At most one of each pair has a value.
QString forNatural(const Context& c, QString value)
{
    return representative(c) == Representative::Natural ? value : QString();
}
QString forLegal(const Context& c, QString value) { return representative(c) == Representative::Legal ? value : QString(); }

QString zastTyp(const Context& c)
{
    switch (representative(c)) {
    case Representative::Natural: return QStringLiteral("F");
    case Representative::Legal: return QStringLiteral("P");
    default: return {};
    }
}
QString zastDatNar(const Context& c) { return forNatural(c, filing::dateValue(c.header.get(u"DANPOR35"))); }
QString zastEvCislo(const Context& c) { return forNatural(c, textOf(c.header, "ZAST_EV_CISLO")); }
QString zastIc(const Context& c) { return forLegal(c, textOf(c.header, "ZAST_EV_CISLO")); }
QString zastJmeno(const Context& c) { return forNatural(c, textOf(c.header, "ZAST_JMENO")); }
QString zastNazev(const Context& c) { return forLegal(c, textOf(c.header, "JMENO35")); }
QString zastPrijmeni(const Context& c) { return forNatural(c, textOf(c.header, "JMENO35")); }

// --- VetaO ---------------------------------------------------------------

QString rowNumber(const Context& c) { return QString::number(c.row); }
// Month and year are taken by position: "05/2010" gives "05" and "2010", and the third character
// is skipped. A blank field leaves both empty.
QString regMes(const Context& c) { return asStored(c.sheet, firstRegistration(c.letter), 7).left(2).trimmed(); }
QString regRok(const Context& c) { return asStored(c.sheet, firstRegistration(c.letter), 7).mid(3, 4).trimmed(); }
QString hmotnost(const Context& c)
{
    // The weight keeps one decimal place and a decimal comma, so 12.5 is written "12,5"; zero
    // leaves the value empty.
    const dbf::Decimal t = c.sheet.number(column(c.letter, "D19"));
    return t.isZero() ? QString() : QString::fromStdString(t.toString(1, ','));
}
QString sniz(const Context& c)
{
    // The first code that is not zero wins: 6 in D21 and 8 in the z field give 6, while 0 and 8
    // give 8.
    for (const QString& f : {column(c.letter, "D21"), column(c.letter, "D21", "z")}) {
        const dbf::Decimal code = c.sheet.number(f);
        if (!code.isZero())
            return filing::integerValue(Value(code));
    }
    return {};
}

// Short names keep each rule of the tables below on little space. With K the second entry is the
// value itself; with X there is no field and the function in the entry works the value out; with
// the others it names the field to read.
constexpr ValueForm I = ValueForm::Integer, A = ValueForm::Amount, T = ValueForm::Text, DT = ValueForm::Date,
                    C = ValueForm::Count, K = ValueForm::Constant, X = ValueForm::Computed;

// The year stands here and again in kVetaO, and the two dates of the period belong to it, so these
// constants have to change together.
const std::vector<Attr> kVetaD{
    {"c_ufo_cil", T, "D1a"}, {"d_zjist", X, nullptr, dZjist}, {"dapdsl_forma", X, nullptr, forma},
    {"dokument", K, "DP1", nullptr, false, true}, {"k_uladis", K, "DSL", nullptr, false, true},
    {"kc_poznpopo", X, nullptr, poznPopo}, {"kc_preplac", X, nullptr, preplac}, {"kc_rozdil", X, nullptr, rozdil},
    {"kc_zalcelk", I, "D29b"}, {"kc_zbydopl", X, nullptr, zbyDopl}, {"poc_pril", I, "D5"}, {"rok", K, "2017"},
    {"typ_dapdsl", X, nullptr, typDapdsl}, {"vysldan_po", I, "D29a"}, {"zdobd_do", K, "31.12.2017"},
    {"zdobd_od", K, "01.01.2017"}};

const std::vector<Attr> kVetaP{
    {"c_faxu", X, nullptr, faxu}, {"c_komds", T, "D14a"}, {"c_komds_2", T, "D14b"}, {"c_orient", T, "D13c2"},
    {"c_pop", I, "D13c1"}, {"c_pracufo", T, "D1_UFO"}, {"c_telef", T, "D13f"}, {"dic", X, nullptr, dic},
    {"dodobchjm", T, "D12"}, {"jmeno", T, "D10"}, {"k_bank", T, "D14a2"}, {"k_bank_2", T, "D14b2", nullptr, true},
    {"naz_obce", T, "D13a"}, {"opr_jmeno", T, "FOSOBA35a"}, {"opr_postaveni", T, "VZTAH35"},
    {"opr_prijmeni", T, "FOSOBA35"}, {"opr_titul", T, "FOSOBA35b"}, {"pbu", T, "D14a1"}, {"pbu_2", T, "D14b1"},
    {"prijmeni", T, "D7"}, {"psc", T, "D13b", nullptr, true},
    {"rod_c", T, "D3"}, {"rodnepr", T, "D8"}, {"sest_jmeno", T, "SEST_JMENO"}, {"sest_prijmeni", T, "SEST_PRIJMENI"},
    {"sest_telef", T, "SEST_TELEF"}, {"sest_titul", T, "SEST_TITUL"}, {"stat", T, "D13e"},
    {"titul", T, "D9", nullptr, true},
    {"typ_ds", X, nullptr, typDs}, {"ulice", T, "D13c"}, {"zast_dat_nar", X, nullptr, zastDatNar},
    {"zast_ev_cislo", X, nullptr, zastEvCislo}, {"zast_ic", X, nullptr, zastIc}, {"zast_jmeno", X, nullptr, zastJmeno},
    {"zast_kod", X, nullptr, zastKod}, {"zast_nazev", X, nullptr, zastNazev},
    {"zast_prijmeni", X, nullptr, zastPrijmeni}, {"zast_typ", X, nullptr, zastTyp}, {"zkrobchjm", T, "D11"}};

// '?' is the advance row a to d.
const std::vector<Attr> kVetaZ{{"kc_castka", I, "D32?2"}, {"d_zal", DT, "D32?1"}};

const std::vector<Attr> kVetaO{
    {"c_rdapdsl2", X, nullptr, rowNumber}, {"d_regmes", X, nullptr, regMes}, {"d_regrok", X, nullptr, regRok},
    {"hmotnost", X, nullptr, hmotnost}, {"k_drvoz", I, "D16?"}, {"k_osvoboz", T, "D23?"}, {"kc_danbos", A, "D22?"},
    {"kc_dpovin", A, "D27?"}, {"kc_osvob", A, "D25?"}, {"kc_sleva", A, "D26?", nullptr, true},
    {"md_dpovin1", T, "D21?1"}, {"md_dpovin2", T, "D21?2"}, {"md_dpovin3", T, "D21?3"}, {"md_dpovin4", T, "D21?4"},
    {"md_dpovin5", T, "D21?5"}, {"md_osvob", I, "D24?"}, {"objemmot", I, "D17?"}, {"p_naprav", C, "D18?"},
    {"rok", K, "2017"}, {"sazbadsl", I, "D20?", nullptr, true},
    {"sniz", X, nullptr, sniz}, {"spz", T, "D15?"}, {"typ_rdapdsl2", T, "D28?"}};

// The road tax's records close right after the last value: no blank before "/>".
QByteArray record(const char* name, const std::vector<Attr>& attrs, const Context& c)
{
    // Fields are read through the Context's sheet even for header records, which works because
    // eachRecord makes both references the header there. The letter enters the field name only at
    // this point, so one table serves all columns.
    return filing::emptyElement(name,
                                filing::attributeValues(attrs, c,
                                                        [](const Context& at, const char* field) {
                                                            return at.sheet.get(fieldName(field, at.letter));
                                                        }),
                                filing::Closing::Tight);
}

const char kAdvanceRows[] = {'a', 'b', 'c', 'd'};

// Every record of the file in order, as its name and its context.
template <class Visit>
void eachRecord(const Sheets& sheets, Visit visit)
{
    // Must come before front(), which is undefined on an empty list. Nothing has been visited yet
    // when this throws.
    if (sheets.empty())
        throw dbf::Error(dbf::ErrorKind::NoSuchTable,
                         QStringLiteral("Přiznání k dani silniční nemá žádný list, soubor nelze vytvořit."));
    const RecordAccess& header = *sheets.front();
    visit("VetaD", kVetaD, Context{header, header, 'a', 0});
    visit("VetaP", kVetaP, Context{header, header, 'a', 0});
    // An advance row with a zero amount gets no record, even if its date is filled.
    for (char row : kAdvanceRows)
        if (!header.number(fieldName("D32?2", row)).isZero())
            visit("VetaZ", kVetaZ, Context{header, header, row, 0});
    // Counts the vehicles written, not the columns: with a and c filled on the first sheet and a
    // on the second, they get 1, 2 and 3. The header record is also the first sheet, so its own
    // columns take part.
    int number = 1;
    for (const RecordAccess* sheet : sheets)
        for (char letter : Columns)
            if (filled(*sheet, letter))
                visit("VetaO", kVetaO, Context{header, *sheet, letter, number++});
}

}  // namespace

QByteArray fileBytes(const Sheets& sheets)
{
    QByteArray out = filing::envelopeStart("40.3.4", "DSLDP1", "04.03");
    eachRecord(sheets, [&](const char* name, const std::vector<Attr>& attrs, const Context& c) {
        out += record(name, attrs, c);
    });
    out += filing::envelopeEnd("DSLDP1");
    out += filing::LineEnd;
    return out;
}

QStringList recordsWritten(const Sheets& sheets)
{
    QStringList names;
    eachRecord(sheets, [&](const char* name, const std::vector<Attr>&, const Context& c) {
        // Vehicle records carry their number, as in VetaO2; several advances all read plain VetaZ.
        names << (c.row > 0 ? QString::fromLatin1(name) + QString::number(c.row) : QString::fromLatin1(name));
    });
    return names;
}

void writeFile(dbf::TableSet& set, const QString& path)
{
    // The bytes are complete before writeFileWhole is called, so an error while reading the sheets
    // or building the records comes before any writing. The copies are kept in a variable so that
    // they outlast the sheet list made from them.
    const std::vector<MemoryRecord> copies = readSheets(set.cursor(QString::fromLatin1(SheetsAlias)));
    filing::writeFileWhole(path, fileBytes(sheetsOf(copies)));
}

}  // namespace veld::core::dansil
