// The search and filter operations of the form base.

#include "mainform.h"

#include "appcontext.h"
#include "control.h"
#include "fieldcontrol.h"
#include "maingrid.h"
#include "maintextbox.h"
#include "searchforms.h"

#include "core/search/searchcondition.h"
#include "core/textrules.h"
#include "dbf/idx.h"
#include "dbf/pathcase.h"
#include "dbf/sharedfile.h"
#include "dbf/tableset.h"
#include "ui/errorhandler.h"
#include "ui/notice.h"
#include "ui/utility.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace veld::ui {

namespace {

// "alias.field" and "alias->field" name the field.
QString bareField(const QString& name)
{
    // Arrows become dots and the part after the last dot is kept: "ceny->nazev" turns into
    // "ceny.nazev" and then "nazev". A name without a dot is only trimmed.
    QString n = name.trimmed();
    n.replace(QLatin1String("->"), QLatin1String("."));
    const qsizetype dot = n.lastIndexOf(u'.');
    return dot >= 0 ? n.mid(dot + 1) : n;
}

// The value box's text for the field's value in the current record.
QString presetText(const dbf::Value& v)
{
    // An invalid date and a type not listed give an empty text, so the value box starts blank.
    switch (v.type()) {
    case dbf::ValueType::Date:
        return v.date().isValid() ? core::formatShortDate(v.date()) : QString();
    case dbf::ValueType::DateTime:
        return v.dateTime().isValid()
                   ? core::formatShortDate(v.dateTime().date()) + v.dateTime().time().toString(QStringLiteral(" hh:mm:ss"))
                   : QString();
    case dbf::ValueType::Number:
        return core::formatNumber(v.number(), 4, false);
    case dbf::ValueType::Logical:
        return v.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case dbf::ValueType::Text:
        return v.text().trimmed();
    default:
        return QString();
    }
}

// Changes of the table file held in the buffer of some open window (its edit
// form among them), not yet saved: a sort then is refused.
bool bufferedEditsWaiting(const QString& path)
{
    // Both sides are compared as absolute paths, so the table is recognised under whatever alias a
    // window has opened it.
    const QString file = QFileInfo(path).absoluteFilePath();
    for (MainForm* form : MainForm::openForms()) {
        dbf::TableSet& set = form->tables();
        for (const QString& alias : set.aliases()) {
            const dbf::Cursor& c = set.cursor(alias);
            // An unbuffered cursor is passed over before its path is looked at; hasChanges is
            // asked only of cursors on the same file.
            if (c.buffering() != dbf::Buffering::None && QFileInfo(c.table().path()).absoluteFilePath() == file &&
                c.hasChanges())
                return true;
        }
    }
    return false;
}

}  // namespace

QString MainForm::fieldOfFocus() const
{
    // Climbs from the focused control towards the form; the nearest grid or field control decides.
    // A grid without a current cell counts as standing in its first column, and a grid without a
    // source gives an empty name.
    QWidget* w = focusedControl();
    for (; w && w != this; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<MainGrid*>(w))
            return grid->source() ? grid->source()->fieldAt(std::max(grid->currentIndex().column(), 0)) : QString();
        if (auto* field = dynamic_cast<FieldControl*>(w))
            return bareField(field->controlSource());
    }
    return QString();
}

QString MainForm::searchField(bool fallBackToGrid)
{
    // The name noted in m_gridVarread goes first; the main grid's current column is used only if
    // that is empty and the caller allows it. In that case the grid also takes the focus.
    QString field = bareField(m_gridVarread);
    if (field.isEmpty() && fallBackToGrid) {
        if (auto* grid = qobject_cast<MainGrid*>(m_gridProperty.isEmpty() ? nullptr : controlAt(m_gridProperty))) {
            grid->setFocus();
            if (grid->source())
                field = grid->source()->fieldAt(std::max(grid->currentIndex().column(), 0));
        }
    }
    dbf::Cursor* c = tables().selected();
    // The name may come from a control bound to another table. Only a field of the selected table
    // is returned, so callers can use its index without testing it again.
    if (!c || field.isEmpty() || c->table().fieldIndex(field) < 0)
        return QString();
    return field;
}

void MainForm::focusMainGrid()
{
    auto* grid = qobject_cast<MainGrid*>(m_gridProperty.isEmpty() ? nullptr : controlAt(m_gridProperty));
    if (!grid)
        return;
    grid->refreshRows();
    grid->setFocus();
}

