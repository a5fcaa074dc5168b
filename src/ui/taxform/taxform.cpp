#include "taxform.h"

#include "core/recordaccess.h"

#include "core/profile.h"
#include "core/report/instructions.h"
#include "core/schema/veld2017.h"
#include "core/schema/yearrecord.h"
#include "dbf/table.h"
#include "core/taxform/recordhold.h"
#include "core/taxform/boxcheck.h"
#include "dbf/dbcbinding.h"
#include "dbf/error.h"
#include "dbf/tableset.h"
#include "ui/framework/appcontext.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/framework/maineditbox.h"
#include "ui/framework/mainlabels.h"
#include "ui/framework/mainpageframe.h"
#include "ui/framework/mainspinner.h"
#include "ui/framework/pictures.h"
#include "ui/framework/maintextbox.h"
#include "ui/framework/maintextboxlist.h"
#include "ui/msgbox.h"
#include "ui/notice.h"
#include "ui/pouceni/pouceni.h"
#include "ui/printform/printform.h"
#include "ui/shell/application.h"
#include "ui/utility.h"

#include <QAbstractSpinBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QBoxLayout>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace veld::ui {

namespace tf = core::taxform;
using dbf::Value;

namespace {

constexpr int TaxYear = 2017;

// A page button that no page enabling enables.
constexpr char DisabledForGood[] = "veldDisabledForGood";

const char DefaultEpo[] = "https://adisepo.mfcr.cz/adistc/adis/idpr_epo/epo2/uvod/vstup_expert.faces";

QString fieldPart(const QString& binding)
{
    return binding.section(QLatin1Char('.'), -1);
}

// Control names as the forms write them: txtd47_2, chkD5, optZast_typ.
QString controlName(const tf::FormBox& b)
{
    if (!b.control.isEmpty())
        return b.control;
    QString field = fieldPart(b.binding);
    switch (b.kind) {
    case tf::BoxKind::Check: field[0] = field[0].toUpper(); return QStringLiteral("chk") + field;
    case tf::BoxKind::Option: field[0] = field[0].toUpper(); return QStringLiteral("opt") + field;
    case tf::BoxKind::Combo: field[0] = field[0].toUpper(); return QStringLiteral("cmb") + field;
    case tf::BoxKind::Edit: field = field.toLower(); field[0] = field[0].toUpper(); return QStringLiteral("edt") + field;
    default: return QStringLiteral("txt") + field;
    }
}

// A page's scroll area asks for the room its whole page needs, so a form opens
// showing the page unscrolled wherever the work area allows.
class PageScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint() + QSize(frame + verticalScrollBar()->sizeHint().width(), frame);
    }
};

}  // namespace

QString formTableAlias(const QString& table)
{
    QString t = table;
    if (t.startsWith(QLatin1String("17")))
        t = t.mid(2);
    return QLatin1Char('_') + t.toLower();
}

QString epoAddress()
{
    return portalAddress(QStringLiteral("EPO"), QString::fromLatin1(DefaultEpo));
}

QString portalAddress(const QString& key, const QString& fallback)
{
    return portalSetting(QStringLiteral("Portaly"), key, fallback);
}

QString portalSetting(const QString& section, const QString& key, const QString& fallback)
{
    const Application* app = Application::instance();
    const QString folder = app ? app->settingsFolder() : QString();
    if (folder.isEmpty())
        return fallback;
    return core::getPrivateProfileString(section, key, fallback, 256, core::orvestaIniPath(folder));
}

void openPortal(const QString& address, const QString& title)
{
    const QString scheme = QUrl(address).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        MsgBoxOK(refusedAddressText(address), title);
        return;
    }
    StartWWW(address);
}

TaxForm::TaxForm(TaxFormSettings settings, QWidget* parent)
    : MainFormModal(parent), m_settings(std::move(settings))
{
    setName(m_settings.name);
    setCaption(m_settings.caption);
    makeTaxForm();
    m_pageAlias = mainAlias();
}

TaxForm::~TaxForm()
{
    QObject::disconnect(m_focusWatch);
}

QString TaxForm::mainAlias() const
{
    return m_settings.formTables.isEmpty() ? QString() : formTableAlias(m_settings.formTables.last());
}

QWidget* TaxForm::control(const QString& binding, int page) const
{
    const QList<QWidget*> all = m_controls.value(binding.toLower());
    if (all.isEmpty())
        return nullptr;
    if (page < 0 && m_pageFrame)
        page = m_pageFrame->activePage();
    if (page >= 0 && m_pageFrame && page < m_pageFrame->pageCount())
        for (QWidget* w : all)
            if (m_pageFrame->page(page)->isAncestorOf(w))
                return w;
    return all.first();
}

// ---- opening

void TaxForm::dataPath()
{
    // The form tables are members of the container the forms are built
    // against; the data folder's container takes its place, and a table it
    // does not list keeps the form from opening.
    std::vector<dbf::FormTable> list;
    for (const QString& table : m_settings.formTables) {
        list.push_back({formTableAlias(table), table, core::schema::ContainerName + QStringLiteral(".dbc")});
        m_formAliases << formTableAlias(table);
    }
    const Application* app = Application::instance();
    dbf::SetDBCbyPeriod(list, app ? dbf::dataFolderContainer(app->programFolder(), app->dataDir(),
                                                             core::schema::ContainerName)
                                  : QDir::currentPath() + QLatin1Char('/') + core::schema::ContainerName +
                                        QStringLiteral(".dbc"));
    dbf::openFormTables(tables(), list);
    tables().select(mainAlias());
    buildPages();
}

void TaxForm::init(const QVariant& parameter)
{
    MainFormModal::init(parameter);
    openSideTables();
    const Application* app = Application::instance();
    const QString instructions = (app ? app->programFolder() : QDir::currentPath()) +
                                 QStringLiteral("/reportd17/") + m_settings.instructionTable + QStringLiteral(".DBF");
    guard(*this, ErrorContext(name() + QStringLiteral(".Init"), QStringLiteral("USE ") + instructions),
          [&] { core::report::openInstructions(tables(), instructions); });
    tables().setVariable(QStringLiteral("Z_DROK"), Value(TaxYear));
    prepareYearRecords();
    readYearRecords();
    if (m_settings.opened)
        guard(*this, ErrorContext(name() + QStringLiteral(".Init")), [&] { m_settings.opened(*this); });
    for (const auto& [list, i] : m_lists) {
        const tf::FormBox& b = boxes()[size_t(i)];
        std::vector<std::pair<QString, int>> columns;
        for (const QString& c : b.choices)
            columns.emplace_back(c.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('.'), -1),
                                 c.section(QLatin1Char(' '), 1).toInt());
        const QString alias = b.choices.value(0).section(QLatin1Char('.'), 0, 0);
        // Without its table (the start has said why) the list stays empty.
        if (tables().isUsed(alias))
            list->setSource(tables(), alias, columns);
    }
    guard(*this, ErrorContext(name() + QStringLiteral(".Init")), [&] {
        const bool locked = headerLocked();
        m_chkBlokz->setChecked(locked);
        setFormReadOnly(locked);
    });
    // Names the tables call that the form does not have: said once, here.
    guard(*this, ErrorContext(name() + QStringLiteral(".Init")), [&] {
        const QStringList unknown = form().unknownCalls();
        if (!unknown.isEmpty())
            throw dbf::Error(dbf::ErrorKind::UnknownName,
                             QStringLiteral("Formulář %1 volá neznámé akce: %2").arg(form().name, unknown.join(QStringLiteral("; "))));
        if (!form().lines.error().isEmpty())
            throw dbf::Error(dbf::ErrorKind::Syntax,
                             QStringLiteral("Pravidla formuláře %1 nelze použít: %2").arg(form().name, form().lines.error()));
    });
    if (!m_settings.openFill.isEmpty())
        runAction(m_settings.openFill, mainTablePage(), QString(), name() + QStringLiteral(".Init"));
    // A return kept before its lines followed their inputs opens with them
    // computed again, so what it shows, prints and files agrees with itself.
    m_changed.clear();
    followLines({}, name() + QStringLiteral(".Init"), true);
    setAllProp();
    applyPageEnabling();
    pageEntered(0);
    focusPageField(0);
    // The print dialog and the instruction viewer select their own tables in
    // the form's set; the page table is in force again whenever a control of
    // this form has the focus.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now) && tables().isUsed(m_pageAlias))
            tables().select(m_pageAlias);
    });
}

