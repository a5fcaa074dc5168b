#include "rebuildform.h"

#include "application.h"
#include "installation.h"
#include "rebuild.h"

#include "core/schema/veld2017.h"
#include "dbf/cdx.h"
#include "dbf/container.h"
#include "dbf/idx.h"
#include "dbf/maintenance.h"
#include "dbf/pathcase.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/errorhandler.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/msgbox.h"
#include "ui/notice.h"
#include "ui/utility.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace veld::ui::shell {

namespace {

// A key pressed while the tables are worked through stops the loop after the
// current table; the key itself does nothing else.
class KeyWatch : public QObject {
public:
    KeyWatch() { qApp->installEventFilter(this); }
    ~KeyWatch() override { qApp->removeEventFilter(this); }
    bool pressed()
    {
        QCoreApplication::processEvents();
        return m_pressed;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        m_pressed = true;
        return true;
    }

private:
    bool m_pressed = false;
};

// A table that fails for another reason than being in use goes to the error
// handler, and the run goes on with the next one.
dbf::MaintenanceHooks maintenanceHooks(KeyWatch& keys, const QString& method)
{
    dbf::MaintenanceHooks hooks;
    hooks.stopRequested = [&keys] { return keys.pressed(); };
    hooks.failed = [method](const QString& table, const dbf::Error& error) {
        guard(ErrorContext(method, table), [&] { throw error; });
    };
    return hooks;
}

// The sort files of the lists (ALIAS.IDX, or ALIAS1..ALIAS5.IDX while another
// program held the first) are the only index files this program writes:
// each is sorted anew from its table. One line per file for the report.
QStringList rebuildSortFiles(const QString& dataFolder)
{
    QStringList lines;
    const QDir folder(dataFolder);
    const QStringList files =
        folder.entryList({QStringLiteral("*.idx")}, QDir::Files | QDir::CaseSensitive | QDir::Hidden, QDir::Name) +
        folder.entryList({QStringLiteral("*.IDX")}, QDir::Files | QDir::CaseSensitive | QDir::Hidden, QDir::Name);
    for (const QString& file : files) {
        const QString path = folder.filePath(file);
        const QString base = QFileInfo(file).completeBaseName().toUpper();
        QString table = dbf::findFileNoCase(dataFolder, base + QStringLiteral(".DBF"));
        QString alias = base;
        if (table.isEmpty() && base.size() > 1 && base.back() >= u'1' && base.back() <= u'5') {
            alias = base.left(base.size() - 1);
            table = dbf::findFileNoCase(dataFolder, alias + QStringLiteral(".DBF"));
        }
        const QString name = base + QStringLiteral(".IDX");
        if (table.isEmpty()) {
            lines << QStringLiteral("%1: tabulka %2.DBF k němu chybí, nebyl přestaven.").arg(name, alias);
            continue;
        }
        try {
            const QString field = dbf::readIdxDefinition(path).keyExpression.trimmed();
            dbf::TableSet set;
            set.use(table, alias);
            if (set.cursor(alias).table().fieldIndex(field) < 0)
                throw dbf::Error(dbf::ErrorKind::NoSuchField,
                                 QStringLiteral("klíč %1 není položka tabulky %2").arg(field, alias));
            dbf::sortIntoIdx(set, alias, field, path);
            lines << QStringLiteral("%1: třídění tabulky %2 podle %3 přestaveno.").arg(name, alias, field);
        } catch (const dbf::Error& e) {
            lines << QStringLiteral("%1: nebyl přestaven, %2").arg(name, e.message());
        }
    }
    return lines;
}

QStringList upper(const QStringList& names)
{
    QStringList list;
    for (const QString& n : names)
        list << n.toUpper();
    return list;
}

MainCheckBox* option(QWidget* parent, const char* name, const QString& caption, const QString& tip)
{
    auto* box = new MainCheckBox(parent);
    box->setText(caption);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(tip);
    box->setStatusTip(tip);
    return box;
}

void reportSkipped(const QString& title, const QStringList& names, const QString& tooMany, const QString& done)
{
    if (names.isEmpty()) {
        if (!done.isEmpty())
            showStatus(done);
        return;
    }
    const QString text = skippedTablesText(title, names);
    if (text.isEmpty())
        showStatus(tooMany);
    else
        showStatusAndWait(text);
}

void showReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDialog window(QApplication::activeWindow());
    window.setObjectName(QStringLiteral("valdbc"));
    window.setWindowTitle(ValidationReport);
    auto* text = new QPlainTextEdit(QString::fromUtf8(file.readAll()), &window);
    text->setReadOnly(true);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(text);
    window.resize(640, 480);
    window.exec();
}

}  // namespace

