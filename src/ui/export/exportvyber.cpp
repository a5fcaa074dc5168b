#include "exportvyber.h"

#include "checkcolumn.h"

#include "core/export/fieldlist.h"
#include "core/export/selections.h"
#include "dbf/cursor.h"
#include "dbf/tableset.h"
#include "ui/framework/appcontext.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/mainformlistbox.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/maintextbox.h"
#include "ui/msgbox.h"
#include "ui/notice.h"
#include "ui/opentable.h"
#include "ui/userprint/printlayouts.h"
#include "ui/utility.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace veld::ui {

namespace ex = core::exportfile;

namespace {

const QString FieldList = QString::fromLatin1(ex::FieldListAlias);
const QString Selections = QString::fromLatin1(ex::SelectionTable);

bool selectionTableExists()
{
    const Application* app = Application::instance();
    if (!app)
        return false;
    return V_FILE(QDir(QDir(app->programFolder()).filePath(app->dataDir())).filePath(Selections + QStringLiteral(".DBF")));
}

MainButton* button(QWidget* parent, const char* name, const QString& caption, const char* picture, const QString& tip)
{
    auto* b = new MainButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->look(caption, QString::fromLatin1(picture), tip);
    return b;
}

}  // namespace

ExportVyber::ExportVyber(MainForm& owner, const QString& alias)
    : MainFormModal(&owner, &owner.tables()), m_alias(alias)
{
    setName(QStringLiteral("export_vyber"));
    setCaption(QStringLiteral("Výběr položek pro export"));
    setSearchKeyActive(true);
    dbf::TableSet& set = tables();
    if (!set.isUsed(Selections) && selectionTableExists())
        OpenTable(set, Selections, QString::fromLatin1(ex::SelectionOrder));
    if (set.isUsed(Selections))
        m_selections = std::make_unique<ex::ExportSelections>(set);
    set.select(FieldList);

    auto* layout = new QGridLayout(this);
    auto* hint = new MainLabel(QStringLiteral("Označte položky pro export (kliknutím na čtvereček v levé části mřížky "
                                              "nebo stisknutím klávesy Enter na dané položce)."),
                               this);
    hint->setWordWrap(true);
    m_grid = new MainGridList(this);
    m_grid->setObjectName(QStringLiteral("Maingridlist1"));
    m_grid->setSource(set, FieldList,
                      {{QStringLiteral("ZNAK"), QStringLiteral(" ")},
                       {QStringLiteral("POL"), QStringLiteral("Položka")},
                       {QStringLiteral("TYP"), QStringLiteral("Typ")},
                       {QStringLiteral("DELKA"), QStringLiteral("Délka")}});
    m_marks = new CheckColumnModel(m_grid->source(), 0, m_grid);
    m_grid->setModel(m_marks);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* all = button(this, "cmdOznacit", QStringLiteral("Označit vše"), "selectall.bmp",
                       QStringLiteral("Označí všechny řádky pro další zpracování"));
    all->setClick([this] { markAll(true); });
    auto* none = button(this, "cmdOdznacit", QStringLiteral("Odznačit vše"), "unselect.bmp",
                        QStringLiteral("Odznačí všechny označené řádky"));
    none->setClick([this] { markAll(false); });
    m_save = button(this, "cmdUlozit", QStringLiteral("   Uložit"), "save.bmp", QStringLiteral("Uložení nastavení..."));
    m_save->setClick([this] { save(); });
    m_recall = button(this, "cmdVybrat", QStringLiteral("Vybrat"), "open.bmp",
                      QStringLiteral("Vybrat z uložených nastavení..."));
    m_recall->setClick([this] { recall(); });
    m_remove = button(this, "cmdZrusit", QStringLiteral("Zrušit"), "delete.bmp",
                      QStringLiteral("Zrušit uložené nastavení..."));
    m_remove->setClick([this] { removeSaved(); });
    for (MainButton* b : {m_save, m_recall, m_remove})
        b->setEnabled(bool(m_selections));
    auto* search = new MainBtnSearch(this);
    auto* print = new MainBtnPrint(this);
    print->setObjectName(QStringLiteral("Mainbtnprint1"));
    auto* close = new MainBtnClose(this);
    close->look(QStringLiteral("Zavřít"), QStringLiteral("close.bmp"), QStringLiteral("Uzavření formuláře"));

    layout->addWidget(hint, 0, 0, 1, 2);
    layout->addWidget(m_grid, 1, 0);
    auto* side = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{all, none, m_save, m_recall, m_remove})
        side->addWidget(w);
    side->addStretch();
    layout->addLayout(side, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(search);
    bottom->addStretch();
    bottom->addWidget(print);
    bottom->addWidget(close);
    layout->addLayout(bottom, 2, 0, 1, 2);
    resize(620, 460);
}

ExportVyber::~ExportVyber() = default;

void ExportVyber::init(const QVariant& parameter)
{
    MainFormModal::init(parameter);
    m_grid->setFocus();
}

