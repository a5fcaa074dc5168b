#include "framework_support.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/mainpageframe.h"
#include "ui/notice.h"

#include "dbf/field.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTab>
#include <QVBoxLayout>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

struct GridForm {
    QuietErrors errors;
    QTemporaryDir dir;
    MainFormModal* form = new MainFormModal;
    MainGridList* grid = new MainGridList(form);
    GridForm()
    {
        form->setModal(false);
        const QString path = dir.filePath("firmy.dbf");
        {
            auto t = Table::create(path, {FieldDef::character("NAZEV", 20), FieldDef::numeric("ICO", 8),
                                          FieldDef::memo("POZN")});
            t->append({{0, Value("Beta")}, {1, Value(2)}, {2, Value(QString(252, u'x'))}});
            t->append({{0, Value("Alfa")}, {1, Value(1)}, {2, Value(QString(253, u'y'))}});
            t->append({{0, Value("Čáp")}, {1, Value(3)}});
            t->append({{0, Value("Cena")}, {1, Value(4)}});
            t->setDeleted(4, true);
        }
        form->tables().use(path, QStringLiteral("firmy"));
        grid->setSource(form->tables(), QStringLiteral("firmy"));
        auto* l = new QVBoxLayout(form);
        l->addWidget(grid);
        form->resize(500, 300);
        form->startUp();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    ~GridForm()
    {
        form->release();
        flushDeletes();
    }
};

}  // namespace

TEST(FrameworkGrid, RowsOfTheCursorAndTheCurrentRowHighlighted)
{
    GridForm f;
    CursorTableModel* m = f.grid->source();
    ASSERT_EQ(m->rowCount(), 3) << "the deleted record is hidden";
    EXPECT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->data(m->index(1, 0), Qt::DisplayRole).toString(), "Alfa");
    EXPECT_EQ(m->data(m->index(1, 1), Qt::DisplayRole).toString(), "1");
    EXPECT_EQ(f.grid->verticalHeader()->defaultSectionSize(), 16);
    EXPECT_EQ(f.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    f.grid->setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(f.form->tables().cursor(u"firmy").recno(), 2u) << "the grid moves the record pointer";
    EXPECT_EQ(f.form->rcGrid(), 2);
    EXPECT_EQ(m->data(m->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 255));
    EXPECT_EQ(m->data(m->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 255));
    // In the order of a key, Czech: Alfa, Beta, Cena (deleted, hidden), Čáp.
    veld::dbf::OrderDefinition byName;
    byName.name = "NAZEV";
    byName.keyExpression = "NAZEV";
    f.form->tables().defineOrder(u"firmy", byName);
    f.form->tables().setOrder(u"firmy", u"NAZEV");
    f.grid->refreshRows();
    EXPECT_EQ(m->data(m->index(2, 0), Qt::DisplayRole).toString(), "Čáp");
    EXPECT_EQ(f.grid->currentIndex().row(), 0) << "Alfa stays current";
}

TEST(FrameworkGrid, MemoPreviewCutAfter252Characters)
{
    EXPECT_EQ(memoPreview(QString(252, u'x')), QString(252, u'x'));
    EXPECT_EQ(memoPreview(QString(253, u'y')), QString(250, u'y') + "...");
    EXPECT_EQ(memoPreview("  " + QString(252, u'z') + "  "), QString(252, u'z'));

    GridForm f;
    RecordingNotices notices;
    ServiceOverride<Notices> use(notices);
    f.grid->setCurrentIndex(f.grid->source()->index(1, 2));
    ASSERT_FALSE(notices.events().isEmpty());
    EXPECT_EQ(notices.events().back().text, QString(250, u'y') + "...");
}

TEST(FrameworkGrid, EnteringAndLeavingTellTheForm)
{
    GridForm f;
    auto* child = new MainGridList(f.form);
    child->setObjectName("MainGridList2");
    child->setSource(f.form->tables(), "firmy");
    child->show();
    child->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(f.form->gridChildActivate());
    f.grid->setCurrentIndex(f.grid->source()->index(0, 1));
    f.grid->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(f.form->gridChildActivate());
    child->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.form->gridVarread(), "ICO");
}

