/*
 * Builds an edit window for any single table at run time, with one box per field, and shows, adds
 * and saves its records through a row buffer. The constructor opens the tables and creates the
 * boxes; init() only notes which record is wanted, or that a new one is. activate() carries that
 * out, first from showForm() and later whenever the window becomes active again. Key commands
 * arrive through keyPreview(), and a save passes through saveBefore(), which stamps the record
 * before it is written.
 */
#include "mainformedit.h"

#include "appcontext.h"
#include "frozen.h"
#include "foreignindex.h"
#include "mainbuttons.h"
#include "maineditbox.h"
#include "maingrid.h"
#include "mainlabels.h"
#include "maintextbox.h"
#include "saveflag.h"

#include "dbf/cursor.h"
#include "dbf/error.h"
#include "dbf/pathcase.h"
#include "dbf/recno.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veld::ui {

namespace {

// Serves as both the file name to look for and the alias, so stamp() can find the table by it.
const QString FirmTable = QStringLiteral("SYS");

// findChild compares names case-sensitively, so the field part is always upper case: "Datum" and
// "DATUM" both give "txtDATUM".
QString boxName(const QString& field) { return QStringLiteral("txt") + field.toUpper(); }

}  // namespace

MainFormEdit::MainFormEdit(const QString& tablePath, const QString& alias, const QString& name)
    : m_path(tablePath), m_alias(alias)
{
    // While a modal window is active, a modeless one opened from it would get no input, so this
    // one becomes modal too.
    setModal(QApplication::activeModalWidget() != nullptr);
    setMinMaxButtons(true);
    setName(name);
    setProperty("FormEdit", true);
    setGridProperty(QString());
    setGridPropertyChild(QString());
    m_editCaption = alias;
    setCaption(alias);
    tables().use(m_path, m_alias);
    // Nothing reaches the file before it is saved.
    cursor().setBuffering(dbf::Buffering::Row);
    // The firm's table beside it says whether existing records keep their
    // stamps; the save flags of the programs sharing the folder, when they keep them there.
    const QString folder = QFileInfo(m_path).absolutePath();
    // Skipped when the edited table itself goes by this alias, since one set cannot hold the alias
    // twice.
    const QString sys = dbf::findFileNoCase(folder, FirmTable + QStringLiteral(".DBF"));
    if (!sys.isEmpty() && m_alias.compare(FirmTable, Qt::CaseInsensitive) != 0) {
        dbf::OpenOptions readOnly;
        readOnly.mode = dbf::OpenMode::ReadOnly;
        tables().use(sys, FirmTable, readOnly);
    }
    const QString flags = dbf::findFileNoCase(folder, SaveFlagAlias + QStringLiteral(".DBF"));
    if (!flags.isEmpty() && m_alias.compare(SaveFlagAlias, Qt::CaseInsensitive) != 0)
        tables().use(flags, SaveFlagAlias);
    // The base adds, searches and moves in the selected table, so the edited one must be selected
    // whatever the opens above left behind.
    tables().select(m_alias);
    // Needs the table open, because the boxes are made from its field list.
    build();
}

// startUp() runs this after the constructor has opened the table but before init(), so the check
// precedes any move or new record.
void MainFormEdit::dataPath() { refuseForeignIndex(m_path); }

dbf::Cursor& MainFormEdit::cursor() { return tables().cursor(m_alias); }

void MainFormEdit::build()
{
    m_buttons = new MainBtnEdit(this);
    m_buttons->setObjectName(QStringLiteral("Mainbtnedit1"));
    // Closing and moving between records must keep working when setAllProp() makes the controls
    // read-only.
    for (const char* b : {"cmdClose", "cmdFirst", "cmdPrior", "cmdNext", "cmdLast"})
        if (MainButton* button = m_buttons->button(QString::fromLatin1(b)))
            button->setNoReadOnly(true);

    // The boxes are made inside the form, so each finds its field's type as it binds.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("MainPageframe1"));
    scroll->setWidgetResizable(true);
    auto* fields = new QWidget(scroll);
    auto* column = new QVBoxLayout(fields);
    auto* form = new QFormLayout;
    // Each box as wide as its field, the rows at the top.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    column->addLayout(form);
    column->addStretch();
    const dbf::Table& table = cursor().table();
    for (int i = 0; i < table.fieldCount(); ++i) {
        const dbf::FieldDef& f = table.field(i);
        // With the alias in front, the binding stays on this table whichever one is selected
        // later.
        const QString source = m_alias + u'.' + f.name;
        QWidget* box = nullptr;
        // Memo fields hold text of many lines and get a taller edit box; every other type gets a
        // one-line box.
        if (f.type == 'M') {
            auto* edit = new MainEditBox(fields);
            edit->bind(source);
            edit->setFixedHeight(60);
            box = edit;
        } else {
            auto* text = new MainTextBox(fields);
            text->bind(source);
            box = text;
        }
        box->setObjectName(boxName(f.name));
        form->addRow(new MainLabel(f.name, fields), box);
        if (m_firstField.isEmpty())
            m_firstField = box->objectName();
    }
    scroll->setWidget(fields);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_buttons);
    layout->addWidget(scroll, 1);
    resize(640, 480);
}