void TaxForm::openSideTables()
{
    const Application* app = Application::instance();
    const QString folder = app ? app->dataPath() : QDir::currentPath();
    const auto* shellApp = shell::ShellApplication::instance();
    const bool rovak = shellApp && shellApp->Z_ROVAK();
    for (const SideTable& t : m_settings.sideTables) {
        if ((t.journal && rovak) || (t.rovakOnly && !rovak))
            continue;
        guard(*this, ErrorContext(name() + QStringLiteral(".Init"), QStringLiteral("USE ") + t.name), [&] {
            tables().use(folder + QLatin1Char('/') + t.name + QStringLiteral(".DBF"), t.name);
            if (t.order.isEmpty())
                return;
            bool known = false;
            for (const auto& o : tables().orders(t.name))
                known = known || o.name.compare(t.order, Qt::CaseInsensitive) == 0;
            // Orders live in memory here, so a table without its index tag is
            // ordered by the field of the order's name; without that field the
            // order is missing and setOrder reports it.
            if (!known && tables().cursor(t.name).table().fieldIndex(t.order) >= 0) {
                dbf::OrderDefinition def;
                def.name = t.order;
                def.keyExpression = t.order;
                tables().defineOrder(t.name, def);
            }
            tables().setOrder(t.name, t.order);
        });
    }
}

void TaxForm::prepareYearRecords()
{
    for (const QString& table : m_settings.formTables) {
        const QString alias = formTableAlias(table);
        guard(*this, ErrorContext(name() + QStringLiteral(".Init"), QStringLiteral("SELECT ") + alias), [&] {
            tables().select(alias);
            tables().setFilter(alias, QStringLiteral("ROK = Z_DROK"));
            dbf::Cursor& c = tables().cursor(alias);
            c.top();
            if (c.eof())
                core::schema::prepareYearRecord(c, TaxYear,
                                                alias == mainAlias() ? m_settings.onInsert : core::schema::FieldValues{});
        });
    }
    if (tables().isUsed(mainAlias()))
        tables().select(mainAlias());
}

void TaxForm::readYearRecords()
{
    for (const QString& table : m_settings.formTables) {
        const QString alias = formTableAlias(table);
        if (!tables().isUsed(alias))
            continue;  // its opening has been reported
        // A damaged value fails here; the handler says so once per table.
        guard(*this, ErrorContext(name() + QStringLiteral(".Init"), QStringLiteral("SELECT ") + alias), [&] {
            const dbf::Cursor& c = tables().cursor(alias);
            if (c.eof())
                return;
            for (int f = 0; f < c.table().fieldCount(); ++f)
                c.value(f);
        });
    }
    if (tables().isUsed(mainAlias()))
        tables().select(mainAlias());
}

// ---- pages and boxes

