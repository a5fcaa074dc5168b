/*
 * Shows a table as a modal pick list and reports whether the user confirmed it. One kind works on
 * the table selected in the caller's set, the other opens a table itself from options; both run
 * build, showTable and noteTable in that order. noteTable records the filter and order that
 * destroyForm puts back, so whatever the user searches or sorts meanwhile stays temporary, apart
 * from the order of tables outside the data folder. openRecList chooses between the two kinds for
 * the table a form has selected.
 */
#include "mainformlistbox.h"

#include "appcontext.h"
#include "mainbuttons.h"
#include "maingrid.h"

#include "dbf/pathcase.h"
#include "dbf/recno.h"
#include "dbf/tableset.h"
#include "ui/opentable.h"
#include "ui/utility.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace veld::ui {

namespace {

// A column list names a column when the column's field occurs anywhere in it.
bool listed(const QString& list, const QString& field)
{
    // The list "KODZAK,NAZEV" therefore names KOD as well as KODZAK. An empty list names nothing.
    return !list.isEmpty() && list.contains(field, Qt::CaseInsensitive);
}

QString dataFolder()
{
    Application* app = Application::instance();
    return app ? app->dataPath() : QString();
}

bool isDataFolderTable(const QString& alias)
{
    // Without the application object the folder is empty and no table counts as one of the data
    // folder.
    const QString folder = dataFolder();
    return !folder.isEmpty() && !dbf::findFileNoCase(folder, alias + QStringLiteral(".DBF")).isEmpty();
}

// An alias not in use in the set, from the file's name.
QString freeAlias(dbf::TableSet& set, const QString& path)
{
    const QString base = QFileInfo(path).completeBaseName().toUpper();
    QString alias = base;
    // The suffix is added to the base name each time, so suffixes do not pile up: with ZAKAZNIK
    // and ZAKAZNIK_1 in use the result is ZAKAZNIK_2.
    for (int n = 1; set.isUsed(alias); ++n)
        alias = base + u'_' + QString::number(n);
    return alias;
}

}  // namespace

// The list works directly on the caller's set and shows whatever table is selected there. The
// result may be null; otherwise it is written through the pointer and must outlive the list.
MainFormListBox::MainFormListBox(QWidget* owner, dbf::TableSet& set, const QString& caption,
                                 const QString& windowName, PickResult* result, const QString& columnsToDrop)
    : MainFormModal(owner, &set)
{
    build(caption, windowName, result);
    showTable({}, columnsToDrop);
    noteTable();
}

// Leaves the form bare: the derived constructor must call build, showTable and noteTable itself,
// once its table is open.
MainFormListBox::MainFormListBox(PrivateTag, QWidget* owner) : MainFormModal(owner, nullptr) {}

void MainFormListBox::build(const QString& caption, const QString& windowName, PickResult* result)
{
    m_result = result;
    setCaption(caption);
    setName(windowName);
    setMinMaxButtons(true);
    setGridProperty(QStringLiteral("MainGridList1"));
    setGridPropertyChild({});
    setGridPropertyEdit({});
    setGridEditButton({});
    setPageFrameProperty({});
    setCtoolbar(QStringLiteral("maintoolbar"));

    m_grid = new MainGridList(this);
    m_grid->setObjectName(QStringLiteral("Maingridlist1"));
    m_search = new MainBtnSearch(this);
    m_search->setObjectName(QStringLiteral("Mainbtnsearch1"));
    auto* print = new MainBtnPrint(this);
    print->setObjectName(QStringLiteral("Mainbtnprint1"));
    m_ok = new MainBtnOk(this);
    m_ok->setObjectName(QStringLiteral("Mainbtnok1"));
    m_ok->setClick([this] { ok(); });
    auto* cancel = new MainBtnCancel(this);
    cancel->setObjectName(QStringLiteral("Mainbtncancel1"));

    auto* buttons = new QHBoxLayout;
    // setFileAccess finds the row by this name, so the two must stay the same.
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->addWidget(m_search);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(760, 480);
}

// An empty keepColumns keeps all fields, and dropColumns wins over it: of KOD, NAZEV and CENA,
// keeping "KOD,CENA" and dropping "CENA" leaves KOD. With no table selected the grid stays without
// a source.
void MainFormListBox::showTable(const QString& keepColumns, const QString& dropColumns)
{
    const QString alias = tables().selectedAlias();
    if (alias.isEmpty())
        return;
    std::vector<CursorTableModel::Column> columns;
    for (const dbf::FieldDef& f : tables().cursor(alias).table().fields()) {
        if (!keepColumns.isEmpty() && !listed(keepColumns, f.name))
            continue;
        if (listed(dropColumns, f.name))
            continue;
        columns.push_back({f.name, {}});
    }
    m_grid->setSource(tables(), alias, columns);
}

