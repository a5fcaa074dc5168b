/*
 * Maps an attribute name of the filer's record to a field of the settings record and returns the
 * text to file. Nothing is cached, so each call reads the record anew. The text comes back
 * unescaped; escaping is left to the caller.
 */
#include "core/filing/settlementfiler.h"

#include "core/filing/filingvalues.h"
#include "dbf/error.h"

namespace veld::core::filing {

namespace {

QString text(const RecordAccess& m, QStringView field) { return textValue(m.get(field)); }

// Without a representative's code the kind and the code stay empty; the
// representative's particulars are written as the settings hold them.
bool representativeCoded(const RecordAccess& m) { return !m.text(u"DP_KODZ").trimmed().isEmpty(); }

}  // namespace

// Names are compared exactly, case included; a name outside the list throws rather than giving an
// empty value that would look like a blank field.
QString settlementFilerValue(const RecordAccess& m, QStringView a)
{
    if (a == u"opr_jmeno") return text(m, u"DP_PRAVOZ");
    if (a == u"opr_postaveni") return text(m, u"DP_PRPOST");
    if (a == u"opr_prijmeni") return text(m, u"DP_PRPRIJ");
    if (a == u"sest_jmeno") return text(m, u"DP_SESTAV");
    if (a == u"sest_prijmeni") return text(m, u"DP_SESTPRIJ");
    if (a == u"sest_telef") return text(m, u"DP_TELEFON");
    if (a == u"typ_ds") return m.flag(u"DP_PRAV") ? QStringLiteral("P") : QStringLiteral("F");
    if (a == u"zkrobchjm") return text(m, u"DP_OJMENO");
    if (a == u"zast_dat_nar") return dateValue(m.get(u"DP_DATUMNAR"));
    if (a == u"zast_ev_cislo") return text(m, u"DP_DATUMZ");
    if (a == u"zast_jmeno") return text(m, u"DP_PRIJMZ");
    if (a == u"zast_prijmeni") return text(m, u"DP_PRIJMZPR");
    // Three results: with DP_KODZ blank the text is empty whatever DP_PRAVZAST holds, otherwise P
    // when that flag is set and F when not.
    if (a == u"zast_typ")
        return representativeCoded(m) ? (m.flag(u"DP_PRAVZAST") ? QStringLiteral("P") : QStringLiteral("F")) : QString();
    if (a == u"zast_kod") return representativeCoded(m) ? text(m, u"DP_KODZ") : QString();
    throw dbf::Error(dbf::ErrorKind::UnknownName,
                     QStringLiteral("Údaj %1 nepatří k údajům o podávajícím.").arg(a.toString()));
}

}  // namespace veld::core::filing