// Takes the field name in any case; null when no box has that name.
QWidget* MainFormEdit::fieldBox(const QString& field) const
{
    return findChild<QWidget*>(boxName(field));
}

void MainFormEdit::focusFirstField()
{
    if (QWidget* first = m_firstField.isEmpty() ? nullptr : controlAt(m_firstField))
        first->setFocus();
}

// No parameter, or a logical one of either value, asks for a new record; anything else is read as
// a record number. So init(12) leaves m_logRecno at 12 for activate() to go to, while init(false)
// sets m_logAdd.
void MainFormEdit::init(const QVariant& parameter)
{
    MainFormModal::init(QVariant());
    m_logAlias = m_alias;
    m_logInit = true;
    m_oldCaption = caption();
    if (!parameter.isValid() || parameter.typeId() == QMetaType::Bool) {
        m_logAdd = true;
    } else {
        m_logRecno = parameter.toLongLong();
        focusFirstField();
        sumaRecord();
    }
}

void MainFormEdit::showForm()
{
    MainFormModal::showForm();
    // The first activation: the record to show, or the new one.
    guard(*this, ErrorContext(name() + QStringLiteral(".Activate")), [&] { activate(); });
}

bool MainFormEdit::event(QEvent* event)
{
    const bool done = MainFormModal::event(event);
    // While m_logInit is set, the first activation belongs to showForm(), so an event raised by
    // showing the window must not start it early.
    if (event->type() == QEvent::WindowActivate && !isReleased() && !m_logInit)
        guard(*this, ErrorContext(name() + QStringLiteral(".Activate")), [&] { activate(); });
    return done;
}

void MainFormEdit::activate()
{
    // The save question takes the activation away and hands it back, which would enter here again
    // in the middle of a move.
    if (m_activating || isReleased())
        return;
    m_activating = true;
    FrozenScreen frozen(this);
    const auto done = [this] { m_activating = false; };
    // Works once: this activation only refreshes the boxes, without a question or a move, and
    // clears the flag.
    if (logNoActivate()) {
        setLogNoActivate(false);
        refreshControls();
        done();
        return;
    }
    dbf::Cursor& c = cursor();
    if (m_logAdd) {
        // Cleared before the question, so that Cancel does not bring the same request back at the
        // next activation.
        m_logAdd = false;
        if (saveYesNo()) {
            setCaption(m_editCaption + QStringLiteral(" - Nový záznam"));
            addRecord();
        }
    } else {
        // The first activation moves without asking. Later ones ask only when another record is
        // wanted: on record 12 with m_logRecno 20, going on moves to 20, and Cancel sets
        // m_logRecno back to 12.
        bool move = m_logInit;
        if (!m_logInit && m_logRecno != c.signedRecno()) {
            move = saveYesNo();
            // Cancel stays on the record; the question is not asked again until another one is wanted.
            if (!move)
                m_logRecno = c.signedRecno();
        }
        // Zero means that no record was asked for, and the cursor stays where it is.
        if (move && m_logRecno != 0) {
            dbf::V_RECNO(tables(), m_logRecno, m_logAlias);
            setCaption(m_editCaption + QStringLiteral(" - Editace záznamu"));
        }
    }
    m_logInit = false;
    // The order matters: the hook can set FormReadOnly for this record, and setAllProp() then
    // applies it.
    noEditRecord();
    setAllProp();
    refreshControls();
    done();
}

void MainFormEdit::addRecord()
{
    tables().select(m_alias);
    MainFormModal::addRecord();
    // Makes the new record the wanted one, so the next activation neither asks nor moves away from
    // it.
    m_logRecno = cursor().signedRecno();
    focusFirstField();
}