TEST(FrameworkGrid, RemovingAColumnAsksFirst)
{
    GridForm f;
    f.grid->setCurrentIndex(f.grid->source()->index(0, 1));
    f.errors.boxes.script({AnswerNo, AnswerYes});
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), f.grid->viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(f.grid->viewport(), &click);
    EXPECT_FALSE(f.grid->isColumnHidden(1));
    QCoreApplication::sendEvent(f.grid->viewport(), &click);
    EXPECT_TRUE(f.grid->isColumnHidden(1));
    ASSERT_EQ(f.errors.boxes.calls().size(), 2);
    EXPECT_EQ(f.errors.boxes.calls()[0].text, "Odstranit aktivní sloupec ?");
    EXPECT_EQ(f.errors.boxes.calls()[0].title, "ODSTRANĚNÍ SLOUPCE Z MŘÍŽKY");
}

TEST(FrameworkGrid, ReorderByAColumnNeedsAFittingOrder)
{
    GridForm f;
    RecordingNotices notices;
    ServiceOverride<Notices> use(notices);
    veld::dbf::OrderDefinition twoFields;
    twoFields.name = "NAZICO";
    twoFields.keyExpression = "nazev + STR(ico, 8)";
    f.form->tables().defineOrder(u"firmy", twoFields);
    f.grid->reorder(0, true);  // the field is the start of the key
    EXPECT_EQ(f.form->tables().orderName(u"firmy"), "NAZICO");
    EXPECT_EQ(f.grid->source()->data(f.grid->source()->index(0, 0), Qt::DisplayRole).toString(), "Alfa");
    f.grid->reorder(0, false);
    EXPECT_EQ(f.grid->source()->data(f.grid->source()->index(0, 0), Qt::DisplayRole).toString(), "Čáp");
    f.grid->reorder(1, true);  // no order on ICO
    ASSERT_FALSE(notices.events().isEmpty());
    EXPECT_EQ(notices.events().back().text, "Data nelze přetřídit...");
    EXPECT_EQ(f.form->tables().orderName(u"firmy"), "NAZICO");
}

TEST(FrameworkGrid, GridFontWithoutTheApplicationObject)
{
    ASSERT_EQ(Application::instance(), nullptr);
    MainGrid grid;
    EXPECT_EQ(grid.font().family(), "Arial CE");
    EXPECT_EQ(grid.font().pointSize(), 8);
}

TEST(FrameworkGrid, DetailGridPopUpDisabledWhenReadOnly)
{
    GridForm f;
    auto* edit = new MainGridEdit(f.form);
    edit->setSource(f.form->tables(), "firmy");
    EXPECT_TRUE(edit->horizontalHeader()->isHidden());
    f.form->setFormReadOnly(true);
    QList<bool> enabled;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            enabled << a->isEnabled();
        EXPECT_EQ(menu->actions()[0]->text(), "Nový záznam");
        EXPECT_EQ(menu->actions()[2]->text(), "Kopie aktuálního řádku");
        menu->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), edit->viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(edit->viewport(), &click);
    EXPECT_EQ(enabled, QList<bool>({false, false, false}));
}

TEST(FrameworkPageFrame, NineteenPagesWrapOntoRows)
{
    MainFormModal form;
    auto* frame = new MainPageFrame(&form, 19);
    auto* l = new QVBoxLayout(&form);
    l->addWidget(frame);
    for (int i = 0; i < 19; ++i)
        frame->page(i)->setCaption(QStringLiteral("Strana %1").arg(i + 1));
    EXPECT_EQ(frame->page(0)->objectName(), "Page1");
    form.resize(600, 400);
    form.show();
    QCoreApplication::processEvents();
    WrapTabBar* bar = frame->tabBar();
    EXPECT_GT(bar->rowCount(), 1);
    // Every tab is as wide as the style needs for its whole caption and lies inside the bar.
    for (int i = 0; i < 19; ++i) {
        EXPECT_LE(bar->tabRect(i).right(), bar->width()) << i;
        QStyleOptionTab opt;
        opt.initFrom(bar);
        opt.text = frame->page(i)->caption();
        const QSize text = QFontMetrics(bar->font()).size(Qt::TextShowMnemonic, opt.text);
        const QSize needed = bar->style()->sizeFromContents(
            QStyle::CT_TabBarTab, &opt,
            text + QSize(bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, bar), 0), bar);
        EXPECT_GE(bar->tabRect(i).width(), needed.width()) << i;
        EXPECT_GE(bar->tabRect(i).width(), text.width() + 16) << i;
    }
    EXPECT_EQ(bar->height(), bar->heightForWidth(bar->width()));
    QList<int> entered;
    QObject::connect(frame, &MainPageFrame::pageEntered, [&](int i) { entered << i; });
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(18).center());
    EXPECT_EQ(frame->activePage(), 18);
    EXPECT_EQ(entered, QList<int>({18}));
    EXPECT_EQ(MainPageFrame(nullptr).page(1)->caption(), "Page2");
}