void TaxForm::buildPages()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QWidget(this);
    buildToolbar(bar);
    outer->addWidget(bar);
    m_pageFrame = new MainPageFrame(this, 0);
    m_pageFrame->setObjectName(QStringLiteral("Mainpageframe1"));
    outer->addWidget(m_pageFrame, 1);

    const int pageCount = int(pages().size());
    std::vector<QGridLayout*> grids;
    for (int p = 0; p < pageCount; ++p) {
        MainPage* page = m_pageFrame->addPage(pages()[size_t(p)].caption);
        page->setObjectName(QStringLiteral("Page%1").arg(p + 1));
        auto* pageLayout = new QVBoxLayout(page);
        auto* scroll = new PageScrollArea(page);
        scroll->setWidgetResizable(true);
        auto* body = new QWidget;
        grids.push_back(new QGridLayout(body));
        scroll->setWidget(body);
        pageLayout->addWidget(scroll, 1);
        auto* nav = new QHBoxLayout;
        if (!pages()[size_t(p)].sheets.isEmpty()) {
            auto* before = new MainButton(page);
            before->setObjectName(QStringLiteral("btnPredchoziList"));
            before->look(QString(), QStringLiteral("recprior.bmp"), QString());
            before->setClick([this] { previousSheet(); });
            auto* after = new MainButton(page);
            after->setObjectName(QStringLiteral("btnDalsiList"));
            after->look(QString(), QStringLiteral("recnext.bmp"), QString());
            after->setClick([this] { nextSheet(); });
            nav->addWidget(before);
            nav->addWidget(after);
            nav->addWidget(new MainBtnGrid(page));
        }
        for (size_t t = 0; t < m_settings.tools.size(); ++t) {
            const ToolButton& tool = m_settings.tools[t];
            if (tool.page != p + 1)
                continue;
            auto* button = new MainButton(page);
            button->setObjectName(tool.name);
            button->look(tool.caption, tool.picture, tool.tip);
            button->setClick([this, t] { m_settings.tools[t].run(*this); });
            nav->addWidget(button);
        }
        nav->addStretch(1);
        const QString& pair = pages()[size_t(p)].navigation;
        const auto addButton = [&](const char* name, bool next) {
            auto* b = new MainButton(page);
            b->setObjectName(QString::fromLatin1(name));
            if (next)
                b->look(QString(), QStringLiteral("dalsi.bmp"), QString());
            else
                b->look(QString(), QStringLiteral("predchozi.bmp"), QString());
            b->setClick([this, next] { next ? nextPage() : previousPage(); });
            nav->addWidget(b);
            return b;
        };
        if (pair != QLatin1String("main")) {
            addButton("btnPredchozi", false);
            MainButton* next = addButton("btnDalsi", true);
            if (pair == QLatin1String("both")) {  // the second pair leads on
                next->setProperty(DisabledForGood, true);
                next->setEnabled(false);
            }
        }
        if (!pair.isEmpty()) {
            addButton("Mainbutton2", false);
            addButton("Mainbutton1", true);
        }
        pageLayout->addLayout(nav);
    }

    const std::vector<tf::Place> places = tf::placeBoxes(boxes());
    // (page, column) and (page, row) where a box stands: a head in a row of
    // heads over a column of boxes is that column's head; a head in a row of
    // boxes names the row's item.
    QSet<std::pair<int, int>> boxColumns, boxRows;
    for (size_t i = 0; i < boxes().size(); ++i)
        if (boxes()[i].kind != tf::BoxKind::Heading) {
            boxColumns.insert({boxes()[i].page, places[i].column});
            boxRows.insert({boxes()[i].page, places[i].row});
        }
    // Check boxes side by side in four or more columns (the months of a year)
    // and the heads over them are a band: each of its rows is laid out on its
    // own, every slot as wide as the widest, so the months stand evenly
    // whatever the page's columns are wide.
    QHash<std::pair<int, int>, std::vector<size_t>> rows;
    for (size_t i = 0; i < boxes().size(); ++i)
        rows[{boxes()[i].page, places[i].row}].push_back(i);
    QHash<std::pair<int, int>, int> bandRow;  // (page, row) -> the band's first column
    QHash<std::pair<int, int>, int> bandOf;   // (page, row) -> the band, its check row
    QHash<int, int> bandEnd;                  // the band -> its last column (all the months at once)
    for (auto r = rows.cbegin(); r != rows.cend(); ++r) {
        std::vector<size_t> checks;
        bool only = true;
        for (size_t i : r.value()) {
            if (boxes()[i].kind == tf::BoxKind::Heading)
                continue;
            only = only && boxes()[i].kind == tf::BoxKind::Check && (checks.empty() || boxes()[i].caption.isEmpty()) &&
                   (checks.empty() || places[i].column == places[checks.back()].column + 1);
            checks.push_back(i);
        }
        if (!only || checks.size() < 4)
            continue;
        const int first = places[checks.front()].column;
        const int last = places[checks.back()].column;
        bandRow.insert(r.key(), first);
        bandOf.insert(r.key(), r.key().second);
        bandEnd.insert(r.key().second + 1000 * r.key().first, last);
        const std::pair<int, int> above{r.key().first, r.key().second - 1};
        bool heads = rows.contains(above);
        for (size_t i : rows.value(above)) {
            const tf::FormBox& h = boxes()[i];
            heads = heads && h.kind == tf::BoxKind::Heading &&
                    (h.caption.isEmpty() || (h.besidePrevious && places[i].column >= first && places[i].column <= last));
        }
        if (heads) {
            bandRow.insert(above, first);
            bandOf.insert(above, r.key().second);
        }
    }
    QHash<std::pair<int, int>, std::map<int, QWidget*>> bandSlots;  // (page, row) -> its widgets by column
    // Puts a widget on its page's grid, or into its band's row.
    const auto put = [&](QGridLayout* grid, QWidget* w, int page, int row, int column, int columns) {
        if (bandRow.contains({page, row}))
            bandSlots[{page, row}][column] = w;
        else
            grid->addWidget(w, row, column, 1, columns);
    };
    for (size_t i = 0; i < boxes().size(); ++i) {
        const tf::FormBox& b = boxes()[i];
        const tf::Place at = places[i];
        QGridLayout* grid = grids.at(size_t(b.page - 1));
        QWidget* body = grid->parentWidget();
        QHBoxLayout* withinCaption = nullptr;  // a box that stands in its caption
        if (b.kind == tf::BoxKind::Heading) {
            if (b.caption.isEmpty())
                continue;
            if (b.besidePrevious) {  // a column head over its column
                auto* head = new MainLabel(b.caption, body);
                head->setToolTip(b.tip);
                // A long head over a column of boxes wraps within the width
                // the boxes give, so the columns keep to the page.
                const QStringList lines = b.caption.split(QLatin1Char('\n'));
                const auto longer = [&](int most) {
                    return std::any_of(lines.begin(), lines.end(), [most](const QString& l) { return l.size() > most; });
                };
                if (boxColumns.contains({b.page, at.column}) && !boxRows.contains({b.page, at.row}) && longer(24)) {
                    head->setWordWrap(true);
                    QSizePolicy policy = head->sizePolicy();
                    policy.setHorizontalPolicy(QSizePolicy::Ignored);
                    head->setSizePolicy(policy);
                } else if (longer(80)) {  // an item's name in a column of names
                    head->setWordWrap(true);
                }
                put(grid, head, b.page, at.row, at.column, 1);
                continue;
            }
            auto* label = new MainLabelNadpis(b.caption, body);
            label->setWordWrap(true);
            // A row heading with column heads beside it ("Řádek") keeps to the
            // columns before them.
            const bool headsBeside = i + 1 < boxes().size() && boxes()[i + 1].besidePrevious && boxes()[i + 1].page == b.page;
            grid->addWidget(label, at.row, 0, 1, headsBeside ? std::max(1, places[i + 1].column) : 12);
            continue;
        }
        if (b.inCaption && !b.besidePrevious) {
            // The caption and its box share the captions' room, up to the box beside.
            auto* holder = new QWidget(body);
            withinCaption = new QHBoxLayout(holder);
            withinCaption->setContentsMargins(0, 0, 0, 0);
            const bool beside = i + 1 < boxes().size() && boxes()[i + 1].besidePrevious && boxes()[i + 1].page == b.page;
            grid->addWidget(holder, at.row, 0, 1, beside ? std::max(1, places[i + 1].column) : 1);
        }
        if (!b.caption.isEmpty()) {
            auto* label = new MainLabel(b.caption, body);
            // a short caption such as "1. dítě" keeps to one line
            label->setWordWrap(!b.besidePrevious && b.caption.size() > 24);
            if (withinCaption)
                withinCaption->addWidget(label, 1);
            else if (b.besidePrevious)
                grid->addWidget(label, at.row, at.column - 1);
            else if (at.caption > 0)  // a row's number under its column head
                grid->addWidget(label, at.row, at.caption);
            else  // a line's caption takes the room up to the column its box stands in
                grid->addWidget(label, at.row, 0, 1, at.column);
        }
        // A bare binding names a field of the page's table: the box takes
        // that field's shape.
        if (const QString& table = pages().at(size_t(b.page - 1)).table; tables().isUsed(table))
            tables().select(table);
        QWidget* w = nullptr;
        FieldControl* field = nullptr;
        switch (b.kind) {
        case tf::BoxKind::Heading:
            continue;
        case tf::BoxKind::Text:
        case tf::BoxKind::List: {
            MainTextBox* t = nullptr;
            if (b.kind == tf::BoxKind::List) {
                auto* picker = new MainTextBoxList(body);
                buildList(b, picker, body);
                m_lists.emplace_back(picker->list(), int(i));
                t = picker;
            } else {
                t = new MainTextBox(body);
            }
            if (!b.mask.isEmpty())
                t->setEditMask(b.mask);
            if (b.maxLength > 0)
                t->setMaxLengthLimit(b.maxLength);
            t->setPocetZnaku(b.countdown);
            if (b.birthDate)
                t->setBirthDates(TaxYear);
            t->bind(b.binding);
            if (b.plain)
                t->setThousands(false);
            // A text or date box keeps the width its field needs, not the width
            // of its column's widest; amounts fill their column, so a column
            // of them and its total line up.
            if (!t->longestText().isEmpty() && t->shape().type != FieldShape::Type::Number)
                t->setSizePolicy(QSizePolicy::Maximum, t->sizePolicy().verticalPolicy());
            if (b.most || b.least || !b.accepted.isEmpty() || !b.valid.isEmpty() || !b.leave.isEmpty() ||
                form().lines.feeds(graphField(b)))
                t->setValid([this, i, t] {
                    const tf::FormBox& box = boxes()[i];
                    const Value v = t->value();
                    // A number outside what the box takes, or a text it does
                    // not list, is refused with what it takes; the focus stays.
                    if (const auto said = tf::refusal(box, v)) {
                        CINK();
                        showStatus(*said);
                        return false;
                    }
                    if (!t->isReadOnly() && !linesTake(box, v))
                        return false;
                    if (box.valid.isEmpty())
                        return true;
                    // The box's own check runs on the value stored, as every
                    // leave does; its message keeps the focus here.
                    const tf::FormPage& boxPage = pages().at(size_t(box.page - 1));
                    const QString& alias = boxPage.table;
                    if (!t->isReadOnly())
                        guard(*this, ErrorContext(t->objectName() + QStringLiteral(".Valid")), [&] {
                            core::TableSetRecord r(tables(), alias);
                            if (r.get(box.binding) != v)
                                r.set(box.binding, v);
                        });
                    tf::Messages said;
                    runAction(box.valid, boxPage, box.binding, box.valid, &said);
                    redraw();
                    return said.empty();
                });
            w = t;
            field = t;
            break;
        }
        case tf::BoxKind::Check: {
            auto* c = new MainCheckBox(body);
            c->setText(b.choices.value(0));
            c->bind(b.binding);
            // After the box has written its field.
            connect(c, &QCheckBox::clicked, this, [this, i] { boxChanged(boxes()[i]); });
            w = c;
            field = c;
            break;
        }
        case tf::BoxKind::Option: {
            auto* o = new MainOptionGroup(body, int(b.choices.size()));
            bool twoLines = false;
            for (int k = 0; k < b.choices.size(); ++k) {
                o->button(k)->setText(b.choices[k]);
                twoLines = twoLines || b.choices[k].contains(QLatin1Char('\n'));
            }
            // Options whose captions run over two lines stand one under another.
            if (auto* box = qobject_cast<QBoxLayout*>(o->layout()); box && twoLines)
                box->setDirection(QBoxLayout::TopToBottom);
            if (!b.change.isEmpty())
                connect(o, &MainOptionGroup::interactiveChange, this, [this, i] { boxChanged(boxes()[i]); });
            o->bind(b.binding);
            // A page that follows the field is greyed or ungreyed at once.
            connect(o, &MainOptionGroup::interactiveChange, this, [this] { applyPageEnabling(); });
            w = o;
            field = o;
            break;
        }
        case tf::BoxKind::Edit: {
            auto* e = new MainEditBox(body);
            e->bind(b.binding);
            w = e;
            field = e;
            break;
        }
        case tf::BoxKind::Combo: {
            auto* c = new MainComboBox(body);
            for (const QString& choice : b.choices)
                c->addChoice(choice, Value(choice.section(QLatin1Char(' '), 0, 0)));
            c->bind(b.binding);
            w = c;
            field = c;
            break;
        }
        }
        w->setObjectName(controlName(b));
        if (!b.enabledWhile.isEmpty())
            m_whileBoxes.emplace_back(w, int(i));
        // A check box or option group with nothing beside it takes the rest of
        // its row, so its long text leaves the boxes of its column their width.
        const bool alone = i + 1 >= boxes().size() || !boxes()[i + 1].besidePrevious || boxes()[i + 1].page != b.page;
        const bool choice = b.kind == tf::BoxKind::Check || b.kind == tf::BoxKind::Option;
        if (withinCaption)
            withinCaption->addWidget(w);
        else
            put(grid, w, b.page, at.row, at.column, (choice && alone) || b.kind == tf::BoxKind::Edit ? -1 : 1);
        m_controls[b.binding.toLower()].append(w);
        if (!b.instructionKey.isEmpty())
            m_instructionKeys.insert(w, b.instructionKey);
        field->setLeaveHandler([this, i] { boxLeft(boxes()[i]); });
        // Presets run only when the user really enters the box, as the box tells.
        if (!b.enter.isEmpty() || !b.hint.isEmpty())
            field->setEnterHandler([this, i, field] { boxEntered(boxes()[i], field); });
        // the annual amount of a credit stands beside its boxes
        if (b.kind == tf::BoxKind::Text && b.choices.size() == 1)
            grid->addWidget(new MainLabel(b.choices[0], body), at.row, at.column + 1);
    }
    // Each band's rows, slot by slot, every slot as wide as the band's widest
    // but the last, which takes what its own need.
    QHash<int, int> bandWidth, lastWidth;  // the band -> its slot width, its last slot's
    const auto band = [&](std::pair<int, int> row) { return bandOf.value(row) + 1000 * row.first; };
    for (auto r = bandSlots.cbegin(); r != bandSlots.cend(); ++r)
        for (const auto& [column, w] : r.value()) {
            QHash<int, int>& widths = column == bandEnd.value(band(r.key())) ? lastWidth : bandWidth;
            widths[band(r.key())] = std::max(widths.value(band(r.key())), w->sizeHint().width());
        }
    for (auto r = bandSlots.cbegin(); r != bandSlots.cend(); ++r) {
        const auto [page, row] = r.key();
        QGridLayout* grid = grids.at(size_t(page - 1));
        auto* holder = new QWidget(grid->parentWidget());
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const int width = bandWidth.value(band(r.key()));
        int next = bandRow.value(r.key());
        for (const auto& [column, w] : r.value()) {
            for (; next < column; ++next)
                line->addSpacing(width + line->spacing());
            w->setFixedWidth(column == bandEnd.value(band(r.key())) ? lastWidth.value(band(r.key())) : width);
            line->addWidget(w);
            ++next;
        }
        line->addStretch(1);
        grid->addWidget(holder, row, bandRow.value(r.key()), 1, -1);
    }
    // A page of columns (the vehicles of a sheet) is filled column by column.
    for (int p = 0; p < pageCount; ++p) {
        if (!pages()[size_t(p)].tabByColumns)
            continue;
        std::vector<std::tuple<int, int, QWidget*>> order;
        for (size_t i = 0; i < boxes().size(); ++i)
            if (boxes()[i].page == p + 1 && boxes()[i].kind != tf::BoxKind::Heading)
                if (QWidget* w = control(boxes()[i].binding, p))
                    order.emplace_back(places[i].column, places[i].row, w);
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
        });
        for (size_t k = 1; k < order.size(); ++k)
            setTabOrder(std::get<2>(order[k - 1]), std::get<2>(order[k]));
    }
    for (QGridLayout* grid : grids) {
        grid->setRowStretch(grid->rowCount(), 1);
        // the boxes keep their own width; the captions and the right margin share the rest
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(std::max(grid->columnCount(), 12), 1);
        // A line's caption keeps a line of its own up to forty letters, however
        // wide the boxes beside make the page's columns.
        int captions = 0;
        for (int k = 0; k < grid->count(); ++k) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(k, &row, &column, &rowSpan, &columnSpan);
            auto* label = qobject_cast<MainLabel*>(grid->itemAt(k)->widget());
            if (column != 0 || !label || qobject_cast<MainLabelNadpis*>(label))
                continue;
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                captions = std::max(captions, label->fontMetrics().horizontalAdvance(line));
        }
        const int most = grid->parentWidget()->fontMetrics().horizontalAdvance(QString(40, u'n'));
        grid->setColumnMinimumWidth(0, std::min(captions, most));
    }
    for (int p = 0; p < pageCount; ++p)
        if (pages()[size_t(p)].off)
            m_pageFrame->setPageEnabled(p, false);
    applyPageButtons();
    if (tables().isUsed(mainAlias()))
        tables().select(mainAlias());
    connect(m_pageFrame, &MainPageFrame::pageEntered, this, [this](int index) { pageEntered(index); });
}