bool ExportVyber::hasSelections() const
{
    return bool(m_selections);
}

bool ExportVyber::keyPreview(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && focusedControl() == m_grid) {
        toggleCurrent();
        return true;
    }
    return MainFormModal::keyPreview(event);
}

void ExportVyber::toggleCurrent()
{
    const QModelIndex at = m_grid->currentIndex();
    if (at.isValid())
        m_marks->toggle(at.row());
}

void ExportVyber::redraw()
{
    m_grid->refreshRows();
    tables().cursor(FieldList).top();
    if (m_marks->rowCount() > 0)
        m_grid->setCurrentIndex(m_marks->index(0, 0));
    m_grid->viewport()->update();
}

void ExportVyber::markAll(bool on)
{
    ex::markAll(tables(), on);
    redraw();
}

void ExportVyber::save()
{
    if (!m_selections)
        return;
    auto* dialog = new ExportUloz(*this, *m_selections, m_alias);
    dialog->exec();
    tables().select(FieldList);
}

QString ExportVyber::pickSaved()
{
    const QStringList names = m_selections->names(m_alias);
    if (names.isEmpty())
        return {};
    dbf::TableSet& set = tables();
    const QString alias = QString::fromLatin1(ex::SavedNamesAlias);
    ex::buildSavedNames(set, names);
    PickResult result;  // pubReturn false until "OK"
    auto* list = new MainFormListBox(this, set, QStringLiteral("Uložená nastavení"), alias, &result);
    list->exec();
    QString chosen;
    if (result.pubReturn && set.isUsed(alias)) {
        dbf::Cursor& c = set.cursor(alias);
        if (!c.eof())
            chosen = c.value(0).text().trimmed();
    }
    if (set.isUsed(alias))
        set.close(alias);
    set.select(FieldList);
    return chosen;
}

void ExportVyber::recall()
{
    if (!m_selections)
        return;
    const QString name = pickSaved();
    if (!name.isEmpty()) {
        const QHash<QString, bool> marks = m_selections->marks(m_alias, name);
        dbf::Table& t = tables().cursor(FieldList).table();
        for (quint32 r = 1; r <= t.recordCount(); ++r)
            t.setValue(r, 0, dbf::Value(marks.value(t.value(r, 1).text().trimmed().toUpper(), false)));
        redraw();
    }
    tables().select(FieldList);
}

void ExportVyber::removeSaved()
{
    if (!m_selections)
        return;
    const QString name = pickSaved();
    if (!name.isEmpty() && MsgBoxNo(QStringLiteral("Zrušit vybrané uložené nastavení ?"),
                                    QStringLiteral("ZRUŠENÍ ULOŽENÉHO NASTAVENÍ")))
        m_selections->remove(m_alias, name);
    tables().select(FieldList);
}

void ExportVyber::printRecord()
{
    tables().select(FieldList);
    RecPrintLayouts(*this);
    tables().select(FieldList);
    m_grid->refreshRows();
}

// ---- export_uloz

ExportUloz::ExportUloz(MainForm& owner, ex::ExportSelections& selections, const QString& alias)
    : MainFormModal(&owner, &owner.tables()), m_selections(selections), m_alias(alias)
{
    setName(QStringLiteral("export_uloz"));
    setCaption(QStringLiteral("Uložení nastavení položek pro export"));
    auto* layout = new QGridLayout(this);
    m_name = new MainTextBox(this);
    m_name->setObjectName(QStringLiteral("txtNazev"));
    m_name->setValue(dbf::Value(QString()));
    m_name->setEditMask(QString(30, u'!'));
    auto* ok = new MainBtnOk(this);
    ok->setObjectName(QStringLiteral("Mainbtnok1"));
    ok->setDefaultRole(false);
    ok->setAutoDefault(false);
    ok->setClick([this] {
        if (store())
            release();
    });
    auto* cancel = new MainBtnCancel(this);
    cancel->setObjectName(QStringLiteral("Mainbtncancel1"));
    layout->addWidget(new MainLabel(QStringLiteral("Název nastavení"), this), 0, 0);
    layout->addWidget(m_name, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 1, 0, 1, 2);
}

bool ExportUloz::store()
{
    const QString name = m_name->text().trimmed().toUpper();
    if (name.isEmpty()) {
        CINK();
        showStatus(QStringLiteral("Doplňte název nastavení..."));
        m_name->setFocus();
        return false;
    }
    if (m_selections.exists(m_alias, name)) {
        if (!MsgBoxNo(QStringLiteral("Uložení s tímto názvem již existuje, chcete ho přepsat ?"),
                      QStringLiteral("NÁZEV JIŽ EXISTUJE")))
            return true;  // the saved selection stays as it was; the dialog closes all the same
        m_selections.remove(m_alias, name);
    }
    m_selections.add(m_alias, name, ex::markedFields(tables()));
    showStatus(QStringLiteral("Nastavení uloženo..."));
    return true;
}

}  // namespace veld::ui
