#include "listvyber.h"

#include "zakmhledat.h"

#include "core/lists/vatcheckhook.h"
#include "core/report/layoutfile.h"
#include "dbf/collation.h"
#include "dbf/error.h"
#include "dbf/field.h"
#include "dbf/tableset.h"
#include "ui/framework/appcontext.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maineditbox.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/maintextbox.h"
#include "ui/framework/mainchoice.h"
#include "ui/msgbox.h"
#include "ui/notice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace veld::ui {

namespace lists = core::lists;
using dbf::Value;

namespace {

const QColor Green(0, 255, 128);
const QString VyrPrik = QStringLiteral("pubVyr_Prik");

QString variableText(dbf::TableSet& set, const QString& name)
{
    const std::optional<Value> v = set.variable(name);
    return v && v->type() == dbf::ValueType::Text ? v->text() : QString();
}

}  // namespace

QString modeLayoutPath(const QString& name)
{
    const Application* app = Application::instance();
    const QString program = app ? app->programFolder() : QDir::currentPath();
    if (app && !app->dataDir().isEmpty())
        if (QString own = core::report::layoutPath(app->dataPath(), name); !own.isEmpty())
            return own;
    const QString reports = QDir(program).filePath(QStringLiteral("reports"));
    const QString shipped = core::report::layoutPath(reports, name);
    // A missing layout is reported by its reading, under the name it was looked for.
    return shipped.isEmpty() ? QDir(reports).filePath(name + QLatin1String(core::report::LayoutSuffix)) : shipped;
}

ListVyber::ListVyber(QWidget* owner, dbf::TableSet& set, const QString& caption, const QString& windowName,
                     PickResult* result)
    : MainFormListBox(owner, set, caption, windowName, result),
      m_mode(&lists::listMode(variableText(set, QStringLiteral("pubTyp"))))
{
    // The modes' settings come first; the pick list's opening follows in Init.
    applyColumns();
    buildLabels();
    buildExtras();
    okButton()->setDefaultRole(false);
    if (auto* cancel = findChild<MainButton*>(QStringLiteral("Mainbtncancel1"))) {
        cancel->setCancelRole(false);
        cancel->setClick([this] { cancelList(); });
    }
    if (m_mode->has(lists::HledatVyrPrikaz))
        tables().setVariable(VyrPrik, Value(QString()));
}

QString ListVyber::listAlias() { return grid()->alias(); }

bool ListVyber::kepa()
{
    if (!tables().isUsed(u"SYS"))
        return false;
    const std::optional<Value> firma = tables().field(u"SYS", u"FIRMA");
    return firma && firma->type() == dbf::ValueType::Text && lists::isKepa(firma->text());
}

void ListVyber::applyColumns()
{
    const QString alias = tables().selectedAlias();
    if (alias.isEmpty())
        return;
    const dbf::Table& table = tables().cursor(alias).table();
    const bool isKepa = kepa();
    std::vector<CursorTableModel::Column> columns;
    for (int n : lists::columnOrder(*m_mode, table.fieldCount(), isKepa)) {
        const lists::ColumnLook look = lists::columnLook(*m_mode, n, isKepa);
        CursorTableModel::Column c;
        c.field = table.field(n - 1).name;
        c.header = look.header;
        c.editable = look.editable;
        c.tick = look.tick;
        c.bold = look.bold;
        if (look.green)
            c.background = Green;
        columns.push_back(c);
    }
    grid()->setSource(tables(), alias, columns);
    grid()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid()->source()->setWriteFailed([this] {
        try {
            throw;
        } catch (const dbf::Error& e) {
            if (answerGridError(e))
                return;
        } catch (...) {
        }
        routeCurrentError(*this, ErrorContext(grid()->objectName() + QStringLiteral(".Error")),
                          std::source_location::current());
    });
}

bool ListVyber::answerGridError(const dbf::Error& error)
{
    if (error.kind() != dbf::ErrorKind::Validation)
        return false;
    CINK();
    MsgBoxOK(QStringLiteral("Porušení pravidla položky, změny jsou vráceny..."),
             QStringLiteral("PORUŠENÍ OVĚŘOVACÍHO PRAVIDLA"));
    grid()->refreshRows();
    return true;
}

void ListVyber::buildLabels()
{
    auto* main = qobject_cast<QVBoxLayout*>(layout());
    m_frame = new MainShape(this);
    m_frame->setObjectName(QStringLiteral("Mainshape2"));
    auto* inFrame = new QVBoxLayout(m_frame);
    m_label1 = new MainLabel(m_mode->firstLabel.value_or(lists::DefaultFirstLabel), m_frame);
    m_label1->setObjectName(QStringLiteral("Mainlabel1"));
    m_label1->setWordWrap(m_mode->firstLabelWraps);
    m_label2 = new MainLabel(lists::SecondLabel, m_frame);
    m_label2->setObjectName(QStringLiteral("Mainlabel2"));
    inFrame->addWidget(m_label1);
    inFrame->addWidget(m_label2);
    m_label1->setVisible(!m_mode->firstHidden);
    m_label2->setVisible(!m_mode->secondHidden);
    m_frame->setVisible(!m_mode->frameHidden);
    main->insertWidget(0, m_frame);
}