void TaxForm::buildList(const tf::FormBox& box, MainTextBoxList* t, QWidget* page)
{
    // The list floats over the page under its box; its rows come when the
    // form's tables are open.
    auto* list = new MainListBoxList(page);
    list->setObjectName(box.list.isEmpty() ? controlName(box) + QStringLiteral("List") : box.list);
    int width = 0;
    for (const QString& c : box.choices)
        width += c.section(QLatin1Char(' '), 1).toInt();
    list->setMySize(std::max(width, 150), 150);
    list->setNameTextBox(controlName(box));
    t->setListBoxName(list->objectName());
    const QString seek = box.choices.value(0).section(QLatin1Char(' '), 0, 0);
    t->setAliasSeek(seek.section(QLatin1Char('.'), 0, 0));
    t->setFieldSeek(seek);
    // F2 in a picker takes the same field of the record before.
    t->setDetailField(true);
}

void TaxForm::buildToolbar(QWidget* bar)
{
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* shape = new MainShape(bar);
    shape->setObjectName(QStringLiteral("Mainshape1"));
    shape->lower();
    auto* close = new MainBtnCloseModal(bar);
    close->setObjectName(QStringLiteral("Mainbtnclose_modal1"));
    auto* print = new MainButton(bar);
    print->setObjectName(QStringLiteral("btnPrint"));
    print->look(QString(), QStringLiteral("print_modal.bmp"), QStringLiteral("Tisk daňových formulářů"));
    print->setClick([this] { this->print(); });
    auto* calc = new MainButton(bar);
    calc->setObjectName(QStringLiteral("btnKalkulacka"));
    calc->look(QString(), QStringLiteral("kalkulacka1.bmp"), QString());
    calc->setClick([this] { calculator(); });
    m_chkBlokz = new MainCheckBox(bar);
    m_chkBlokz->setObjectName(QStringLiteral("chkBlokz"));
    m_chkBlokz->setText(QStringLiteral("Blokace změn"));
    connect(m_chkBlokz, &QCheckBox::clicked, this, [this](bool on) { setLock(on); });
    auto* help = new MainButton(bar);
    help->setObjectName(QStringLiteral("btnPouceni"));
    help->look(QString(), QStringLiteral("pouceni.bmp"), QString());
    help->setClick([this] { instructions(); });
    for (QWidget* w : std::initializer_list<QWidget*>{close, print, calc, m_chkBlokz, help})
        row->addWidget(w);
    if (m_settings.filing) {
        auto* epoButton = new MainButton(bar);
        epoButton->setObjectName(QStringLiteral("Mainbutton1"));
        epoButton->look(QStringLiteral("EPO"), QString(), QStringLiteral("Spuštění stránek daňového portálu..."));
        epoButton->setClick([this] { epo(); });
        auto* xml = new MainButton(bar);
        xml->setObjectName(QStringLiteral("btnXML"));
        xml->look(QStringLiteral("      XML"), QString(),
                  QStringLiteral("Vytvoření souboru XML pro e-podání MFČR, respl. pro odeslání přes datovou schránku..."));
        xml->setClick([this] { filing(); });
        auto* img = new MainLabel(QString(), bar);
        img->setObjectName(QStringLiteral("imgXML"));
        img->setPixmap(buttonPicture(QStringLiteral("xml.bmp")).pixmap(24, 24));
        img->installEventFilter(this);
        row->addWidget(epoButton);
        row->addWidget(img);
        row->addWidget(xml);
    }
    for (size_t t = 0; t < m_settings.tools.size(); ++t) {
        const ToolButton& tool = m_settings.tools[t];
        if (tool.page != 0)
            continue;
        auto* button = new MainButton(bar);
        button->setObjectName(tool.name);
        button->look(tool.caption, QString(), tool.tip);
        button->setClick([this, t] { m_settings.tools[t].run(*this); });
        if (!tool.picture.isEmpty()) {
            auto* img = new MainLabel(QString(), bar);
            img->setObjectName(tool.pictureName);
            img->setPixmap(buttonPicture(tool.picture).pixmap(24, 24));
            img->installEventFilter(this);
            m_toolPictures.insert(img, int(t));
            row->addWidget(img);
        }
        row->addWidget(button);
    }
    row->addStretch(1);
}