QString MainForm::editDetailAlias()
{
    // The edit grid's table goes first, then the child table of a 1:N relation; either has to be
    // in use. An empty result tells the callers to stay on the selected table.
    dbf::TableSet& set = tables();
    if (auto* grid = qobject_cast<MainGrid*>(m_gridPropertyEdit.isEmpty() ? nullptr : controlAt(m_gridPropertyEdit));
        grid && grid->source() && set.isUsed(grid->alias()))
        return grid->alias();
    if (form1N() && set.isUsed(m_relation.child))
        return m_relation.child;
    return QString();
}

void MainForm::openSearchDialog(bool selection)
{
    dbf::TableSet& set = tables();
    if (!set.selected())
        return;
    // In an edit form "Hledat" searches the detail rows of the record shown:
    // the dialog is built over the detail table, so that its fields, the
    // search and the record it goes back to all belong to that table.
    const bool editForm = !selection && formEdit();
    // Selecting the detail table changes the selection of the whole set, so the former alias is
    // kept and selectBefore puts it back on each way out below.
    const QString before = set.selectedAlias();
    const QString detail = editForm ? editDetailAlias() : QString();
    if (!detail.isEmpty())
        set.select(detail);
    const auto selectBefore = [&] {
        if (!detail.isEmpty() && set.isUsed(before))
            set.select(before);
    };
    // An edit form does not fall back to the main grid, whose column need not belong to the detail
    // table. Without a usable field no dialog opens.
    const QString field = searchField(!editForm);
    if (field.isEmpty()) {
        selectBefore();
        return;
    }
    dbf::Cursor& c = *set.selected();
    const dbf::FieldDef& def = c.table().field(c.table().fieldIndex(field));
    SearchForm* dialog = selection ? static_cast<SearchForm*>(new SearchFormVyber(this, set))
                                   : new SearchFormHledat(this, set);
    // Numbers start with an equality test and everything else with "contains"; type Y is
    // deliberately kept out of the numbers here.
    const bool number = core::isNumberType(def.type) && def.type != 'Y';
    dialog->builder()->preset(field, presetText(c.value(field)),
                              number ? core::SearchOperator::Equals : core::SearchOperator::Contains);
    dialog->builder()->value(0)->setFocus();
    if (editForm) {
        // Only the rows of the record shown: those sharing its ID.
        const int id = c.table().fieldIndex(u"ID");
        // The restriction needs a detail table, an ID field, a current record and a numeric ID. If
        // one of them is lacking, the dialog is opened without it.
        if (!detail.isEmpty() && id >= 0 && !c.eof() && c.value(id).type() == dbf::ValueType::Number)
            dialog->builder()->setSearchForId(c.value(id).number().toInt64());
        setLogNoActivate(true);
    }
    dialog->exec();
    focusMainGrid();
    // Comes after focusMainGrid, so that in an edit form the edit grid is the one left with the
    // focus.
    if (editForm)
        if (auto* grid = qobject_cast<MainGrid*>(m_gridPropertyEdit.isEmpty() ? nullptr : controlAt(m_gridPropertyEdit))) {
            grid->refreshRows();
            grid->setFocus();
        }
    selectBefore();
    if (isWindow())
        activateWindow();
}

void MainForm::searchHledat() { openSearchDialog(false); }

void MainForm::searchVyber() { openSearchDialog(true); }

void MainForm::searchDalsi()
{
    dbf::Cursor* c = tables().selected();
    if (!c)
        return;
    // An edit form continues the search of its detail rows ("Hledat" above).
    const QString detail = formEdit() ? editDetailAlias() : QString();
    const QString alias = detail.isEmpty() ? tables().selectedAlias() : detail;
    // The cursor is fetched by alias and the selection is left alone, so nothing has to be put
    // back at the end, even if the condition test throws.
    c = &tables().cursor(alias);
    // The condition is looked up per table: a search made in one table is not continued in
    // another.
    const core::RecordPredicate condition = lastSearch(tables(), alias);
    if (!condition)
        throw NumberedError(errnum::NoSearchYet, QStringLiteral("Není zadána podmínka hledání."));
    showStatus(QStringLiteral("Čekejte, hledám..."));
    // Steps off the current record first, or the last hit would be found again. With hits on
    // records 5 and 9 and the pointer on 5, the loop starts at the next record and stops on 9.
    if (!c->eof())
        c->skip(1);
    while (!c->eof() && !condition(c->recno()))
        c->skip(1);
    clearStatus();
    if (c->eof()) {
        CINK();
        showStatus(QStringLiteral("Nenalezeno..."));
        // The pointer is not left past the end: after a failed search it stands on the last
        // record.
        c->bottom();
    }
    focusMainGrid();
    // focusMainGrid has refreshed only the main grid; the detail rows need their own refresh to
    // show the new pointer.
    if (!detail.isEmpty())
        if (auto* grid = qobject_cast<MainGrid*>(controlAt(m_gridPropertyEdit)))
            grid->refreshRows();
}

