/*
 * Builds the income tax return file from three records: the return itself and its two attachments.
 * A static table describes the file: which elements it has, in what order, for which rows and
 * under what condition, and where each attribute takes its text. eachRecord walks that table and
 * hands the elements due to a visitor; fileBytes turns them into text, recordsWritten into names.
 * Most attributes are plain fields formatted by their ValueForm, and the small functions before
 * the table supply those that need a decision. writeFile ties the records to the open tables and
 * stores the result.
 */
#include "core/dpfdp5/dpfdp5.h"

#include "core/filing/emptyelement.h"
#include "core/filing/filingvalues.h"
#include "dbf/tableset.h"

#include <vector>

namespace veld::core::dpfdp5 {

using dbf::Value;

namespace {

// Which of the three records a field is read from. Constant and computed attributes carry a source
// too, but it is not consulted for them.
enum class Src { Dan, P1, P2 };

using filing::ValueForm;

using Compute = QString (*)(const Sources&, QChar row);

// In a field name '#' stands for the row of a repeated record.
struct Attr {
    // The attribute's name in the file, written as it stands here.
    const char* name;
    Src src;
    // What this holds depends on the form: a field name as a rule, the literal text to write for a
    // Constant, and nullptr for a Computed value. The entry for rok holds 2017 and writes just
    // that.
    const char* field;
    ValueForm form;
    // Must be set when the form is Computed, since attributeText calls it without testing for
    // null. The other forms leave it null.
    Compute compute = nullptr;
};

using Condition = bool (*)(const Sources&, QChar row);

// One element of the file, or one element per row when firstRow and lastRow span several. The rows
// are digit characters, so a repeated record can have at most the rows 1 to 9.
struct Record {
    const char* name;
    char firstRow;  // '0' for a record written once
    char lastRow;
    // Asked for each row separately, before any attribute is read; false leaves that row's element
    // out entirely.
    Condition when;
    std::vector<Attr> attrs;
    // Puts a blank before the element's closing mark. VetaD is the one entry that sets it.
    bool blankBeforeClose = false;
};

const RecordAccess& of(const Sources& s, Src src)
{
    switch (src) {
    case Src::P1: return s.pril1;
    case Src::P2: return s.pril2;
    default: return s.dan;
    }
}

// Each '#' becomes the row's digit, wherever it stands: T_1_1#a in row 2 is T_1_12a, and EZ#1 in
// row 3 is EZ31. A name without '#' comes back unchanged, which is why records written once can go
// through here with row 0.
QString rowField(const char* field, QChar row)
{
    QString name = QString::fromLatin1(field);
    name.replace(QLatin1Char('#'), row);
    return name;
}

// A field holding nothing but blanks counts as blank too, so padding in a stored text does not
// cause an element to be written.
bool blank(const RecordAccess& r, const QString& field) { return r.text(field).trimmed().isEmpty(); }

// --- computed values -------------------------------------------------------

QString returnTypeLetter(const Sources& s, QChar)
{
    // Compares beginnings, so text after the first word does not matter. A D3a starting with none
    // of the three words gives an empty dap_typ.
    const QString d3a = s.dan.text(u"D3a");
    if (d3a.startsWith(QStringLiteral("řádné")))
        return QStringLiteral("B");
    if (d3a.startsWith(QStringLiteral("dodatečné")))
        return QStringLiteral("D");
    if (d3a.startsWith(QStringLiteral("opravné")))
        return QStringLiteral("O");
    return {};
}

// Drops the first two characters and the blanks around the rest: CZ12345678 becomes 12345678. A
// text of two characters or fewer gives an empty value.
QString dicWithoutCountry(const Sources& s, QChar) { return s.dan.text(u"D1").mid(2).trimmed(); }

// The value has exactly 14 characters: a longer text is cut, a shorter one padded with blanks on
// the right. An empty D17a therefore comes out as 14 blanks, not as an empty text.
QString faxAsStored(const Sources& s, QChar) { return s.dan.text(u"D17a").left(14).leftJustified(14, QLatin1Char(' ')); }

// The code is taken from the first two characters of KOD35. A one-digit code followed by a blank
// loses the blank, so both lengths work.
QString representativeCode(const Sources& s, QChar) { return s.dan.text(u"KOD35").left(2).trimmed(); }

// Decides which group of representative attributes is filled, because two fields serve both kinds.
// JMENO35 goes out as zast_prijmeni for a natural person and as zast_nazev otherwise;
// ZAST_EV_CISLO goes out as zast_ev_cislo or as zast_ic. The group not chosen gets empty texts.
// The seven functions below must keep using this one test, or the groups could both be filled.
bool naturalRepresentative(const Sources& s) { return s.dan.text(u"ZAST_TYP").startsWith(QStringLiteral("fyzická")); }

// A ZAST_TYP that is empty or starts with another word gives P.
QString zastTyp(const Sources& s, QChar) { return naturalRepresentative(s) ? QStringLiteral("F") : QStringLiteral("P"); }
QString zastDatNar(const Sources& s, QChar)
{
    return naturalRepresentative(s) ? filing::dateValue(s.dan.get(u"DANPOR35")) : QString();
}
QString zastEvCislo(const Sources& s, QChar)
{
    return naturalRepresentative(s) ? filing::textValue(s.dan.get(u"ZAST_EV_CISLO")) : QString();
}
QString zastJmeno(const Sources& s, QChar)
{
    return naturalRepresentative(s) ? filing::textValue(s.dan.get(u"ZAST_JMENO")) : QString();
}
QString zastPrijmeni(const Sources& s, QChar)
{
    return naturalRepresentative(s) ? filing::textValue(s.dan.get(u"JMENO35")) : QString();
}
QString zastIc(const Sources& s, QChar)
{
    return naturalRepresentative(s) ? QString() : filing::textValue(s.dan.get(u"ZAST_EV_CISLO"));
}
QString zastNazev(const Sources& s, QChar)
{
    return naturalRepresentative(s) ? QString() : filing::textValue(s.dan.get(u"JMENO35"));
}

// PU is tested first and wins if both flags are set. The result also governs VetaU through
// taxRecords, so a change here changes which elements are written, not just this attribute.
QString ucSoust(const Sources& s, QChar)
{
    if (s.pril1.flag(u"PU"))
        return QStringLiteral("2");
    if (s.pril1.flag(u"JU"))
        return QStringLiteral("1");
    return {};
}

// Zero stands for no code and gives an empty text instead of 0; so does a negative number.
QString naceOf(const Sources& s, const QString& field)
{
    const dbf::Decimal v = s.pril1.number(field);
    return v > dbf::Decimal(0) ? filing::integerValue(Value(v)) : QString();
}
QString nace1(const Sources& s, QChar) { return naceOf(s, QStringLiteral("C_NACE1")); }
// Serves rows 2 to 4 in Vetac. Row 1 has its code in VetaT, through nace1.
QString naceRow(const Sources& s, QChar row) { return naceOf(s, rowField("C_NACE#", row)); }

// The rows are added as decimals and the sum is formatted once, so the result is not a sum of
// already formatted row values. A row with nothing in it adds zero.
QString sumOfRows(const Sources& s, const char* field)
{
    dbf::Decimal sum;
    for (QChar row : {u'1', u'2', u'3', u'4'})
        sum += s.pril2.number(rowField(field, row));
    return filing::integerValue(Value(sum));
}
QString income10(const Sources& s, QChar) { return sumOfRows(s, "D_3_2#"); }
QString expenses10(const Sources& s, QChar) { return sumOfRows(s, "D_3_3#"); }

// Accepts exactly one letter out of the given set; anything longer, empty or outside the set gives
// an empty text. kod10 and kodDrPrij10 read the same field with sets that share no letter, so at
// most one of the two attributes is filled in a row: P fills kod10, and C fills kod_dr_prij10.
QString code10(const Sources& s, QChar row, QStringView letters)
{
    const QString code = s.pril2.text(rowField("D_3_5#", row)).trimmed();
    return code.size() == 1 && letters.contains(code[0]) ? code : QString();
}
QString kod10(const Sources& s, QChar row) { return code10(s, row, u"PSZN"); }
QString kodDrPrij10(const Sources& s, QChar row) { return code10(s, row, u"ABCDEFG"); }

// --- conditions ------------------------------------------------------------

bool always(const Sources&, QChar) { return true; }
// This condition and those like it test one key field of the row and ignore the others. Rows are
// not closed up: with row 1 blank and row 2 named, VetaA is written once, from the fields of row
// 2, and recordsWritten reports VetaA2.
bool childNamed(const Sources& s, QChar row) { return !blank(s.dan, rowField("T_1_1#", row)); }
bool activityNamed(const Sources& s, QChar row) { return !blank(s.pril1, rowField("B#", row)); }
// Reuses the attribute's own function, so VetaU appears exactly when uc_soust in VetaT is 1. The
// empty row is harmless because ucSoust does not look at it.
bool taxRecords(const Sources& s, QChar) { return ucSoust(s, {}) == QLatin1String("1"); }
bool increaseNamed(const Sources& s, QChar row) { return !blank(s.pril1, rowField("EZ#1", row)); }
bool decreaseNamed(const Sources& s, QChar row) { return !blank(s.pril1, rowField("ES#1", row)); }
bool partnerNamed(const Sources& s, QChar row) { return !blank(s.pril1, rowField("F#2", row)); }
bool personNamed(const Sources& s, QChar row) { return !blank(s.pril1, rowField("G#2", row)); }
bool distributorNamed(const Sources& s, QChar) { return !blank(s.pril1, QStringLiteral("H12")); }
bool partnershipNamed(const Sources& s, QChar) { return !blank(s.pril1, QStringLiteral("I1")); }
bool rowKindNamed(const Sources& s, QChar row) { return !blank(s.pril2, rowField("D_3_1#", row)); }
// Needs both a positive amount and something in BANKA_3. An amount of 500 without an account
// writes no VetaN, and neither does an account with the amount 0.
bool refundToAccount(const Sources& s, QChar)
{
    return s.dan.number(u"CASTKA") > dbf::Decimal(0) && !blank(s.dan, QStringLiteral("BANKA_3"));
}

// Short names that keep the table below readable: one letter or two for the source, then the form
// of the value.
constexpr Src D = Src::Dan, P1 = Src::P1, P2 = Src::P2;
constexpr ValueForm I = ValueForm::Integer, DEC = ValueForm::Amount, T = ValueForm::Text, F = ValueForm::Flag,
                    DT = ValueForm::Date, C = ValueForm::Count, K = ValueForm::Constant, X = ValueForm::Computed;

// The order of the entries is the order of the elements in the file, and the order inside an entry
// is that of its attributes. The table is built at the first call and shared afterwards. The tax
// year is fixed here in three constants of VetaD, rok, zdobd_od and zdobd_do, which have to agree
// with one another. A new entry marked X needs its function, one marked K its literal text in
// place of the field name, and a '#' makes sense only in a record with rows.
const std::vector<Record>& records()
{
    static const std::vector<Record> table{
        {"VetaD", '0', '0', always, {
            {"audit", D, "D5a", F}, {"c_ufo_cil", D, "D1a", T}, {"d_uv", D, "D46", DT}, {"d_zjist", D, "D3b", DT},
            {"da_celod13", D, "D58", I}, {"da_slevy", D, "D62_sl", I}, {"da_slevy35ba", D, "D71_sl", I},
            {"da_slevy35c", D, "DT76", I}, {"da_slezap", D, "D56", DEC}, {"dap_typ", D, nullptr, X, returnTypeLetter},
            {"dokument", D, "DP5", K}, {"k_uladis", D, "DPF", K}, {"duvpoddapdpf", D, "D4a", T},
            {"kc_csprij", D, "D29a", I}, {"kc_danbonus", D, "DT77", I}, {"kc_dazvyhod", D, "DT74", I},
            {"kc_dite_ms", D, "D69_SL", I}, {"kc_sleva_eet", D, "D69B_SL", I}, {"kc_dztrata", D, "D59", I},
            {"kc_konkurs", D, "D71", I}, {"kc_manztpp", D, "D42b_2", I}, {"kc_op15_1a", D, "D40_2", I},
            {"kc_op15_1c", D, "D42a_2", I}, {"kc_op15_1d", D, "D43_2", I}, {"kc_op15_1e1", D, "D44_2", I},
            {"kc_op15_1e2", D, "D45_2", I}, {"kc_pausal", D, "D68", I}, {"kc_promdan", D, "D66", I},
            {"kc_pzdp", D, "D60", I}, {"kc_pzzt", D, "D63", I}, {"kc_rozdbonus", D, "DT79", I},
            {"kc_rozdil_dp", D, "D62", I}, {"kc_rozdil_zt", D, "D65", I}, {"kc_slevy35c", D, "DT75", I},
            {"kc_solidzvys", D, "D57", DEC}, {"kc_sraz367", D, "D87_STDL", I}, {"kc_sraz3810", D, "D70_1", I},
            {"kc_sraz385", D, "D70", I}, {"kc_stud", D, "D46_2", I}, {"kc_vyplbonus", D, "DT78", I},
            {"kc_zalpred", D, "D67", I}, {"kc_zalzavc", D, "D66", I}, {"kc_zbyvpred", D, "D72", I},
            {"kc_zjidp", D, "D61", I}, {"kc_zjizt", D, "D64", I}, {"kod_popl", D, "D29", T},
            {"m_cinvduch", D, "D43_1", I}, {"m_deti", D, "T_1_35", I}, {"m_detiztpp", D, "T_1_45", I},
            {"m_invduch", D, "D44_1", I}, {"m_manz", D, "D42b_1", I}, {"m_stud", D, "D46_1", I},
            {"m_vyzmanzl", D, "D42a_1", I}, {"m_ztpp", D, "D45_1", I}, {"manz_jmeno", D, "T_1_02_jm", T},
            {"manz_prijmeni", D, "T_1_02", T}, {"manz_r_cislo", D, "T_1_03", T}, {"manz_titul", D, "T_1_02_tit", T},
            {"pln_moc", D, "D5", F}, {"prop_zahr", D, "D30", F}, {"rok", D, "2017", K},
            {"sleva_rp", D, "D63_SL", I}, {"uhrn_slevy35ba", D, "D70_sl", I}, {"zdobd_do", D, "31.12.2017", K},
            {"zdobd_od", D, "01.01.2017", K}}, true},
        {"VetaP", '0', '0', always, {
            {"c_faxu", D, nullptr, X, faxAsStored}, {"c_orient", D, "D14b", T}, {"c_pasu", D, "D11", T},
            {"c_pop", D, "D14a", T}, {"c_pracufo", D, "D1_ufo", T}, {"c_telef", D, "D16a", T},
            {"dic", D, nullptr, X, dicWithoutCountry}, {"email", D, "D17b", T}, {"jmeno", D, "D8", T},
            {"k_stat", D, "D18", T}, {"krok_c_pop", D, "D21a", T}, {"krok_naz_obce", D, "D19", T},
            {"krok_psc", D, "D22", T}, {"krok_ulice", D, "D20", T}, {"naz_obce", D, "D12", T},
            {"opr_jmeno", D, "FOSOBA35a", T}, {"opr_postaveni", D, "VZTAH35", T}, {"opr_prijmeni", D, "FOSOBA35", T},
            {"prijmeni", D, "D6", T}, {"psc", D, "D15", T}, {"rod_c", D, "D2", T}, {"rodnepr", D, "D7", T},
            {"st_prislus", D, "D10", T}, {"stat", D, "D18", T}, {"titul", D, "D9", T}, {"ulice", D, "D13", T},
            {"z_c_faxu", D, "D28a", T}, {"z_c_pop", D, "D25a", T}, {"z_c_telef", D, "D27a", T},
            {"z_email", D, "D28b", T}, {"z_naz_obce", D, "D23", T}, {"z_psc", D, "D26", T}, {"z_ulice", D, "D24", T},
            {"zast_dat_nar", D, nullptr, X, zastDatNar}, {"zast_ev_cislo", D, nullptr, X, zastEvCislo},
            {"zast_ic", D, nullptr, X, zastIc}, {"zast_jmeno", D, nullptr, X, zastJmeno},
            {"zast_kod", D, nullptr, X, representativeCode}, {"zast_nazev", D, nullptr, X, zastNazev},
            {"zast_prijmeni", D, nullptr, X, zastPrijmeni}, {"zast_typ", D, nullptr, X, zastTyp}}},
        {"VetaO", '0', '0', always, {
            {"kc_dan_zah", P2, "D203", I}, {"kc_poj6", P2, "D202", I}, {"kc_prij6", P2, "D201", I},
            {"kc_prij6zahr", P2, "D35zahr", I}, {"kc_uhrn", D, "D36", I}, {"kc_vynprij", D, "D36a", I},
            {"kc_vynprij_6", D, "D31a", I}, {"kc_zakldan", D, "D39", I}, {"kc_zakldan23", D, "D37", I},
            {"kc_zakldan8", D, "D33", I}, {"kc_zd10", D, "D35", I}, {"kc_zd6", D, "D31", I},
            {"kc_zd6p", P2, "D204", I}, {"kc_zd7", D, "D32", I}, {"kc_zd9", D, "D34", I},
            {"kc_ztrata2", D, "D38", I}}},
        {"VetaS", '0', '0', always, {
            {"da_dan16", D, "D55_2", I}, {"kc_dalsivzd", D, "D51_2", I}, {"kc_odcelk", D, "D53_1", I},
            {"kc_op15_12", D, "D49_2", I}, {"kc_op15_13", D, "D50_2", I}, {"kc_op15_14", D, "D50a_2", I},
            {"kc_op15_8", D, "D47_2", I}, {"kc_op28_5", D, "D48_2", I}, {"kc_op34_4", D, "D51_3", I},
            {"kc_op_dal", D, "D52_2", I}, {"kc_podvzdel", D, "D51_4", I}, {"kc_zdsniz", D, "D53_2", I},
            {"kc_zdzaokr", D, "D54_2", I}, {"m_dalsi", D, "D52_1", I}, {"m_uroky", D, "D48_1", I},
            {"text_op_dal", D, "D52_3", T}}},
        {"VetaA", '1', '4', childNamed, {
            {"vyzdite_jmeno", D, "T_1_1#", T}, {"vyzdite_pocmes", D, "T_1_3#", I},
            {"vyzdite_prijmeni", D, "T_1_1#a", T}, {"vyzdite_r_cislo", D, "T_1_2#", T},
            {"vyzdite_ztpp", D, "T_1_4#", I}, {"vyzdite_pocmes2", D, "T_1_5#", I},
            {"vyzdite_pocmes3", D, "T_1_7#", I}, {"vyzdite_ztpp2", D, "T_1_6#", I},
            {"vyzdite_ztpp3", D, "T_1_8#", I}}},
        {"VetaB", '0', '0', always, {
            {"dal_prilohy", D, "D_2L", C}, {"doklad_dar", D, "D_2J", C}, {"duvody_dodap", D, "D_2K1", C},
            {"potv_36", D, "D_2K2", C}, {"potv_dalsivzd", D, "D_2K", C}, {"potv_dazvyh", D, "D_2N", C},
            {"potv_ms", D, "D_2K0", C}, {"potv_penpri", D, "D_2H", C}, {"potv_uver", D, "D_2G", C},
            {"potv_zahrsd", D, "D_2K3", C}, {"potv_zam", D, "D_2F", C}, {"potv_zivpoj", D, "D_2I", C},
            {"pril3_samlist", D, "D_2C", C}, {"pril_poduv", D, "D_2D", C}, {"priloh_celk", D, "D_2M", I},
            {"priloha1", D, "D_2A", C}, {"priloha2", D, "D_2B", C}, {"seznam", D, "D_2E", C},
            {"vklad_ku", D, "D_2K4", C}}},
        {"VetaT", '0', '0', always, {
            {"c_nace", P1, nullptr, X, nace1}, {"d_obnocin", P1, "C4", DT}, {"d_precin", P1, "C2", DT},
            {"d_ukoncin", P1, "C3", DT}, {"d_zahcin", P1, "C1", DT}, {"kc_cisobr", P1, "A1", I},
            {"kc_hosp_rozd", P1, "D104", I}, {"kc_odpcelk", P1, "A2", I}, {"kc_odpnem", P1, "A3", I},
            {"kc_pod_komp", P1, "D112", I}, {"kc_pod_so", P1, "D107", I}, {"kc_pod_vaso", P1, "D109", I},
            {"kc_prij7", P1, "D101", I}, {"kc_uhsniz", P1, "D106", I}, {"kc_uhzvys", P1, "D105", I},
            {"kc_vyd7", P1, "D102", I}, {"kc_vyd_so", P1, "D108", I}, {"kc_vyd_vaso", P1, "D110", I},
            {"kc_zd7p", P1, "D113", I}, {"kc_zd7vyn", P1, "D114", I}, {"m_podnik", P1, "C5", I},
            {"pr_prij7", P1, "B1_2", I}, {"pr_sazba", P1, "B1_1", I}, {"pr_vyd7", P1, "B1_3", I},
            {"uc_soust", P1, nullptr, X, ucSoust}, {"vyd7proc", P1, "PROC", F}, {"sniz_lim7", P1, "PROCLIM", F}}},
        {"Vetac", '2', '4', activityNamed, {
            {"c_nace_dal", P1, nullptr, X, naceRow}, {"prijmy7", P1, "B#_2", I}, {"sazba_dal", P1, "B#_1", I},
            {"vydaje7", P1, "B#_3", I}}},
        {"VetaU", '0', '0', taxRecords, {
            {"kc_dpfmz02", P1, "D_11", I}, {"kc_dpfmz03", P1, "D_61", I}, {"kc_dpfmz04", P1, "D_71", I},
            {"kc_dpfmz05a", P1, "D_31", I}, {"kc_dpfmz06", P1, "D_41", I}, {"kc_dpfmz08", P1, "D_21", I},
            {"kc_dpfmz10", P1, "D_81", I}, {"kc_dpfmz11", P1, "D_111", I}, {"kc_dpfmz18", P1, "D_121", I},
            {"kc_z_dpfmz02", P1, "D_12", I}, {"kc_z_dpfmz03", P1, "D_62", I}, {"kc_z_dpfmz04", P1, "D_72", I},
            {"kc_z_dpfmz05a", P1, "D_32", I}, {"kc_z_dpfmz06", P1, "D_42", I}, {"kc_z_dpfmz08", P1, "D_22", I},
            {"kc_z_dpfmz10", P1, "D_82", I}, {"kc_z_dpfmz11", P1, "D_112", I}}},
        {"VetaC", '1', '4', increaseNamed, {
            {"kc_uprzvys_235", P1, "EZ#2", I}, {"uprzvys_235", P1, "EZ#1", T}}},
        {"VetaE", '1', '4', decreaseNamed, {
            {"kc_uprsniz_235", P1, "ES#2", I}, {"uprsniz_235", P1, "ES#1", T}}},
        {"VetaF", '1', '3', partnerNamed, {
            {"ucsdruz_dic", P1, "F#3", T}, {"ucsdruz_jmeno", P1, "F#1", T}, {"ucsdruz_podprij", P1, "F#4", DEC},
            {"ucsdruz_podvyd", P1, "F#5", DEC}, {"ucsdruz_prijmeni", P1, "F#2", T}}},
        {"VetaG", '1', '2', personNamed, {
            {"spolos_dic", P1, "G#3", T}, {"spolos_jmeno", P1, "G#1", T}, {"spolos_podil", P1, "G#4", DEC},
            {"spolos_prijmeni", P1, "G#2", T}}},
        {"VetaH", '0', '0', distributorNamed, {
            {"rozdos_dic", P1, "H13", T}, {"rozdos_jmeno", P1, "H11", T}, {"rozdos_podil", P1, "H14", DEC},
            {"rozdos_prijmeni", P1, "H12", T}}},
        {"VetaI", '0', '0', partnershipNamed, {
            {"vos_ks_dic", P1, "I1", T}, {"vos_ks_podil", P1, "I2", DEC}}},
        {"VetaV", '0', '0', always, {
            {"kc_par9_nem", P2, "D201a", I}, {"kc_prij10", P2, "D211", I}, {"kc_prij9", P2, "D205", I},
            {"kc_rezerv_k", P2, "REZERVADO", I}, {"kc_rezerv_z", P2, "REZERVAOD", I}, {"kc_rozdil9", P2, "D207", I},
            {"kc_snizukon9", P2, "D209", I}, {"kc_vyd10", P2, "D212", I}, {"kc_vyd9", P2, "D206", I},
            {"kc_zd10p", P2, "D213", I}, {"kc_zd9p", P2, "D210", I}, {"kc_zvysukon9", P2, "D208", I},
            {"spol_jm_manz", P2, "D_2_S", F}, {"uhrn_prijmy10", P2, nullptr, X, income10},
            {"uhrn_rozdil10", P2, "D_3_45", I}, {"uhrn_vydaje10", P2, nullptr, X, expenses10},
            {"vyd9proc", P2, "D_2_P", F}, {"sniz_lim9", P2, "PROCLIM", F}}},
        {"VetaJ", '1', '4', rowKindNamed, {
            {"druh_prij10", P2, "D_3_1#", T}, {"kod10", P2, nullptr, X, kod10},
            {"kod_dr_prij10", P2, nullptr, X, kodDrPrij10}, {"prijmy10", P2, "D_3_2#", I},
            {"rozdil10", P2, "D_3_4#", I}, {"vydaje10", P2, "D_3_3#", I}}},
        {"VetaN", '0', '0', refundToAccount, {
            {"zvp_naz_bank", D, "BANKA_1", T}, {"zvp_c_komds", D, "BANKA_3", T}, {"zvp_k_bank", D, "BANKA_4", T},
            {"kc_preplatek", D, "CASTKA", I}, {"zp_vrac", D, "U", K}}},
    };
    return table;
}

// For kc_prij10 this reads D211 from the second attachment and formats it as an integer; for
// prijmy7 in row 3 it reads B3_2 from the first.
QString attributeText(const Sources& s, const Attr& a, QChar row)
{
    // Constants and computed values must leave before the last line, which would take their
    // literal text or null pointer for a field name.
    if (a.form == ValueForm::Constant)
        return QString::fromLatin1(a.field);
    if (a.form == ValueForm::Computed)
        return a.compute(s, row);
    return filing::formValue(a.form, of(s, a.src).get(rowField(a.field, row)));
}

// The one walk over the table. fileBytes and recordsWritten both go through it, so the names
// reported match the elements written as long as the records do not change in between.
template <class Visit>
void eachRecord(const Sources& s, Visit visit)
{
    for (const Record& r : records()) {
        // Runs over characters, not numbers: from '1' to '4' it makes four passes, from '0' to '0'
        // a single one.
        for (char row = r.firstRow; row <= r.lastRow; ++row) {
            const QChar q = QLatin1Char(row);
            if (r.when(s, q))
                visit(r, q);
        }
    }
}

}  // namespace

// The elements lie between the envelope's start and end, with one line end added after the latter.
// Nothing is stored here, so the bytes can be produced and compared without touching a file.
QByteArray fileBytes(const Sources& sources)
{
    QByteArray out = filing::envelopeStart("37.13.1", "DPFDP5", "02.01");
    eachRecord(sources, [&](const Record& r, QChar row) {
        std::vector<filing::AttributeValue> values;
        // An attribute whose text is empty is passed on as well, in its place; what becomes of it
        // is left to emptyElement.
        for (const Attr& a : r.attrs)
            values.push_back({a.name, attributeText(sources, a, row)});
        out += filing::emptyElement(r.name, values, r.blankBeforeClose ? filing::Closing::Spaced : filing::Closing::Tight);
    });
    out += filing::envelopeEnd("DPFDP5");
    out += filing::LineEnd;
    return out;
}

// Repeated records carry their row digit, as in VetaA2 or Vetac3, while records written once keep
// the bare name. The digit belongs to this list alone: in the file the element is named VetaA
// whatever its row.
QStringList recordsWritten(const Sources& sources)
{
    QStringList names;
    eachRecord(sources, [&](const Record& r, QChar row) {
        QString name = QString::fromLatin1(r.name);
        if (r.firstRow != '0')
            name += row;
        names << name;
    });
    return names;
}

// Reads the first record of _dan and leaves the cursor there. The attachments are not moved
// explicitly; they are read where their cursors stand. The bytes are complete before
// writeFileWhole is called, so an exception while they are being built leaves the path untouched.
void writeFile(dbf::TableSet& set, const QString& path)
{
    dbf::Cursor& dan = set.cursor(u"_dan");
    dan.top();
    const CursorRecord danRecord(dan);
    const CursorRecord pril1(set.cursor(u"_d_pril1"));
    const CursorRecord pril2(set.cursor(u"_d_pril2"));
    filing::writeFileWhole(path, fileBytes({danRecord, pril1, pril2}));
}

}  // namespace veld::core::dpfdp5