bool TaxForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_toolPictures.contains(watched)) {
        if (commitFocusedField())
            m_settings.tools[size_t(m_toolPictures.value(watched))].run(*this);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("imgXML")) {
        // As the button beside it: the box being edited is written first,
        // and one that refuses its value keeps the file unwritten.
        if (commitFocusedField())
            filing();
        return true;
    }
    return MainFormModal::eventFilter(watched, event);
}

// ---- the lock and the tool tips

void TaxForm::setAllProp(QWidget* container)
{
    const bool locked = formReadOnly();
    // Without its instruction table (Init has said so once) the boxes get no tips.
    const bool tips = tables().isUsed(QString::fromLatin1(core::report::InstructionAlias));
    QWidget* root = container ? container : this;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (w == m_chkBlokz)
            continue;
        const ControlKind kind = controlKindOf(w);
        const bool keep = noReadOnlyOf(w);
        auto* field = dynamic_cast<FieldControl*>(w);
        bool tip = false;
        switch (kind) {
        case ControlKind::TextBox:
            if (!keep)
                if (auto* e = qobject_cast<QLineEdit*>(w))
                    e->setReadOnly(locked);
            tip = true;
            break;
        case ControlKind::EditBox:
            if (!keep)
                if (auto* e = qobject_cast<QPlainTextEdit*>(w))
                    e->setReadOnly(locked);
            tip = true;
            break;
        case ControlKind::CheckBox:
            if (!keep) {
                w->setEnabled(!locked);
                tip = true;
            }
            break;
        case ControlKind::Spinner:
            if (!keep)
                if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
                    s->setReadOnly(locked);
            break;
        case ControlKind::ComboBox:
        case ControlKind::ListBox:
        case ControlKind::BoundOle:
            if (keep)
                break;
            if (auto* combo = qobject_cast<MainComboBox*>(w))
                combo->setReadOnly(locked);
            else  // Qt's list boxes have no read-only state: disabled is theirs
                w->setEnabled(!locked);
            break;
        case ControlKind::OptionButton:
            if (!keep)
                w->setEnabled(!locked);
            break;
        case ControlKind::CommandGroup:
            for (auto* b : w->findChildren<QAbstractButton*>())
                b->setEnabled(!locked);
            break;
        default:
            break;
        }
        if (tips && tip && field && field->isBound()) {
            guard(*this, ErrorContext(name() + QStringLiteral(".setallprop")), [&] {
                const QString text =
                    core::report::instructionToolTip(tables(), m_instructionKeys.value(w, field->controlSource()));
                if (!text.isEmpty())
                    w->setToolTip(text);
            });
        }
    }
    applyEnabling();
}

void TaxForm::applyEnabling()
{
    const bool locked = formReadOnly();
    for (const auto& [w, i] : m_whileBoxes) {
        const tf::FormBox& b = boxes()[size_t(i)];
        bool set = false;
        if (const QString field = tf::whileField(b.enabledWhile); !field.isEmpty())
            guard(*this, ErrorContext(name() + QStringLiteral(".setallprop")), [&] {
                core::TableSetRecord r(tables(), pages().at(size_t(b.page - 1)).table);
                set = tf::whileHolds(b.enabledWhile, r);
            });
        const bool usable = tf::usableWhile(b.enabledWhile, set);
        // Under the lock check boxes and options are disabled anyway.
        const bool choice = b.kind == tf::BoxKind::Check || b.kind == tf::BoxKind::Option;
        w->setEnabled(usable && !(choice && locked));
    }
}