QString MainForm::sortFilePath(const QString& folder, const QString& alias)
{
    // For the alias "ceny" the names tried are CENY, CENY1, CENY2, CENY3 and CENY4, each with
    // .IDX. A status of 0 or 1 passes a name over; CENY5 is returned without a test when all five
    // are passed over.
    const QString base = alias.toUpper();
    auto path = [&](const QString& name) {
        // An existing file is used under its spelling on the disk, so a file system that tells
        // capitals apart does not get a second file.
        const QString found = dbf::findFileNoCase(folder, name + QStringLiteral(".IDX"));
        return found.isEmpty() ? QDir(folder).filePath(name + QStringLiteral(".IDX")) : found;
    };
    // A file that another running program holds (or that cannot be written) is in use.
    for (const QString& name : {base, base + u'1', base + u'2', base + u'3', base + u'4'}) {
        const QString p = path(name);
        const int status = Status(p);
        if (status != 0 && status != 1)
            return p;
    }
    return path(base + u'5');
}

void MainForm::searchRadit()
{
    dbf::Cursor* c = tables().selected();
    if (!c)
        return;
    const QString field = searchField(true);
    if (field.isEmpty())
        return;
    if (c->table().field(c->table().fieldIndex(field)).type == 'M') {
        showStatus(QStringLiteral("Podle memo položky nelze řadit..."));
        return;
    }
    // Checked before anything is changed, so a refused sort leaves the old order and its file as
    // they were.
    if (bufferedEditsWaiting(c->table().path()))
        throw NumberedError(errnum::SortWithEdits, QStringLiteral("Tabulka má neuložené změny v bufferu."));
    showStatus(QStringLiteral("Probíhá řazení, čekejte..."));
    const QString alias = tables().selectedAlias();
    // Only the first sort notes the order; a second one must not replace the table's own order
    // with that of a sort file.
    if (m_oldTag.isEmpty())
        m_oldTag = tables().orderName(alias);
    // The record is remembered across the sort and returned to afterwards. A pointer past the end
    // has no record to go back to.
    const bool atEnd = c->eof();
    const quint32 here = c->recno();
    Application* app = Application::instance();
    const QString folder = app ? app->dataPath() : QFileInfo(c->table().path()).absolutePath();
    const QString path = sortFilePath(folder, alias);
    // This form's handle on its earlier sort file is let go before the new file is written. The
    // capitalised alias as key makes "Ceny" and "CENY" the same entry.
    m_sortFiles.erase(alias.toUpper());
    dbf::sortIntoIdx(tables(), alias, field, path);
    // Held open while the order is in force, so that another program sorting
    // the same table takes the next name.
    m_sortFiles[alias.toUpper()] = dbf::SharedFile::open(path, dbf::SharedFile::Access::ReadOnly, false);
    if (!atEnd)
        c->goTo(here);
    CINK();
    clearStatus();
    focusMainGrid();
}

void MainForm::searchVse()
{
    if (!tables().selected())
        return;
    tables().setFilter(tables().selectedAlias(), QString());
    focusMainGrid();
}

void MainForm::searchSuma()
{
    dbf::TableSet& set = tables();
    QString alias = set.selectedAlias();
    if (alias.isEmpty())
        return;
    MainGrid* grid = qobject_cast<MainGrid*>(m_gridProperty.isEmpty() ? nullptr : controlAt(m_gridProperty));
    // The child grid entered last: its rows, those of the master's current record.
    if (m_gridChildActivate && !m_gridPropertyChild.isEmpty())
        if (auto* child = qobject_cast<MainGrid*>(controlAt(m_gridPropertyChild)); child && child->source()) {
            grid = child;
            alias = child->alias();
        }
    dbf::Cursor& c = set.cursor(alias);
    // The field comes only from the column or control left last; unlike sorting, there is no fall
    // back to the grid. If it is not a summable field of this table, an empty name goes to
    // searchTotal.
    const QString field = bareField(m_gridVarread);
    const bool summed = !field.isEmpty() && c.table().fieldIndex(field) >= 0 &&
                        core::isSummedType(c.table().field(c.table().fieldIndex(field)).type);
    showStatus(summed ? QStringLiteral("Čekejte, probíhá sumarizace...") : QStringLiteral("Čekejte, probíhá součet..."));
    const core::SearchTotal total = core::searchTotal(c, summed ? field : QString());
    // The waiting text goes before the result appears, as both use the status line.
    clearStatus();
    showStatusAndWait(total.text());
    if (grid) {
        grid->refreshRows();
        grid->setFocus();
    }
}

}  // namespace veld::ui
