/*
 * Runs a modal dialog that lists, prints, previews and edits the print layouts of one table in the
 * caller's table set. The constructor records the caller's alias and position, opens the layout
 * table if needed and builds the store and the controls; init then builds the field choices that
 * the later steps read. For output, the highlighted layout is applied to the choices, turned into
 * columns and given to the report as two variables and one procedure. Adding and editing lend the
 * same choices and store to the editor and reread the list afterwards. Closing puts the caller's
 * table back where it stood.
 */
#include "printlayouts.h"

#include "printlayouteditor.h"

#include "core/report/layoutfile.h"
#include "core/report/tablerows.h"
#include "core/userprint/printlines.h"
#include "dbf/tableset.h"
#include "ui/framework/appcontext.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainlabels.h"
#include "ui/msgbox.h"
#include "ui/opentable.h"
#include "ui/report/prevmax.h"
#include "ui/report/reportoutput.h"
#include "ui/utility.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace veld::ui {

namespace rep = core::report;
namespace up = core::userprint;

namespace {

const QString LayoutTable = QString::fromLatin1(up::LayoutTable);

// Empty when no Application exists, and the caller's file test then looks relative to the current
// folder. An absolute dataDir() is returned unchanged, because QDir::filePath prefixes only
// relative names.
QString dataFolder()
{
    const Application* app = Application::instance();
    return app ? QDir(app->programFolder()).filePath(app->dataDir()) : QString();
}

}  // namespace

void RecPrintLayouts(MainForm& caller)
{
    dbf::TableSet& set = caller.tables();
    if (set.selectedAlias().isEmpty())
        return;
    // A layout table already open in the set needs no file test. V_FILE ignores case, so a
    // lower-case file name on disk passes too.
    if (!set.isUsed(LayoutTable) && !V_FILE(QDir(dataFolder()).filePath(LayoutTable + QStringLiteral(".DBF")))) {
        MsgBoxOK(QStringLiteral("V datové složce chybí tabulka tiskových sestav SESTAVY, sestavy nelze použít..."),
                 QStringLiteral("TISKOVÉ SESTAVY"));
        return;
    }
    MainFormPrint* form = nullptr;
    if (!guard(ErrorContext(QStringLiteral("Load")), [&] { form = new MainFormPrint(caller); }))
        return;
    form->exec();
}

