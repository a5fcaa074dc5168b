#include "dansil.h"

#include "core/dansil/dsldp1.h"
#include "core/dansil/form.h"
#include "core/dansil/rates.h"
#include "core/dansil/register.h"
#include "core/dansil/sheet.h"
#include "core/recordaccess.h"
#include "dbf/field.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/errorhandler.h"
#include "ui/filing/savexml.h"
#include "ui/framework/appcontext.h"
#include "ui/shell/formregistry.h"
#include "ui/utility.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace veld::ui::forms {

namespace {

namespace ds = core::dansil;

QString programFolder()
{
    const Application* app = Application::instance();
    return app ? app->programFolder() : QDir::currentPath();
}

QString dataFolder()
{
    const Application* app = Application::instance();
    return app ? app->dataPath() : QDir::currentPath();
}

// The folder of the form's work tables, removed when the form closes (after
// its set of open tables).
class WorkFolder : public QObject {
public:
    explicit WorkFolder(QObject* parent) : QObject(parent) {}
    QTemporaryDir dir;
};

// The vehicle register of the plate pickers: a work table ordered by plate.
void openRegister(TaxForm& form)
{
    auto* work = new WorkFolder(&form);
    // A vehicle table that cannot be read is said; the other's vehicles stay listed.
    const ds::VehicleRegister reg = ds::readRegister(dataFolder(), dbf::Collation::Czech, [&form](const dbf::Error& e) {
        guard(form, ErrorContext(form.name() + QStringLiteral(".Init"), QStringLiteral("USE AUTO, FAUTO")),
              [&] { throw e; });
    });
    const QString path = work->dir.filePath(QStringLiteral("XAUTO.DBF"));
    {
        auto table = dbf::Table::create(path, {dbf::FieldDef::character("SPZ", 10), dbf::FieldDef::character("TEXT", 30)});
        for (const ds::RegisterEntry& e : reg)
            table->append({{0, dbf::Value(e.spz)}, {1, dbf::Value(e.text)}});
    }
    dbf::TableSet& set = form.tables();
    set.use(path, QStringLiteral("XAUTO"));
    dbf::OrderDefinition order;
    order.name = QStringLiteral("SPZ");
    order.keyExpression = QStringLiteral("SPZ");
    set.defineOrder(u"XAUTO", order);
    set.setOrder(u"XAUTO", u"SPZ");
    set.cursor(u"XAUTO").top();
}

void opened(TaxForm& form)
{
    const QString name = form.name() + QStringLiteral(".Init");
    // The plate lists stay inside the page frame.
    form.setPageFrameProperty(QStringLiteral("Mainpageframe1"));
    guard(form, ErrorContext(name, QStringLiteral("USE AUTO, FAUTO")), [&] { openRegister(form); });
    const QString rates = programFolder() + QStringLiteral("/reportd17/");
    for (const char* t : {ds::AxleRatesTable, ds::EngineRatesTable}) {
        const QString table = QString::fromLatin1(t);
        guard(form, ErrorContext(name, QStringLiteral("USE ") + rates + table), [&] {
            form.tables().use(rates + table + QStringLiteral(".DBF"), table);
        });
    }
    dbf::TableSet& set = form.tables();
    set.select(form.mainAlias());
    guard(form, ErrorContext(name, QStringLiteral("MEMTABLE")), [&] {
        set.cursor(form.mainAlias()).top();
        core::TableSetRecord header(set, form.mainAlias());
        core::MemoryRecord none;
        if (set.isUsed(QStringLiteral("MEMTABLE"))) {
            const core::TableSetRecord memtable(set, QStringLiteral("MEMTABLE"));
            ds::openingFills(header, memtable, form.headerLocked());
        } else {
            ds::openingFills(header, none, true);
        }
    });
}

void writeDsldp1(TaxForm& form)
{
    saveXmlFile(&form, QString::fromLatin1(ds::DefaultFileName),
                [&form](const QString& path) { ds::writeFile(form.tables(), path); });
    form.redraw();
    if (auto* close = form.findChild<QWidget*>(QStringLiteral("Mainbtnclose_modal1")))
        close->setFocus(Qt::OtherFocusReason);
}

void openCalculatorSheet(TaxForm&)
{
    // The sheet is the program's own file beside it, as safe to hand over as
    // one it has written.
    const QString sheet = programFolder() + QStringLiteral("/reportd17/") + QString::fromLatin1(CalculatorSheet);
    if (QFileInfo::exists(sheet))
        registerWrittenFile(sheet);
    StartWWW(sheet);
}

}  // namespace

TaxFormSettings dansilSettings()
{
    TaxFormSettings s;
    s.name = QStringLiteral("DANSIL");
    s.caption = QStringLiteral("Silniční daň");
    s.formTables = {QStringLiteral("17SILDAN")};
    s.sideTables = {
        {QStringLiteral("MEMTABLE"), QString()},
        {QStringLiteral("SYS"), QString()},
        {QStringLiteral("BUC"), QStringLiteral("UCET")},
    };
    s.instructionTable = QStringLiteral("POUCSIL");
    s.printCode = QStringLiteral("DANSIL");
    s.filing = true;
    s.writeFiling = writeDsldp1;
    s.form = &core::dansil::form();
    s.opened = opened;
    const QString sheetTip = QStringLiteral("Výpočet procentní sazby odpovídající nároku na snížení daně dle data "
                                            "první registrace silničních vozidel...");
    s.tools = {{QStringLiteral("Mainbutton3"), QStringLiteral("Výpočet slevy"), sheetTip, QStringLiteral("xls.bmp"),
                QString(), openCalculatorSheet, 3}};
    return s;
}

TaxForm* newDansilForm(QWidget* parent)
{
    return new TaxForm(dansilSettings(), parent);
}

void registerDansilForm()
{
    shell::FormRegistry::instance().add(QStringLiteral("dansil"), [] { return newDansilForm(); });
}

}  // namespace veld::ui::forms