void MainFormListBox::noteTable()
{
    // An empty alias tells destroyForm that there is nothing to restore.
    m_oldAlias = tables().selectedAlias();
    if (m_oldAlias.isEmpty())
        return;
    m_oldFilter = FilterState::of(tables(), m_oldAlias);
    m_oldOrder = tables().orderName(m_oldAlias);
}

void MainFormListBox::setFileAccess(const PickListFileAccess& access)
{
    // A second call changes nothing, so the three buttons are added once at most.
    if (!access || m_dalsi)
        return;
    m_access = access;
    m_dalsi = new MainButton(this);
    m_dalsi->setObjectName(QStringLiteral("cmdDalsi"));
    m_dalsi->look(QStringLiteral("Další"), QStringLiteral("open.bmp"), QStringLiteral("Otevření dalšího souboru"));
    m_dalsi->setClick([this] { openFurtherTable(); });
    m_prikaz = new MainButton(this);
    m_prikaz->setObjectName(QStringLiteral("cmdPrikaz"));
    m_prikaz->look(QStringLiteral("Příkaz"), QStringLiteral("memo1.bmp"),
                   QStringLiteral("Spuštění okna s příkazovou řádkou"));
    m_prikaz->setClick([this] {
        if (m_access.commandWindow)
            m_access.commandWindow();
        // The commands may have changed the records, so the rows are read again even though the
        // list itself did nothing.
        m_grid->refreshRows();
    });
    m_novy = new MainButton(this);
    m_novy->setObjectName(QStringLiteral("cmdNovy"));
    m_novy->look(QStringLiteral("Nový"), QStringLiteral("add.bmp"), QStringLiteral("Přidá do tabulky nový záznam"));
    m_novy->setClick([this] { appendBlank(); });
    auto* row = findChild<QHBoxLayout*>(QStringLiteral("buttons"));
    // Position 2 is just after the search and print rows. Inserting there pushes the earlier
    // buttons right, so they end up as Nový, Příkaz, Další.
    for (MainButton* b : {m_dalsi, m_prikaz, m_novy})
        row->insertWidget(2, b);
}

void MainFormListBox::init(const QVariant& parameter)
{
    MainFormModal::init(parameter);
    m_grid->setFocus();
}

bool MainFormListBox::keyPreview(QKeyEvent* event)
{
    // Shift is ignored as well, so Shift with Enter picks just like Enter alone.
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event->key();
    if (mods == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Enter confirms only from the grid, and not in a list opened by openFurtherTable, where
        // m_yesFile is set. Otherwise the key is left to the widget that has the focus.
        if (QApplication::focusWidget() != m_grid || m_yesFile)
            return false;
        m_ok->click();
        return true;
    }
    // Escape closes without touching the result, so pubReturn keeps the value the caller gave it.
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        release();
        return true;
    }
    // The list's own keys; they never disable the search buttons themselves.
    return searchKey(event);
}

void MainFormListBox::searchVyber()
{
    MainFormModal::searchVyber();
    // If the grid shows another alias after the base class has done its work, it is put back on
    // the table noted at opening.
    if (!m_oldAlias.isEmpty() && m_grid->alias().compare(m_oldAlias, Qt::CaseInsensitive) != 0)
        m_grid->setSource(tables(), m_oldAlias);
    m_grid->refreshRows();
}

void MainFormListBox::ok()
{
    if (m_result)
        m_result->pubReturn = true;
    release();
}

// The table may have been closed while the list was open, hence the isUsed check.
void MainFormListBox::destroyForm()
{
    if (!m_oldAlias.isEmpty() && tables().isUsed(m_oldAlias)) {
        dbf::TableSet& set = tables();
        set.select(m_oldAlias);
        dbf::Cursor& c = set.cursor(m_oldAlias);
        // The position is taken before filter and order are restored, since either can move the
        // pointer. The end is expressed as one past the last record: 120 records give 121.
        const qint64 recno = c.eof() ? qint64(c.table().recordCount()) + 1 : qint64(c.recno());
        m_oldFilter.restore(set, m_oldAlias);
        // A table from elsewhere keeps the order the user chose, and so does one that had no order
        // at opening.
        if (!m_oldOrder.isEmpty() && isDataFolderTable(m_oldAlias))
            set.setOrder(m_oldAlias, m_oldOrder);
        dbf::V_RECNO(set, recno, m_oldAlias);
    }
    MainFormModal::destroyForm();
}