// A refused save leaves the user on the record, and no blank one is added.
void MainFormEdit::saveAdd()
{
    if (saveRecordChecked())
        addRecord();
}

void MainFormEdit::preRelease()
{
    tables().select(m_alias);
    // A new record with nothing filled in is dropped without a question; otherwise Cancel keeps
    // the window open.
    if (isNewAndEmpty()) {
        undoRecord();
        cursor().revert(false);
    } else if (!saveYesNo()) {
        return;
    }
    if (!isReleased())
        release();
}

void MainFormEdit::destroyForm()
{
    // A direct release() gets here without preRelease(). The closing can no longer be called off,
    // so the question offers only Yes and No.
    saveYesNo(true);
    // Put back before the base runs, which takes the window out of the "Okno" menu.
    setCaption(m_oldCaption);
    MainFormModal::destroyForm();
}

// Never refuses the save; it only puts the stamps into the buffered record, so they are written
// together with the user's changes.
bool MainFormEdit::saveBefore()
{
    tables().select(m_alias);
    stamp();
    return true;
}

void MainFormEdit::stamp()
{
    dbf::TableSet& set = tables();
    // An existing record keeps its old stamps when the first row of the firm's table has
    // NoLoginEdit true. New records are stamped regardless, and so are existing ones when that
    // table, its row or the logical field is absent.
    if (!isAdd() && set.isUsed(FirmTable)) {
        dbf::Cursor& sys = set.cursor(FirmTable);
        const int spare = sys.table().fieldIndex(u"NoLoginEdit");
        if (spare >= 0 && sys.table().field(spare).type == 'L') {
            sys.top();
            if (!sys.eof() && sys.value(spare).logical())
                return;
        }
    }
    dbf::Cursor& c = cursor();
    const dbf::Table& table = c.table();
    const QDateTime now = service<Clock>().now();
    // A field that is missing or of another type is passed over, so tables without stamp fields
    // save normally.
    const auto put = [&](const char* field, char type, const dbf::Value& value) {
        const int i = table.fieldIndex(QString::fromLatin1(field));
        if (i >= 0 && table.field(i).type == type)
            c.setValue(i, value);
    };
    put("Aktualizace", 'T', now);
    put("LoginTime", 'T', now);
    // In UZIVATEL the LoginUser field keeps what the record holds; only the times are stamped
    // there.
    if (table.name().compare(QStringLiteral("UZIVATEL"), Qt::CaseInsensitive) != 0)
        put("LoginUser", 'C', Application::instance() ? Application::instance()->loginUser() : QString());
}

void MainFormEdit::copyInsertGrid()
{
    // Only a header-and-detail form has a detail grid to copy a row of.
    if (form1N() && controlAt(gridPropertyEdit()))
        gridCopy();
}

bool MainFormEdit::keyPreview(QKeyEvent* event)
{
    // Keys on the numeric pad carry an extra modifier; without it, Ctrl+Insert works from there as
    // well.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    // The focused box is written first, as text still only in the box would be missed by a save or
    // a change check. The key counts as consumed even when the action fails, because guard()
    // handles the error.
    const auto run = [&](auto&& action) {
        commitFocusedField();
        guard(*this, ErrorContext(name() + QStringLiteral(".KeyPress")), action);
        return true;
    };
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape)
        return run([&] { preRelease(); });
    if (mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Insert: return run([&] { copyInsertGrid(); });
        case Qt::Key_N: return run([&] { saveAdd(); });
        case Qt::Key_S: return run([&] { saveRecord(); });
        case Qt::Key_O: return run([&] { undoRecord(); });
        default: break;
        }
    }
    // Outside master-detail mode F5 and F6 go on to the base.
    if (mods == Qt::NoModifier && form1N()) {
        if (event->key() == Qt::Key_F5)
            return run([&] {
                // The detail grid's current column is the one searched.
                auto* grid = qobject_cast<MainGrid*>(controlAt(gridPropertyEdit()));
                // Without a current cell the search field stays as it was last set.
                if (grid && grid->source() && grid->currentIndex().isValid())
                    setGridVarread(grid->source()->fieldAt(grid->currentIndex().column()));
                searchHledat();
            });
        if (event->key() == Qt::Key_F6)
            return run([&] { searchDalsi(); });
    }
    return MainFormModal::keyPreview(event);
}

}  // namespace veld::ui