MainButton* ListVyber::addButton(const QString& name, const QString& caption, const QString& tip,
                                 std::function<void()> click)
{
    auto* b = new MainButton(this);
    b->setObjectName(name);
    b->look(caption, QString(), tip);
    b->setClick(std::move(click));
    m_extras->addWidget(b);
    return b;
}

void ListVyber::buildExtras()
{
    auto* main = qobject_cast<QVBoxLayout*>(layout());
    m_extras = new QHBoxLayout;
    m_extras->setObjectName(QStringLiteral("extras"));
    const lists::ListMode& m = *m_mode;
    if (m.has(lists::DalsiPrijemka))
        addButton(QStringLiteral("cmdPrijemka"), QStringLiteral("Výběr další příjemky"), QString(),
                  [this] { dalsiPrijemka(); });
    if (m.has(lists::DosaditDatum)) {
        m_extras->addWidget(new MainLabel(QStringLiteral("Přednastavené datum"), this));
        m_datum = new MainTextBox(this);
        m_datum->setObjectName(QStringLiteral("txtDatum"));
        m_datum->setValue(Value(service<Clock>().now().date()));
        m_extras->addWidget(m_datum);
        addButton(QStringLiteral("cmdDosadit"), QStringLiteral("Dosadit datum"),
                  QStringLiteral("Dosazení přednastaveného datumu do sloupce datum"), [this] { dosaditDatum(); });
    }
    if (m.has(lists::OznacitVse)) {
        addButton(QStringLiteral("cmdOznacit"), QStringLiteral("Označit vše"),
                  QStringLiteral("Označí všechny skladové položky"), [this] { markAll(true); });
        addButton(QStringLiteral("cmdOdznacit"), QStringLiteral("Odznačit vše"),
                  QStringLiteral("Odznačí všechny skladové položky"), [this] { markAll(false); });
    }
    if (m.has(lists::HledatVyrPrikaz))
        addButton(QStringLiteral("cmdHledatVyr"), QStringLiteral("Hledat výrobní příkaz"),
                  QStringLiteral("Hledání výrobního příkazu"), [this] { hledatVyrPrikaz(); });
    if (m.has(lists::StaryFormat)) {
        auto* check = new MainCheckBox(this);
        check->setObjectName(QStringLiteral("chkStaryFormat"));
        check->setText(QStringLiteral("Starý formát odesílacího listu"));
        const std::optional<Value> old = tables().variable(u"pubOld_Odes");
        check->setChecked(old && old->type() == dbf::ValueType::Logical && old->logical());
        connect(check, &QCheckBox::toggled, this,
                [this](bool on) { tables().setVariable(QStringLiteral("pubOld_Odes"), Value(on)); });
        m_extras->addWidget(check);
    }
    if (m.has(lists::Stitek)) {
        const QString tip = QStringLiteral("Tisk štítku s adresou odběratele...");
        addButton(QStringLiteral("cmdStitek"), QStringLiteral("Štítek s adresou odběratele"), tip,
                  [this] { stitek(); });
        m_extras->addWidget(new MainLabel(QStringLiteral("Počet štítků"), this));
        m_pocet = new MainTextBox(this);
        m_pocet->setObjectName(QStringLiteral("txtPocet"));
        m_pocet->setValue(Value(1));
        m_pocet->setMaxLengthLimit(3);
        const QString boxTip = QStringLiteral("Zadejte počet štítků pro tisk adres odběratele...");
        m_pocet->setToolTip(boxTip);
        m_pocet->setStatusTip(boxTip);
        m_extras->addWidget(m_pocet);
    }
    if (m.has(lists::DalsiDic))
        addButton(QStringLiteral("cmdDic"), QStringLiteral("Další informace o DIČ"),
                  QStringLiteral("Další informace o DIČ..."), [this] { dalsiInformaceODic(); });
    if (m.has(lists::PrintDisabled))
        if (auto* print = findChild<QWidget*>(QStringLiteral("cmdPrint")))
            print->setEnabled(false);
    m_extras->addStretch();
    const int afterGrid = main->indexOf(grid()) + 1;
    main->insertLayout(afterGrid, m_extras);
    if (m.has(lists::PoznamkaObjednavky)) {
        auto* memo = new MainEditBox(this);
        memo->setObjectName(QStringLiteral("edtPoznamka"));
        memo->bind(QStringLiteral("OBJT.POZNAMKA"));
        memo->setReadOnly(true);
        memo->setMaximumHeight(80);
        main->insertWidget(afterGrid + 1, memo);
    }
}

