#include "core/dans/dpsvd2.h"

#include "core/dans/lines.h"
#include "core/filing/emptyelement.h"
#include "core/filing/filingvalues.h"
#include "core/filing/settlementfiler.h"
#include "dbf/error.h"
#include "dbf/tableset.h"

#include <memory>

namespace veld::core::dans {

using filing::AttributeValue;
using dbf::Value;

namespace {

QString integer(const RecordAccess& r, const QString& field) { return filing::integerValue(r.get(field)); }
QString integer(const RecordAccess& r, const char* field) { return integer(r, QString::fromLatin1(field)); }
QString text(const RecordAccess& r, const char* field) { return filing::textValue(r.get(QString::fromLatin1(field))); }
QString date(const RecordAccess& r, const char* field) { return filing::dateValue(r.get(QString::fromLatin1(field))); }

// No letter while no return type is chosen (a new year's record).
QString returnTypeLetter(const RecordAccess& r)
{
    switch (r.number(u"VZ1aa").toInt64()) {
    case 1: return QStringLiteral("B");
    case 2: return QStringLiteral("O");
    case 3: return QStringLiteral("D");
    default: return {};
    }
}


QByteArray vetaD(const RecordAccess& d)
{
    return filing::emptyElement(
        "VetaD", {{"c_drp", d.text(u"VZ3a").trimmed().isEmpty() ? QStringLiteral("772") : QStringLiteral("771")},
                  {"c_ufo_cil", text(d, "D1a")},
                  {"d_ins", date(d, "VZ1b")},
                  {"d_zjist", date(d, "VZ1ab")},
                  {"dapdps_forma", returnTypeLetter(d)},
                  {"dokument", QStringLiteral("VD2")},
                  {"k_rozl", text(d, "VZ1a")},
                  {"k_uladis", QStringLiteral("DPS")},
                  {"kc_dpsii01", integer(d, cell(TotalsRow, 1))},
                  {"kc_dpsii04", integer(d, cell(TotalsRow, 10))},
                  {"kc_dpsii05", integer(d, "VZ_R_5")},
                  {"lh_odv", date(d, "VZ6")},
                  {"zdobd_do", QStringLiteral("31.12.2017")},
                  {"zdobd_od", QStringLiteral("01.01.2017")}});
}

QByteArray vetaP(const FilingSources& s)
{
    const RecordAccess& d = s.dans;
    auto filer = [&](const char* attribute) -> AttributeValue {
        return {attribute, filing::settlementFilerValue(s.memtable, QString::fromLatin1(attribute))};
    };
    AttributeValue prijmeni{"prijmeni", text(d, "VZ2a"), true};
    AttributeValue ulice{"ulice", text(d, "ULICE"), true};
    return filing::emptyElement(
        "VetaP", {{"c_orient", text(d, "C_ORIENT")},
                  {"c_pop", integer(d, "C_POP")},
                  {"c_pracufo", integer(d, "C_PRACUFO")},
                  {"dic", d.text(u"VZ1").mid(2).trimmed()},
                  {"jmeno", text(d, "VZ2b")},
                  {"naz_obce", text(d, "VZ4f")},
                  filer("opr_jmeno"),
                  filer("opr_postaveni"),
                  filer("opr_prijmeni"),
                  prijmeni,
                  {"psc", filing::postcodeValue(s.sys.get(u"PSC"))},
                  filer("sest_jmeno"),
                  filer("sest_prijmeni"),
                  filer("sest_telef"),
                  {"titul", text(d, "VZ2d")},
                  filer("typ_ds"),
                  filer("zkrobchjm"),
                  ulice,
                  filer("zast_dat_nar"),
                  filer("zast_ev_cislo"),
                  filer("zast_jmeno"),
                  filer("zast_prijmeni"),
                  filer("zast_typ"),
                  filer("zast_kod")});
}

QByteArray vetaO(const RecordAccess& d, int m)
{
    const bool noDecision = d.number(cell(m, 8)).isZero() && d.text(letterCell(m, 8)).trimmed().isEmpty();
    return filing::emptyElement(
        "VetaO", {{"cj_dpsi07", filing::textValue(d.get(letterCell(m, 8)))},
                  {"kc_dpsi01", integer(d, cell(m, 1))},
                  {"kc_dpsi02", integer(d, cell(m, 2))},
                  {"kc_dpsi03", integer(d, cell(m, 3))},
                  {"kc_dpsi06", integer(d, cell(m, 7))},
                  {"kc_dpsi07", noDecision ? QString() : integer(d, cell(m, 8))},
                  {"kc_dpsi08a", integer(d, letterCell(m, 9))},
                  {"kc_dpsi09", integer(d, letterCell(m, 10))},
                  {"kc_dpsi10", integer(d, cell(m, 10))},
                  {"mesic", QString::number(m)}});
}

QByteArray vetaS(const RecordAccess& d)
{
    const int t = TotalsRow;
    return filing::emptyElement("VetaS", {{"s_kc_dpsi01", integer(d, cell(t, 1))},
                                          {"s_kc_dpsi02", integer(d, cell(t, 2))},
                                          {"s_kc_dpsi03", integer(d, cell(t, 3))},
                                          {"s_kc_dpsi06", integer(d, cell(t, 7))},
                                          {"s_kc_dpsi07", integer(d, cell(t, 8))},
                                          {"s_kc_dpsi08a", integer(d, letterCell(t, 9))},
                                          {"s_kc_dpsi09", integer(d, letterCell(t, 10))},
                                          {"s_kc_dpsi10", integer(d, cell(t, 10))}});
}

// The first record of a companion table, or an empty record when the set
// lacks the table or it is empty.
std::unique_ptr<RecordAccess> firstRecord(dbf::TableSet& set, const QString& alias)
{
    if (set.isUsed(alias)) {
        dbf::Cursor& c = set.cursor(alias);
        c.top();
        if (!c.eof())
            return std::make_unique<CursorRecord>(c);
    }
    return std::make_unique<MemoryRecord>();
}

}  // namespace

QString filingRefusal(const RecordAccess& dans)
{
    if (returnTypeLetter(dans).isEmpty())
        return QStringLiteral("Není zvolen druh vyúčtování (01a Vyúčtování: řádné, opravné nebo dodatečné), "
                              "soubor nelze vytvořit.");
    return {};
}

QByteArray fileBytes(const FilingSources& s)
{
    QByteArray out = filing::envelopeStart("40.3.4", "DPSVD2", "09.01");
    out += vetaD(s.dans);
    out += vetaP(s);
    for (int m = 1; m <= Months; ++m)
        out += vetaO(s.dans, m);
    out += vetaS(s.dans);
    out += filing::envelopeEnd("DPSVD2");
    out += filing::LineEnd;
    return out;
}

void writeFile(dbf::TableSet& set, const QString& path)
{
    dbf::Cursor& dans = set.cursor(QStringLiteral("_dans"));
    dans.top();
    const CursorRecord record(dans);
    if (const QString refusal = filingRefusal(record); !refusal.isEmpty())
        throw dbf::Error(dbf::ErrorKind::TypeMismatch, refusal);
    const auto sys = firstRecord(set, QStringLiteral("SYS"));
    const auto memtable = firstRecord(set, QStringLiteral("MEMTABLE"));
    filing::writeFileWhole(path, fileBytes({record, *sys, *memtable}));
}

}  // namespace veld::core::dans