void TaxForm::setLock(bool locked)
{
    guard(*this, ErrorContext(QStringLiteral("chkBlokz.InteractiveChange")), [&] {
        dbf::Cursor& c = tables().cursor(mainAlias());
        if (!hasSheets())
            return c.setValue(u"BLOKZ", Value(locked));
        // The return's lock stands in its header record, whichever sheet is shown.
        const quint32 here = c.recno();
        c.top();
        if (!c.eof())
            c.setValue(u"BLOKZ", Value(locked));
        c.goTo(here);
    });
    setFormReadOnly(locked);
    setAllProp();
}

// ---- page entry and field leave

void TaxForm::enterPage(int index)
{
    m_pageFrame->setActivePage(index);
}

void TaxForm::nextPage()
{
    if (const int p = neighbourPage(m_pageFrame->activePage(), 1); p >= 0)
        enterPage(p);
}

void TaxForm::previousPage()
{
    if (const int p = neighbourPage(m_pageFrame->activePage(), -1); p >= 0)
        enterPage(p);
}

void TaxForm::applyPageEnabling()
{
    if (!m_pageFrame)
        return;
    bool any = false;
    for (int p = 0; p < m_pageFrame->pageCount(); ++p) {
        const tf::FormPage& page = pages().at(size_t(p));
        if (page.whenField.isEmpty())
            continue;
        any = true;
        bool choosable = true;
        guard(*this, ErrorContext(name() + QStringLiteral(".setallprop")), [&] {
            const core::TableSetRecord r(tables(), page.table);
            choosable = tf::pageChoosable(page, r);
        });
        m_pageFrame->setPageEnabled(p, choosable);
    }
    if (any)
        applyPageButtons();
}

int TaxForm::neighbourPage(int index, int step) const
{
    const std::vector<int> sequence = tf::buttonSequence(pages());
    const auto at = std::find(sequence.begin(), sequence.end(), index);
    if (at == sequence.end())
        return -1;
    for (qsizetype k = (at - sequence.begin()) + step; k >= 0 && k < qsizetype(sequence.size()); k += step)
        if (m_pageFrame->isPageEnabled(sequence[size_t(k)]))
            return sequence[size_t(k)];
    return -1;
}

void TaxForm::applyPageButtons()
{
    // The page buttons lead to the neighbouring pages that can be chosen.
    for (int p = 0; p < m_pageFrame->pageCount(); ++p) {
        const bool before = neighbourPage(p, -1) >= 0;
        const bool after = neighbourPage(p, 1) >= 0;
        for (auto* b : m_pageFrame->page(p)->findChildren<MainButton*>()) {
            const QString name = b->objectName();
            if (b->property(DisabledForGood).toBool())
                continue;
            if (name == QLatin1String("btnPredchozi") || name == QLatin1String("Mainbutton2"))
                b->setEnabled(before);
            else if (name == QLatin1String("btnDalsi") || name == QLatin1String("Mainbutton1"))
                b->setEnabled(after);
        }
    }
}

void TaxForm::pageEntered(int index)
{
    rereadRecords();  // the fill and the page show the record as it is on disk
    const tf::FormPage& page = pages().at(size_t(index));
    m_pageAlias = page.table;
    tables().select(m_pageAlias);
    if (hasSheets() && page.sheets.isEmpty())
        goHeader();
    if (!page.fill.isEmpty()) {
        setUpdatesEnabled(false);
        m_changed.clear();
        runAction(page.fill, page, QString(), QStringLiteral("Page%1.Activate").arg(index + 1));
        followLines(std::exchange(m_changed, {}), QStringLiteral("Page%1.Activate").arg(index + 1));
        setUpdatesEnabled(true);
    }
    redraw();
    // After the page frame has put the focus on the page's first control.
    QTimer::singleShot(0, this, [this, index] { focusPageField(index); });
}