QWidget* ListVyber::extra(const QString& name) const { return findChild<QWidget*>(name); }

// ---- keys and closing

void ListVyber::moveToNextCell()
{
    const QModelIndex here = grid()->currentIndex();
    const int columns = grid()->model() ? grid()->model()->columnCount() : 0;
    const int rows = grid()->model() ? grid()->model()->rowCount() : 0;
    if (!here.isValid() || columns == 0)
        return;
    int row = here.row();
    int column = here.column() + 1;
    if (column >= columns) {
        column = 0;
        row = std::min(row + 1, rows - 1);
    }
    grid()->setCurrentIndex(grid()->model()->index(row, column));
}

bool ListVyber::keyPreview(QKeyEvent* event)
{
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event->key();
    if (mods == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Never confirms the list: in the grid it moves on, in a cell being edited it ends the edit.
        if (QApplication::focusWidget() != grid())
            return false;
        moveToNextCell();
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        cancelList();
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_F5 && grid()->source() &&
        grid()->source()->fieldAt(grid()->currentIndex().column()).compare(u"VYR_PRIK", Qt::CaseInsensitive) == 0) {
        hledatVyrPrikaz();
        return true;
    }
    return MainFormListBox::keyPreview(event);
}

void ListVyber::ok()
{
    m_confirmed = true;
    setURetVal(true);
    MainFormListBox::ok();
}

void ListVyber::cancelList()
{
    if (isReleased())
        return;
    if (!m_confirmed && !m_mode->has(lists::NoCloseQuestion) &&
        !MsgBoxYes(QStringLiteral("Zrušit změny ?"), QStringLiteral("ZRUŠENÍ ZMĚN")))
        return;
    release();
}

void ListVyber::closeEvent(QCloseEvent* event)
{
    event->ignore();
    cancelList();
}

void ListVyber::destroyForm()
{
    tables().removeVariable(VyrPrik);
    MainFormListBox::destroyForm();
}

// ---- the modes' actions

void ListVyber::markAll(bool on)
{
    const QString alias = listAlias();
    if (alias.isEmpty())
        return;
    dbf::Cursor& c = tables().cursor(alias);
    for (c.top(); !c.eof(); c.skip(1))
        c.setValue(u"VYBER", Value(on));
    c.top();
    grid()->refreshRows();
}

void ListVyber::dosaditDatum()
{
    if (!MsgBoxNo(QStringLiteral("Dosadit přednastavené datum a množství do sloupce datum a to pouze tam, kde zatím "
                                 "žádné datum není..."),
                  QStringLiteral("DOSAZENÍ PŘEDNASTAVENÉHO DATUMU A MNOŽSTVÍ")))
        return;
    const Value preset = m_datum ? m_datum->value() : Value();
    dbf::Cursor& c = tables().cursor(u"XPOMOBJ");
    const bool atEnd = c.eof();
    const quint32 here = c.recno();
    for (c.top(); !c.eof(); c.skip(1))
        if (c.value(u"DATUMF").isEmpty())
            c.table().setValues(c.recno(), {{c.table().fieldIndex(u"DATUMF"), preset},
                                            {c.table().fieldIndex(u"MNOZSTVIF"), c.value(u"MNOZSTVI")}});
    if (!atEnd)
        c.goTo(here);
    grid()->refreshRows();
}

void ListVyber::hledatVyrPrikaz()
{
    dbf::TableSet& set = tables();
    const QString from = set.isUsed(u"XZAK_M") ? QStringLiteral("XZAK_M") : listAlias();
    if (from.isEmpty())
        return;
    dbf::Cursor& source = set.cursor(from);
    set.setVariable(VyrPrik, source.eof() ? Value(QString()) : source.value(u"VYR_PRIK"));
    setLogNoActivate(true);
    (new ZakMHledat(this, set))->exec();
    const std::optional<Value> sought = set.variable(VyrPrik);
    if (!sought || sought->isEmpty())
        return;
    const QString alias = listAlias();
    dbf::Cursor& c = set.cursor(alias);
    const QString text = sought->type() == dbf::ValueType::Text ? sought->text() : QString();
    for (c.top(); !c.eof(); c.skip(1)) {
        const Value v = c.value(u"VYR_PRIK");
        if (v.type() == dbf::ValueType::Text ? dbf::textEquals(v.text(), text, set.tableSettings().exact)
                                             : v == *sought)
            break;
    }
    grid()->refreshRows();
    grid()->setFocus();
}

void ListVyber::dalsiInformaceODic()
{
    lists::DICOK(variableText(tables(), QStringLiteral("pubDic")).trimmed().toUpper(), false);
}

bool openListVyber(QWidget* owner, dbf::TableSet& set, const QString& caption, const QString& windowName)
{
    PickResult result;
    return (new ListVyber(owner, set, caption, windowName, &result))->exec().toBool();
}

}  // namespace veld::ui