QString skippedTablesText(const QString& title, const QStringList& names)
{
    QString text = title;
    for (const QString& name : names)
        text += QLatin1Char('\n') + name;
    text += QStringLiteral("\nStiskněte jakoukoli klávesu...");
    return text.size() < 250 ? text : QString();
}

RebuildForm::RebuildForm(const QString& dataFolder, const QString& programFolder)
    : m_dataFolder(dataFolder), m_programFolder(programFolder)
{
    setName(QStringLiteral("rebuildform"));
    setCaption(QStringLiteral("Servis tabulek a databáze"));
    setBorderStyle(BorderStyle::FixedDialog);
    chkValidate = option(this, "chkValidate", QStringLiteral("Ověřit &databázi"),
                         QStringLiteral("Ověří platnost hlavní databáze"));
    chkRebuild = option(this, "chkRebuild", QStringLiteral("Znovu &sestavit indexy"),
                        QStringLiteral("Obnoví poškozené indexy"));
    chkPack = option(this, "chkPack", QStringLiteral("&Pakovat tabulky"),
                     QStringLiteral("Odstraní zrušené záznamy z tabulek"));
    chkRestrukt = option(this, "chkRestrukt", QStringLiteral("&Aktualizace tabulek"),
                         QStringLiteral("Aktualizuje datové struktury souborů"));
    chkEmptyTable = option(this, "chkEmptyTable", QStringLiteral("&Vyprázdnit tabulky"),
                           QStringLiteral("Vyprázdní nebo založí nové tabulky"));
    chkEmptyTable->setEnabled(false);
    cmdOK = new MainButton(this);
    cmdOK->setText(QStringLiteral("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setDefaultRole(true);
    cmdOK->setEnabled(false);
    cmdCancel = new MainButton(this);
    cmdCancel->setText(QStringLiteral("Storno"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setCancelRole(true);

    auto* layout = new QVBoxLayout(this);
    for (MainCheckBox* box : {chkValidate, chkRebuild, chkPack, chkRestrukt, chkEmptyTable}) {
        layout->addWidget(box);
        connect(box, &MainCheckBox::toggled, this, &RebuildForm::updateOk);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    cmdOK->setClick([this] { ok(); });
    cmdCancel->setClick([this] { release(); });
}

void RebuildForm::init(const QVariant& parameter)
{
    // No window position and no "Okno" bar: the framework's form start does not run.
    const QVariantList flags = parameter.toList();
    const bool automatic = flags.value(0).toBool();
    const bool reindex = flags.value(1).toBool();
    const bool pack = flags.value(2).toBool();
    if (automatic || reindex || pack)
        runHidden(automatic, reindex, pack);
}

void RebuildForm::runHidden(bool automatic, bool reindex, bool pack)
{
    if (reindex) {
        Reindex = true;
        if (hasContainer(m_dataFolder))
            chkRebuild->setChecked(true);
    } else if (automatic) {
        Automatic = true;
        const QString own = NameAplikace(m_programFolder) + QStringLiteral(".DBC");
        if (!dbf::findFileNoCase(m_programFolder, own).isEmpty())
            chkRestrukt->setChecked(true);
        else
            chkEmptyTable->setChecked(true);
    } else if (pack) {
        PackTableNowait = true;
        if (hasContainer(m_dataFolder))
            chkPack->setChecked(true);
    }
    ok();
}

bool RebuildForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && Automatic) {
        release();
        return true;
    }
    return MainFormModal::event(event);
}

void RebuildForm::updateOk()
{
    bool any = false;
    for (MainCheckBox* box : {chkValidate, chkRebuild, chkPack, chkRestrukt, chkEmptyTable})
        any = any || box->isChecked();
    cmdOK->setEnabled(any);
}

void RebuildForm::ok()
{
    if (chkRestrukt->isChecked())
        rebuild(m_dataFolder);
    if (chkRebuild->isChecked())
        RebuildIndexes();
    if (chkPack->isChecked())
        PackTable();
    if (chkValidate->isChecked())
        ValidateDBC();
    if (chkEmptyTable->isChecked())
        NewTable();
    release();
}

QString RebuildForm::containerPath() const
{
    return dbf::findFileNoCase(m_dataFolder, core::schema::ContainerName + QStringLiteral(".DBC"));
}

std::unique_ptr<dbf::Container> RebuildForm::openContainer()
{
    std::unique_ptr<dbf::Container> dbc;
    guard(ErrorContext(QStringLiteral("rebuildform.opencontainer")), [&] {
        const QString path = containerPath();
        if (path.isEmpty())
            throw dbf::Error(dbf::ErrorKind::NoSuchTable,
                             QStringLiteral("Databáze %1.DBC v adresáři %2 neexistuje.")
                                 .arg(core::schema::ContainerName, m_dataFolder));
        dbc = dbf::Container::open(path, dbf::Container::NoUpdate);
    });
    return dbc;
}

void RebuildForm::RebuildIndexes()
{
    m_skipped.clear();
    // What each table came to, for a report that says what was and was not rebuilt.
    QStringList checked, failed, withoutIndex;
    bool container = false;
    if (const auto dbc = openContainer()) {
        container = true;
        KeyWatch keys;
        dbf::MaintenanceHooks hooks = maintenanceHooks(keys, QStringLiteral("rebuildform.rebuildindexes"));
        hooks.starting = [&checked](const QString& table) {
            checked << table;
            showStatus(QStringLiteral("Probíhá reindexace souboru: %1.DBF, čekejte...\nEsc - přerušení reindexace")
                           .arg(table.toUpper()));
        };
        const auto report = hooks.failed;
        hooks.failed = [&failed, report](const QString& table, const dbf::Error& error) {
            failed << QStringLiteral("%1: nebyla zkontrolována, %2").arg(table.toUpper(), error.message());
            report(table, error);
        };
        for (const dbf::ContainerTable& entry : dbc->tables()) {
            const QString name = entry.name.trimmed();
            if (!name.isEmpty() && !entry.path.isEmpty() && dbf::structuralCdxPath(entry.path).isEmpty())
                withoutIndex << name.toUpper();
        }
        dbf::reindexContainer(*dbc, m_skipped, hooks);
    }
    reportSkipped(QStringLiteral("Soubory, které nebylo možné přeindexovat :"), upper(m_skipped),
                  QStringLiteral("Nepodařilo se přeindexovat větší množství souborů."), QString());

    QStringList lines;
    for (const QString& table : checked) {
        const bool fine = std::none_of(failed.begin(), failed.end(),
                                       [&](const QString& f) { return f.startsWith(table.toUpper() + u':'); });
        if (fine)
            lines << QStringLiteral("%1: tabulka přečtena bez chyby; její index %1.CDX patří jinému programu, "
                                    "tento program ho neudržuje, nebyl přestaven.")
                         .arg(table.toUpper());
    }
    lines << failed;
    const QStringList sorts = container ? rebuildSortFiles(m_dataFolder) : QStringList();
    lines << sorts;
    if (!withoutIndex.isEmpty())
        lines << QStringLiteral("Bez indexových souborů, nebylo co sestavit: %1.").arg(withoutIndex.join(u", "));
    if (!container)
        return;
    const bool allRebuilt = checked.isEmpty() && failed.isEmpty() && std::all_of(sorts.begin(), sorts.end(), [](const QString& l) {
                                return l.contains(u"přestaveno");
                            });
    if (sorts.isEmpty() && allRebuilt) {
        showStatus(QStringLiteral("Tabulky nemají žádné indexy, které by program sestavoval, nebylo co sestavit..."));
    } else if (allRebuilt) {
        showStatus(QStringLiteral("Indexy byly sestaveny..."));
    } else {
        showStatusAndWait(QStringLiteral("Výsledek reindexace:\n") + lines.join(u'\n') +
                          QStringLiteral("\nStiskněte jakoukoli klávesu..."));
    }
}

void RebuildForm::PackTable(bool)
{
    m_skipped.clear();
    if (const auto dbc = openContainer()) {
        KeyWatch keys;
        dbf::MaintenanceHooks hooks = maintenanceHooks(keys, QStringLiteral("rebuildform.packtable"));
        hooks.starting = [](const QString& table) {
            showStatus(QStringLiteral("Pakování: %1.DBF, Esc - přerušení reindexace").arg(table.toUpper()));
        };
        dbf::packContainer(*dbc, m_skipped, hooks);
    }
    // The grid layouts of the program folder are packed also after a stop.
    if (const QString grid = dbf::findFileNoCase(m_programFolder, QStringLiteral("CGRID.DBF")); !grid.isEmpty()) {
        showStatus(QStringLiteral("Pakování: CGRID.DBF"));
        guard(ErrorContext(QStringLiteral("rebuildform.packtable"), QStringLiteral("CGRID")),
              [&] { dbf::packTable(grid); });
    }
    reportSkipped(QStringLiteral("Soubory, které nebylo možné spakovat :"), upper(m_skipped),
                  QStringLiteral("Nepodařilo se spakovat větší množství souborů."),
                  QStringLiteral("Pakování tabulek ukončeno..."));
}

void RebuildForm::ValidateDBC()
{
    const QString report = QDir(m_programFolder).filePath(ValidationReport);
    if (const QString old = dbf::findFileNoCase(m_programFolder, ValidationReport); !old.isEmpty())
        QFile::remove(old);
    if (const auto dbc = openContainer()) {
        showStatus(QStringLiteral("Probíhá ověřování ..."));
        // Records beyond a header's count are taken in first (tables in use
        // elsewhere stay as they are), and the report says what was repaired.
        // The repair changes files, so the user is shown what it will change
        // before anything is written, and may decline the whole check.
        QStringList repaired, inUse;
        dbf::MaintenanceHooks hooks;
        hooks.failed = [](const QString& table, const dbf::Error& error) {
            guard(ErrorContext(QStringLiteral("rebuildform.validatedbc"), table), [&] { throw error; });
        };
        bool declined = false;
        guard(ErrorContext(QStringLiteral("rebuildform.validatedbc")), [&] {
            dbf::MaintenanceHooks quiet;  // the repair itself reports what fails
            quiet.failed = [](const QString&, const dbf::Error&) {};
            QStringList busy;
            const QStringList pending = dbf::repairContainerCounts(*dbc, busy, quiet, dbf::CountRepairMode::DryRun);
            if (!pending.isEmpty()) {
                clearStatus();
                if (!MsgBoxYes(QStringLiteral("Před ověřením databáze budou opraveny hlavičky tabulek:\n") +
                                   pending.join(u'\n') + QStringLiteral("\nPokračovat?"),
                               QStringLiteral("OVĚŘENÍ DATABÁZE"))) {
                    declined = true;
                    return;
                }
                showStatus(QStringLiteral("Probíhá ověřování ..."));
            }
            repaired = dbf::repairContainerCounts(*dbc, inUse, hooks);
            dbc->validate(report, repaired);
        });
        clearStatus();
        if (declined)
            showStatus(QStringLiteral("Ověření databáze nebylo provedeno, tabulky zůstaly beze změny..."));
        else
            showReport(report);
    }
    QFile::remove(report);
}

void RebuildForm::NewTable()
{
    ShellApplication* app = ShellApplication::instance();
    const QVariant answer = app ? app->Login(true) : QVariant(false);
    const QString typed = answer.typeId() == QMetaType::QString ? answer.toString() : QString();
    if (!app || !passwordMatches(typed, emptyingPassword(app->programIni()))) {
        showStatus(QStringLiteral("Špatně zadané heslo..."));
        return;
    }
    auto status = [](const QString& text) { showStatus(text); };
    guard(ErrorContext(QStringLiteral("rebuildform.newtable")), [&] {
        if (hasContainer(m_dataFolder)) {
            if (MsgBoxNo(QStringLiteral("Databáze již existuje, opravdu vyprázdnit veškeré tabulky..."),
                         QStringLiteral("VYPRÁZDNĚNÍ TABULEK"))) {
                showStatus(QStringLiteral("Probíhá vyprázdnění tabulek, čekejte..."));
                core::schema::VELD2017(m_dataFolder, status);
            }
        } else {
            showStatus(QStringLiteral("Probíhá založení tabulek, čekejte..."));
            core::schema::VELD2017(m_dataFolder, status);
        }
    });
    CINK();
    clearStatus();
}

void runHiddenReindex(const QString& dataFolder, const QString& programFolder)
{
    auto* form = new RebuildForm(dataFolder, programFolder);
    form->runHidden(false, true, false);
}

void runTableService()
{
    ShellApplication* app = ShellApplication::instance();
    if (!app)
        return;
    auto* form = new RebuildForm(app->dataFolder(), app->programFolder());
    form->exec();
}

}  // namespace veld::ui::shell
