#include "form.h"

#include "lines.h"
#include "sheet.h"
#include "dsldp1.h"

#include "dbf/cursor.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QFileInfo>

static void initDansilResource() { Q_INIT_RESOURCE(dansil); }

namespace veld::core::dansil {

namespace {

using taxform::Messages;
using taxform::RuleContext;

dbf::TableSet& tablesOf(const RuleContext& c)
{
    return taxform::tablesOf(c, QStringLiteral("Formulář nemá otevřené své tabulky."));
}

// The rate tables open in the form's set, read afresh: they are a few rows.
RateTables ratesOf(const RuleContext& c)
{
    dbf::TableSet& set = tablesOf(c);
    return readRateTables(QFileInfo(set.cursor(QString::fromLatin1(EngineRatesTable)).table().path()).absolutePath());
}

// A method of the vehicle columns or of section III under its own name, the
// argument (the column) as the field table writes it.
void addLine(taxform::Actions& a, const char* name, bool needsRates = false)
{
    const QString method = QString::fromLatin1(name);
    a.add(method, [method, needsRates](RuleContext& c, const QString& argument) {
        const QString call = argument.isEmpty() ? method : method + QLatin1Char(':') + argument;
        if (!needsRates)
            return runLine(call, c.record, false);
        const RateTables rates = ratesOf(c);
        return runLine(call, c.record, false, &rates);
    });
}

// The first two accounts of BUC in its order.
QStringList accounts(dbf::TableSet& set)
{
    QStringList out;
    dbf::Cursor& buc = set.cursor(u"BUC");
    for (buc.top(); !buc.eof() && out.size() < 2; buc.skip())
        out << buc.value(u"UCET").text();
    return out;
}

taxform::Actions actions()
{
    taxform::Actions a;
    for (const char* name : {"dan_21", "dan_21z", "kind", "defaultmonths", "dan_a", "dan_b", "dan_c", "osvob_a",
                             "osvob_b", "osvob_c", "d28a_31", "d28b_31", "d28c_31", "doplatek", "d30c"})
        addLine(a, name);
    addLine(a, "enginerate", true);
    addLine(a, "axlerate", true);
    a.add(QStringLiteral("fill_1a"), [](RuleContext& c, const QString&) {
        const TableSetRecord sys(tablesOf(c), QStringLiteral("SYS"));
        return fillPage1a(c.record, sys, false);
    });
    a.add(QStringLiteral("fill_1b"), [](RuleContext& c, const QString&) {
        dbf::TableSet& set = tablesOf(c);
        const TableSetRecord sys(set, QStringLiteral("SYS"));
        return fillPage1b(c.record, sys, accounts(set), false);
    });
    a.add(QStringLiteral("fill_2b"), [](RuleContext& c, const QString&) {
        const std::vector<MemoryRecord> copies = readSheets(tablesOf(c).cursor(QString::fromLatin1(SheetsAlias)));
        fillSettlement(c.record, sheetsOf(copies), false);
        return Messages{};
    });
    a.add(QStringLiteral("fill_2c"), [](RuleContext& c, const QString&) {
        fillPage2c(c.record, c.today, false);
        return Messages{};
    });
    // Before a sheet is added: the first sheet with a blank plate refuses it
    // and becomes the current sheet.
    a.add(QStringLiteral("pridat"), [](RuleContext& c, const QString&) {
        dbf::Cursor& sheets = tablesOf(c).cursor(QString::fromLatin1(SheetsAlias));
        const std::vector<MemoryRecord> copies = readSheets(sheets);
        const int blank = firstSheetWithBlankPlate(sheetsOf(copies));
        if (blank < 0)
            return Messages{};
        sheets.top();
        sheets.skip(blank);
        return Messages{blankPlateMessage()};
    });
    return a;
}

}  // namespace

const taxform::Form& form()
{
    static const taxform::Form f = taxform::loadForm(QStringLiteral("dansil"), actions(), initDansilResource);
    return f;
}

}  // namespace veld::core::dansil