void MainFormListBox::openFurtherTable()
{
    if (!m_access)
        return;
    const QString path = m_access.chooseTable(this);
    if (path.isEmpty())
        return;
    // A free alias lets the same file be opened a second time in this set. The new list shows the
    // selected table, so it relies on use having selected the one just opened.
    const QString alias = freeAlias(tables(), path);
    tables().use(path, alias);
    auto* further = new MainFormListBox(this, tables(), alias, alias + QStringLiteral("_FILE"));
    // The access is passed on so that the further list can open tables in its turn. Both settings
    // must be in place before exec, which runs the list.
    further->setFileAccess(m_access);
    further->m_yesFile = true;
    further->exec();
}

void MainFormListBox::appendBlank()
{
    const QString alias = tables().selectedAlias();
    if (alias.isEmpty())
        return;
    dbf::Cursor& c = tables().cursor(alias);
    // append returns the number of the new record, and the pointer goes there so that the
    // refreshed grid stands on it.
    c.goTo(c.table().append());
    m_grid->refreshRows();
    m_grid->setFocus();
}

// ---- the private list

MainFormListBoxPrivate::MainFormListBoxPrivate(QWidget* owner, const QString& caption, const QString& windowName,
                                               const Options& options, PickResult* result)
    : MainFormListBox(PrivateTag{}, owner)
{
    // The order of steps matters: prepare gets the open table before the filter is set, and the
    // record is looked up after the filter, so that a hidden one is noticed. noteTable comes last,
    // which makes the given filter part of the state that destroyForm restores.
    build(caption, windowName, result);
    if (!options.alias.isEmpty()) {
        if (!OpenTable(tables(), options.alias, options.tag, options.folder)) {
            // Without the application object: straight from the folder given.
            const QString path = dbf::findFileNoCase(options.folder, options.alias + QStringLiteral(".DBF"));
            tables().use(path.isEmpty() ? options.alias : path, options.alias);
            if (!options.tag.isEmpty())
                tables().setOrder(options.alias, options.tag);
        }
        tables().select(options.alias);
        if (options.prepare)
            options.prepare(tables());
        if (!options.filter.isEmpty())
            tables().setFilter(options.alias, options.filter);
        dbf::Cursor& c = tables().cursor(options.alias);
        // Record 0, or one that cannot be reached, means starting on the first record.
        if (options.recno == 0 || !dbf::V_RECNO(tables(), qint64(options.recno), options.alias))
            c.top();
        showTable(options.keepColumns, options.dropColumns);
    }
    m_onOk = options.onOk;
    noteTable();
}

// The record number and the callback are dealt with while the table is still open, because the
// base ok releases the form. At the end of the table the number returned is 0.
void MainFormListBoxPrivate::ok()
{
    if (dbf::Cursor* c = tables().selected()) {
        if (result())
            result()->recnoReturn = c->eof() ? 0 : c->recno();
        if (m_onOk)
            m_onOk(*c);
    }
    MainFormListBox::ok();
}

// ---- RecList

void openRecList(MainForm& form, const PickListFileAccess& access)
{
    dbf::TableSet& set = form.tables();
    const QString alias = set.selectedAlias();
    if (alias.isEmpty())
        return;
    form.setLogNoActivate(true);
    const QString windowName = alias + QStringLiteral("_FILE");
    MainFormListBox* list = nullptr;
    // A data folder table is opened anew with the same tag and record, so browsing does not move
    // the form's own pointer. Any other table is shown through the form's set.
    if (isDataFolderTable(alias)) {
        MainFormListBoxPrivate::Options options;
        options.alias = alias;
        options.tag = set.orderName(alias);
        dbf::Cursor& c = set.cursor(alias);
        options.recno = c.eof() ? 0 : c.recno();
        list = new MainFormListBoxPrivate(&form, alias, windowName, options, nullptr);
    } else {
        list = new MainFormListBox(&form, set, alias, windowName);
    }
    list->setFileAccess(access);
    list->exec();
}

void MainForm::recList() { openRecList(*this); }

}  // namespace veld::ui