void TaxForm::focusPageField(int index)
{
    const tf::FormPage& page = pages().at(size_t(index));
    QWidget* target = nullptr;
    if (!page.firstField.isEmpty())
        target = control(page.firstField, index);
    else if (!page.focusControl.isEmpty())
        if (auto* group = findChild<MainOptionGroup*>(page.focusControl))
            target = group->button(0);
    if (target && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
}

void TaxForm::boxLeft(const tf::FormBox& box)
{
    const QString field = graphField(box);
    if (box.leave.isEmpty() && !form().lines.feeds(field))
        return;
    const tf::FormPage& page = pages().at(size_t(box.page - 1));
    m_changed = {field};
    for (const QString& call : box.leave)
        runAction(call, page, box.binding, call);
    followLines(std::exchange(m_changed, {}), controlName(box) + QStringLiteral(".Valid"));
    redraw();
    applyPageEnabling();
}

void TaxForm::boxChanged(const tf::FormBox& box)
{
    const tf::FormPage& page = pages().at(size_t(box.page - 1));
    m_changed = {graphField(box)};
    for (const QString& call : box.change)
        runAction(call, page, box.binding, call);
    const bool follows = form().lines.feeds(graphField(box));
    followLines(std::exchange(m_changed, {}), controlName(box) + QStringLiteral(".InteractiveChange"));
    if (!box.change.isEmpty() || follows)
        redraw();
    applyEnabling();
}

void TaxForm::boxEntered(const tf::FormBox& box, FieldControl* control)
{
    if (!box.hint.isEmpty())
        showStatus(box.hint);
    if (box.enter.isEmpty())
        return;
    m_changed.clear();
    runAction(box.enter, pages().at(size_t(box.page - 1)), box.binding, box.enter);
    followLines(std::exchange(m_changed, {}), controlName(box) + QStringLiteral(".GotFocus"));
    if (control)
        control->refresh();
}

bool TaxForm::runAction(const QString& call, const tf::FormPage& page, const QString& binding, const QString& where,
                        tf::Messages* said, std::optional<bool> lock)
{
    const QString& pageAlias = page.table;
    // A name the form lacks was reported when it opened.
    if (!form().actions.has(call))
        return false;
    tf::Messages messages;
    bool ran = false;
    guard(*this, ErrorContext(where), [&] {
        tf::RecordHold hold(tables(), m_formAliases, pageAlias);
        core::TableSetRecord stored(tables(), pageAlias);
        // What the action changes, the lines computed from it follow.
        tf::TracedRecord r(stored, pageAlias);
        struct Noted {
            QSet<QString>& into;
            const tf::TracedRecord& traced;
            ~Noted() { into.unite(traced.changed()); }
        } noted{m_changed, r};
        const auto* shellApp = shell::ShellApplication::instance();
        tf::RuleContext context(r, &tables(), binding);
        std::optional<core::TableSetRecord> lockRecord;
        if (!page.lockTable.isEmpty())
            context.lockRecord = &lockRecord.emplace(tables(), page.lockTable);
        context.year = TaxYear;
        context.startedByRovak = shellApp && shellApp->Z_ROVAK();
        context.lock = lock;
        if (!lock && hasSheets())
            context.lock = headerLocked();
        if (!form().actions.runs(call, context))
            return;
        ran = true;
        const tf::ActionOptions* options = form().actions.options(call);
        struct Notice {
            explicit Notice(const QString& text) : shown(!text.isEmpty()) { if (shown) showStatus(text); }
            ~Notice() { if (shown) clearStatus(); }
            bool shown;
        } notice(options ? options->notice : QString());
        messages = form().actions.run(call, context);
    });
    for (const tf::Message& m : messages)
        MsgBoxOK(m.text, m.title);
    if (said)
        *said = messages;
    return ran;
}

QString TaxForm::graphField(const tf::FormBox& box) const
{
    if (box.binding.isEmpty() || box.page < 1 || size_t(box.page) > pages().size())
        return {};
    return tf::qualifiedField(box.binding, pages()[size_t(box.page - 1)].table);
}

void TaxForm::runLines(tf::PendingRecord& pending, QSet<QString>& changed, bool all)
{
    const auto* shellApp = shell::ShellApplication::instance();
    const std::optional<bool> sheetsLock = hasSheets() ? std::optional<bool>(headerLocked()) : std::nullopt;
    form().lines.follow(
        changed,
        [&](const tf::LineRule& rule) -> QSet<QString> {
            tf::TableRecord view(pending, rule.table);
            tf::TracedRecord traced(view, rule.table);
            tf::RuleContext context(traced, &tables());
            // The lock of the rule's table is the lock of the pages that show it.
            std::optional<tf::TableRecord> lockRecord;
            for (const tf::FormPage& p : pages())
                if (p.table.compare(rule.table, Qt::CaseInsensitive) == 0 && !p.lockTable.isEmpty()) {
                    context.lockRecord = &lockRecord.emplace(pending, p.lockTable);
                    break;
                }
            context.year = TaxYear;
            context.startedByRovak = shellApp && shellApp->Z_ROVAK();
            context.lock = sheetsLock;
            if (!form().actions.runs(rule.call, context))
                return {};
            // Only the box the user left warns; a line that follows says nothing.
            (void)form().actions.run(rule.call, context);
            return traced.changed();
        },
        all);
}

namespace {

// The field behind a qualified name of the form's set, for the check that a value fits.
tf::PendingRecord::FieldOf fieldsOf(dbf::TableSet& tables)
{
    return [&tables](const QString& qualified) -> const dbf::FieldDef* {
        const QString alias = qualified.section(QLatin1Char('.'), 0, 0);
        if (!tables.isUsed(alias))
            return nullptr;
        const dbf::Table& table = tables.cursor(alias).table();
        const int i = table.fieldIndex(qualified.section(QLatin1Char('.'), 1));
        return i < 0 ? nullptr : &table.field(i);
    };
}

}  // namespace

void TaxForm::followLines(QSet<QString> changed, const QString& where, bool all)
{
    if (form().lines.empty() || (changed.isEmpty() && !all))
        return;
    std::optional<tf::Overflow> overflow;
    guard(*this, ErrorContext(where), [&] {
        tf::RecordHold hold(tables(), m_formAliases, m_pageAlias.isEmpty() ? mainAlias() : m_pageAlias);
        core::TableSetRecord stored(tables(), mainAlias());
        tf::PendingRecord pending(stored, fieldsOf(tables()));
        runLines(pending, changed, all);
        overflow = pending.overflow();
        // A line that cannot hold its result keeps the whole chain as it was.
        if (!overflow)
            pending.commit();
    });
    if (overflow)
        refuseOverflow(*overflow, where, nullptr);
}

bool TaxForm::linesTake(const tf::FormBox& box, const Value& typed)
{
    const QString field = graphField(box);
    if (field.isEmpty() || (box.leave.isEmpty() && !form().lines.feeds(field)))
        return true;
    std::optional<tf::Overflow> overflow;
    guard(*this, ErrorContext(controlName(box) + QStringLiteral(".Valid")), [&] {
        core::TableSetRecord stored(tables(), mainAlias());
        tf::PendingRecord pending(stored, fieldsOf(tables()));
        pending.set(field, typed);
        QSet<QString> changed{field};
        const tf::FormPage& page = pages().at(size_t(box.page - 1));
        // The box's own actions as its leave will run them, on nothing but
        // the record: one that needs more is left to the leave itself.
        try {
            for (const QString& call : box.leave) {
                tf::TableRecord view(pending, page.table);
                tf::TracedRecord traced(view, page.table);
                tf::RuleContext context(traced, nullptr, box.binding);
                std::optional<tf::TableRecord> lockRecord;
                if (!page.lockTable.isEmpty())
                    context.lockRecord = &lockRecord.emplace(pending, page.lockTable);
                context.year = TaxYear;
                if (hasSheets())
                    context.lock = headerLocked();
                if (!form().actions.runs(call, context))
                    continue;
                (void)form().actions.run(call, context);
                changed.unite(traced.changed());
            }
            runLines(pending, changed, false);
        } catch (const dbf::Error&) {
            // Not to be foreseen here: the leave runs it and says what failed.
        }
        overflow = pending.overflow();
    });
    if (!overflow)
        return true;
    refuseOverflow(*overflow, controlName(box) + QStringLiteral(".Valid"), &typed);
    return false;
}

void TaxForm::refuseOverflow(const tf::Overflow& overflow, const QString& where, const Value* typed)
{
    // The box that shows the line names it as the user knows it.
    const QString field = overflow.field.section(QLatin1Char('.'), 1);
    QString line = field;
    for (size_t i = 0; i < boxes().size(); ++i)
        if (const tf::FormBox& b = boxes()[i]; b.kind != tf::BoxKind::Heading && graphField(b) == overflow.field) {
            // A box without a caption stands beside the heading of its row ("13 Celkem").
            size_t at = i;
            while (boxes()[at].caption.trimmed().isEmpty() && boxes()[at].besidePrevious && at > 0)
                --at;
            // "220 Základ daně po úpravě ..." is line 220; a caption without a number is named whole.
            const QString caption = boxes()[at].caption.simplified();
            QString number = caption.section(QLatin1Char(' '), 0, 0);
            if (number.endsWith(QLatin1Char('.')))
                number.chop(1);  // "40. Rozdíl ..."
            bool numbered = false;
            (void)number.toInt(&numbered);
            line = numbered ? QStringLiteral("%1 (%2)").arg(number, field)
                 : caption.isEmpty() ? field
                                     : QStringLiteral("„%1“ (%2)").arg(caption, field);
            break;
        }
    const auto shown = [&](const Value& v) {
        FieldShape s = FieldShape::forValue(v);
        s.thousands = true;
        return showValue(v, s).trimmed();
    };
    const QString result = shown(overflow.value);
    const bool below = overflow.value.type() == dbf::ValueType::Number && overflow.value.number().sign() < 0;
    const QString fits = below ? QStringLiteral("nejméně %1").arg(shown(Value(overflow.least)))
                               : QStringLiteral("nejvýše %1").arg(shown(Value(overflow.most)));
    const QString text =
        typed ? QStringLiteral("Hodnotu %1 nelze přijmout: vypočtený řádek %2 by s ní byl %3, "
                               "do pole se vejde %4. Nic nebylo uloženo.")
                    .arg(shown(*typed), line, result, fits)
              : QStringLiteral("Vypočtený řádek %1 by byl %2, do pole se vejde %3. "
                               "Řádky, které z něj vycházejí, zůstaly beze změny.")
                    .arg(line, result, fits);
    ErrorDetails details;
    details.number = errorNumber(dbf::ErrorKind::ValueTooLarge);
    // The table's own words, as a write of the value would have given them.
    const QString alias = overflow.field.section(QLatin1Char('.'), 0, 0);
    details.message = tables().isUsed(alias)
                          ? QStringLiteral("Hodnota %1 se nevejde do pole %2 tabulky %3.")
                                .arg(overflow.value.toDisplayString(), field,
                                     tables().cursor(alias).table().name())
                          : overflow.message;
    details.method = siteMethod(siteName(), where);
    details.line = __LINE__;
    details.where = QString::fromLatin1(Q_FUNC_INFO);
    logError(details);
    CINK();
    MsgBoxOK(text, QStringLiteral("PŘÍLIŠ VELKÁ HODNOTA"));
}

tf::FormPage TaxForm::mainTablePage() const
{
    tf::FormPage page;
    page.table = mainAlias();
    return page;
}

void TaxForm::rereadRecords()
{
    // The form's own tables; the companion tables are the fills' business.
    dbf::TableSet& set = tables();
    QSet<QString> done;
    for (const tf::FormPage& page : pages())
        for (const QString& alias : {page.table, page.lockTable})
            if (!alias.isEmpty() && !done.contains(alias.toLower()) && set.isUsed(alias)) {
                done.insert(alias.toLower());
                set.cursor(alias).table().refresh();
            }
}

bool TaxForm::event(QEvent* event)
{
    const bool done = MainFormModal::event(event);
    if (isReleased())
        return done;
    // Another instance may have stored the record meanwhile.
    if (event->type() == QEvent::WindowActivate) {
        rereadRecords();
        redraw();
    }
    // A window of the work area hears of its activation from the area.
    if (event->type() == QEvent::Show && !m_followsActivation)
        if (auto* sw = qobject_cast<QMdiSubWindow*>(parentWidget()); sw && mdiArea()) {
            m_followsActivation = true;
            connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this, sw](QMdiSubWindow* active) {
                if (active == sw && !isReleased()) {
                    rereadRecords();
                    redraw();
                }
            });
        }
    return done;
}