MainFormPrint::MainFormPrint(MainForm& caller) : MainFormModal(&caller, &caller.tables())
{
    setName(QStringLiteral("mainformprint"));
    setCaption(QStringLiteral("Tiskové sestavy"));
    dbf::TableSet& set = tables();
    m_oldAlias = set.selectedAlias();
    // The position is read before any other table is opened. End of file is kept apart from the
    // record number, because past the last record there is no record for goTo to return to.
    if (dbf::Cursor* c = set.selected()) {
        m_oldRec = c->recno();
        m_oldEof = c->eof();
    }
    // The flag is set only when this form opens the table, so destroyForm leaves open a layout
    // table that the caller was already using.
    if (!set.isUsed(LayoutTable)) {
        OpenTable(set, LayoutTable, QString::fromLatin1(up::LayoutOrder));
        m_openedLayouts = true;
    }
    set.select(m_oldAlias);
    m_store = std::make_unique<up::LayoutStore>(set, m_oldAlias);

    auto* layout = new QGridLayout(this);
    m_list = new MainListBox(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setToolTip(QStringLiteral("Seznam definovaných tiskových sestav"));
    m_print = new MainBtnPrintModal(this);
    m_print->setObjectName(QStringLiteral("Mainbtnprint_modal1"));
    m_print->setMainPrint([this](bool print) { mainPrint(print); });
    m_grid = new MainBtnGrid(this);
    m_grid->button(QStringLiteral("cmdAdd"))->setToolTip(QStringLiteral("Přidá novou definici sestavy"));
    m_grid->button(QStringLiteral("cmdDelete"))->setToolTip(QStringLiteral("Odstraní definici sestavy"));
    auto* heading = new MainLabel(QStringLiteral("Orientace papíru "), this);
    m_orientation = new MainOptionGroup(this, 2);
    m_orientation->setObjectName(QStringLiteral("Mainoptiongroup1"));
    m_orientation->button(0)->setText(QStringLiteral("Na &výšku"));
    m_orientation->button(1)->setText(QStringLiteral("&Na šířku"));
    // Group values count from 1 while button() counts from 0: value 1 is the portrait button 0,
    // and value 2 makes layoutFile look for R_PRINTS.
    m_orientation->setValue(1);
    m_edit = new MainButton(this);
    m_edit->setObjectName(QStringLiteral("btnEdit"));
    m_edit->look(QStringLiteral("Editovat"), QStringLiteral("edit.bmp"), QStringLiteral("Edituje definici sestavy"));
    m_edit->setClick([this] { editLayout(); });
    auto* close = new MainBtnCloseModal(this);
    close->setObjectName(QStringLiteral("Mainbtnclose_modal1"));

    layout->addWidget(m_list, 0, 0, 4, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(m_print);
    side->addWidget(m_grid);
    side->addWidget(heading);
    side->addWidget(m_orientation);
    side->addWidget(m_edit);
    side->addStretch();
    side->addWidget(close);
    layout->addLayout(side, 0, 1, 4, 1);
    resize(460, 300);
    readList();
}

void MainFormPrint::init(const QVariant& parameter)
{
    // None of the form base's opening: no remembered place, no "Okno" entry.
    Q_UNUSED(parameter);
    // The choices come from the fields of the caller's table, not of the layout table. They have
    // to exist before lProstr, runOptions or the editor use them.
    m_choices = up::FieldChoices(tables().cursor(m_oldAlias).table().fields());
    refreshState();
}

// Refills the list from the store and keeps the highlight where it can. An empty keep stands for
// the row highlighted now, so that name is read before clear() drops it. A name that is gone, as
// after a delete, moves the highlight to row 0; an empty list gets none.
void MainFormPrint::readList(const QString& keep)
{
    const QString current = keep.isEmpty() ? chosenName() : keep;
    m_names = m_store->names();
    m_list->clear();
    m_list->addItems(m_names);
    const qsizetype at = m_names.indexOf(current);
    if (!m_names.isEmpty())
        m_list->setCurrentRow(at >= 0 ? int(at) : 0);
}

QString MainFormPrint::chosenName() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item ? item->text() : QString();
}

// Judges by m_names and not by the store, so it has to run after readList to show the current
// state.
void MainFormPrint::refreshState()
{
    const bool any = !m_names.isEmpty();
    m_print->button(QStringLiteral("cmdPrint"))->setEnabled(any);
    m_print->button(QStringLiteral("cmdPreview"))->setEnabled(any);
    m_grid->button(QStringLiteral("cmdDelete"))->setEnabled(any);
    m_grid->button(QStringLiteral("cmdAdd"))->setEnabled(true);
    m_edit->setEnabled(any);
}

void MainFormPrint::lProstr()
{
    m_choices.apply(m_store->load(chosenName()));
}

rep::RunOptions MainFormPrint::runOptions()
{
    // A local copy: widening the columns for the totals affects this run and leaves m_choices as
    // it was.
    std::vector<up::PrintColumn> columns = m_choices.columns();
    dbf::TableSet& set = tables();
    set.select(m_oldAlias);
    dbf::Cursor& c = set.cursor(m_oldAlias);
    QHash<QString, dbf::Decimal> sums;
    bool summed = false;
    for (const up::PrintColumn& col : columns)
        summed = summed || col.summed();
    if (summed) {
        // One pass over the caller's table adds up the summed columns under upper-case field
        // names. Nulls are skipped, so 10, null and 5 give 15, and a column of nulls gets no entry
        // at all.
        for (c.top(); !c.eof(); c.skip()) {
            for (const up::PrintColumn& col : columns) {
                if (!col.summed())
                    continue;
                const dbf::Value v = c.value(col.field);
                if (!v.isNull())
                    sums[col.field.toUpper()] += v.number();
            }
        }
        c.top();
        // Widening has to come before the title, sum and detail lines are built, so that all three
        // work from the same columns.
        up::widenForSums(columns, sums);
    }
    rep::RunOptions options;
    options.variables.insert(QStringLiteral("L_TNADPIS"), dbf::Value(up::titleLine(columns)));
    options.variables.insert(QStringLiteral("L_SUMA"), dbf::Value(up::sumLine(columns, sums)));
    // The lambda keeps its own copy of the columns, since the report calls it after this function
    // has returned.
    options.procedures.insert(QStringLiteral("P_TRADEK"), [columns](const dbf::EvalContext& record) {
        return dbf::Value(up::detailLine(columns, record));
    });
    return options;
}

QString MainFormPrint::layoutFile() const
{
    const QString name = m_orientation->value() == 2 ? QStringLiteral("R_PRINTS") : QStringLiteral("R_PRINT");
    // A layout file in the data folder wins over the one in the report folder. When neither is
    // found the result is empty, which mainPrint reports.
    const QString inData = rep::layoutPath(m_print->dataPath(), name);
    return !inData.isEmpty() ? inData : rep::layoutPath(m_print->reportPath(), name);
}

void MainFormPrint::mainPrint(bool print)
{
    // The marks have to be loaded first, because runOptions builds the columns from m_choices.
    lProstr();
    const rep::RunOptions options = runOptions();
    dbf::TableSet& set = tables();
    set.select(m_oldAlias);
    const QString file = layoutFile();
    if (file.isEmpty()) {
        MsgBoxOK(QStringLiteral("Tisková sestava R_PRINT nebyla nalezena..."), QStringLiteral("TISKOVÉ SESTAVY"));
        return;
    }
    if (print)
        service<report::ReportOutput>().print(rep::runReport(set, file, options));
    else
        PREVMAX(set, file, options);
    // Leaves the table on its first record after the run; the caller's own record comes back only
    // in destroyForm.
    set.cursor(m_oldAlias).top();
}

void MainFormPrint::openEditor(bool isEdit)
{
    auto* editor = new MainFormPrintNew(*this, m_choices, *m_store, isEdit);
    if (isEdit)
        editor->setLayoutName(chosenName());
    QString stored;
    // The name is copied when the editor signals its release, so nothing after exec() has to touch
    // the editor. Capturing the local by reference works because exec() runs within this function.
    connect(editor, &MainForm::released, this, [&stored, editor] { stored = editor->layoutName(); });
    editor->exec();
    tables().select(m_oldAlias);
    // A name that was typed but not stored fails exists(), and the empty argument then keeps the
    // former highlight.
    readList(m_store->exists(stored) ? stored : QString());
    refreshState();
}

void MainFormPrint::gridAdd()
{
    openEditor(false);
}

void MainFormPrint::editLayout()
{
    if (chosenName().isEmpty())
        return;
    m_choices.clear();
    lProstr();
    openEditor(true);
}

void MainFormPrint::gridDelete()
{
    const QString name = chosenName();
    // The question appears only for a layout still in the store. The list is reread whatever the
    // answer, so a layout that has vanished meanwhile leaves the list too.
    if (!name.isEmpty() && m_store->exists(name) &&
        MsgBoxNo(QStringLiteral("Opravdu zrušit sestavu ") + name.trimmed() + QStringLiteral("..."),
                 QStringLiteral("RUŠENÍ SESTAVY")))
        m_store->remove(name);
    readList();
    refreshState();
}

void MainFormPrint::destroyForm()
{
    // None of the form base's closing; the caller's table goes back to its record.
    dbf::TableSet& set = tables();
    if (m_openedLayouts && set.isUsed(LayoutTable))
        set.close(LayoutTable);
    if (set.isUsed(m_oldAlias)) {
        set.select(m_oldAlias);
        dbf::Cursor& c = set.cursor(m_oldAlias);
        // Past the end is reached by going to the last record and skipping once: with 5 records,
        // bottom() stands on 5 and skip() moves beyond it.
        if (m_oldEof) {
            c.bottom();
            c.skip();
        } else {
            c.goTo(m_oldRec);
        }
    }
}

}  // namespace veld::ui