void TaxForm::redraw()
{
    if (!m_pageFrame || m_pageFrame->pageCount() == 0)
        return;
    QWidget* page = m_pageFrame->page(m_pageFrame->activePage());
    for (auto* w : page->findChildren<QWidget*>())
        if (auto* field = dynamic_cast<FieldControl*>(w))
            field->refresh();
    applyEnabling();
}

// ---- sheets

bool TaxForm::hasSheets() const { return sheetsPage() >= 0; }

int TaxForm::sheetsPage() const
{
    for (size_t p = 0; p < pages().size(); ++p)
        if (!pages()[p].sheets.isEmpty())
            return int(p);
    return -1;
}

bool TaxForm::headerLocked()
{
    dbf::Cursor& c = tables().cursor(mainAlias());
    if (!hasSheets()) {
        const Value lock = c.value(u"BLOKZ");
        return lock.type() == dbf::ValueType::Logical && lock.logical();
    }
    // The header record as another instance may have written it.
    const quint32 header = core::schema::findYearRecord(c.table(), TaxYear);
    if (header == 0)
        return false;
    c.table().refresh();
    const Value lock = c.table().value(header, QStringLiteral("BLOKZ"));
    return lock.type() == dbf::ValueType::Logical && lock.logical();
}

void TaxForm::goHeader()
{
    guard(*this, ErrorContext(name() + QStringLiteral(".Activate")), [&] { tables().cursor(mainAlias()).top(); });
}

void TaxForm::sheetShown()
{
    redraw();
    applyPageEnabling();
    const int page = sheetsPage();
    if (page >= 0 && m_pageFrame->activePage() == page)
        focusPageField(page);
}

void TaxForm::nextSheet() { stepSheet(true); }

void TaxForm::previousSheet() { stepSheet(false); }

void TaxForm::stepSheet(bool forward)
{
    guard(*this, ErrorContext(forward ? QStringLiteral("btnDalsiList.Click") : QStringLiteral("btnPredchoziList.Click")), [&] {
        dbf::Cursor& c = tables().cursor(mainAlias());
        const auto beyond = [&] { return forward ? c.eof() : c.bof(); };
        if (beyond())
            return;
        c.skip(forward ? 1 : -1);
        if (!beyond())
            return;
        // At either end the sheet there stays.
        MsgBoxOK(forward ? QStringLiteral("Konec souboru !") : QStringLiteral("Začátek souboru !"), QStringLiteral("UPOZORNĚNÍ"));
        forward ? c.bottom() : c.top();
    });
    sheetShown();
}

void TaxForm::addSheet()
{
    const int page = sheetsPage();
    if (page < 0)
        return;
    // Sheets are added under the lock too: the check writes nothing.
    tf::Messages refused;
    runAction(pages()[size_t(page)].sheets, mainTablePage(), QString(), QStringLiteral("cmdAdd.Click"), &refused, false);
    if (refused.empty())
        guard(*this, ErrorContext(QStringLiteral("cmdAdd.Click")), [&] {
            dbf::Cursor& c = tables().cursor(mainAlias());
            dbf::Table& table = c.table();
            const quint32 added = table.append({{table.fieldIndex(u"ROK"), Value(TaxYear)}});
            c.goTo(added);
        });
    sheetShown();
}

void TaxForm::deleteSheet()
{
    guard(*this, ErrorContext(QStringLiteral("cmdDelete.Click")), [&] {
        dbf::Cursor& c = tables().cursor(mainAlias());
        if (c.eof())
            return;
        // The header record holds the return itself: it stays, whatever
        // records of other years stand before it.
        if (c.recno() == 1 || c.recno() == core::schema::findYearRecord(c.table(), TaxYear)) {
            MsgBoxOK(QStringLiteral("První záznam nelze zrušit..."), QStringLiteral("PRVNÍ ZÁZNAM"));
            return;
        }
        if (!MsgBoxNo(QStringLiteral("Chcete záznam skutečně zrušit ?"), QStringLiteral("RUŠENÍ ZÁZNAMU")))
            return;
        c.setDeleted(true);
        c.top();
    });
    sheetShown();
}

// ---- toolbar

void TaxForm::print()
{
    PRINT_FORM(tables(), m_settings.printCode, this);
    if (tables().isUsed(m_pageAlias))
        tables().select(m_pageAlias);
    // The print dialog may leave another record current (a form of sheets:
    // the first); the boxes show the record they now write.
    redraw();
}

void TaxForm::calculator()
{
    const QString path =
        firstInstalledProgram({"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"});
    if (!path.isEmpty() && QProcess::startDetached(path, {}))
        return;
    MsgBoxOK(QStringLiteral("Kalkulačku nelze spustit: v systému není nainstalována žádná kalkulačka "
                            "(např. gnome-calculator, kcalc nebo xcalc)."),
             QStringLiteral("KALKULAČKA"));
}

void TaxForm::instructions()
{
    guard(*this, ErrorContext(QStringLiteral("btnPouceni.Click")), [&] {
        // The entry of the box last left, by the key its tool tip has too.
        const QString field = lastField();
        QWidget* box = field.isEmpty() ? nullptr : control(field);
        core::report::findInstruction(tables(), m_instructionKeys.value(box, field));
        pouceni(*this);
    });
}

void TaxForm::epo()
{
    openPortal(epoAddress(), QStringLiteral("EPO"));
}

void TaxForm::filing()
{
    if (m_settings.writeFiling)
        m_settings.writeFiling(*this);
}

}  // namespace veld::ui
