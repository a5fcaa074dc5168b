/*
 * Checks how a list grid takes its column widths and order from the CGRID.DBF table, and how it is
 * sized with its form. ListForm puts a grid over a three-column table on the first page of a page
 * frame. The first test writes saved layout rows before the form opens, so that opening can apply
 * them; the second opens the form with no such table. The last places the grid directly on the
 * form and resizes by hand.
 */
#include "framework_support.h"
#include "ui/framework/maingrid.h"
#include "ui/framework/mainpageframe.h"

#include "dbf/field.h"
#include "dbf/table.h"
#include "dbf/tableset.h"

#include <QHeaderView>

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

QString makeThreeColumns(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("sklad.dbf");
    auto t = Table::create(path, {FieldDef::character("A", 5), FieldDef::character("B", 5), FieldDef::character("C", 5)});
    t->append({{0, Value("x")}});
    return path;
}

class ListForm : public MainFormModal {
public:
    MainPageFrame* frame = new MainPageFrame(this);
    // The initializer reads frame, so frame has to stay declared before grid.
    MainGridList* grid = new MainGridList(frame->page(0));
    explicit ListForm(const QString& table)
    {
        setModal(false);
        setName(QStringLiteral("list"));
        setGridPropertyChild({});
        // Last part of the path "MainPageframe1.Page1.MainGridList1" under which the layout rows
        // are stored.
        grid->setObjectName(QStringLiteral("MainGridList1"));
        tables().use(table, QStringLiteral("sklad"));
        grid->setSource(tables(), QStringLiteral("sklad"));
    }
};

}  // namespace

TEST(FrameworkGridLayout, SavedColumnsPairedByPosition)
{
    TestApp t;
    {
        // The inner block closes this handle before the form opens, so the rows are complete by
        // then.
        auto cgrid = Table::create(t.dir.filePath("CGRID.DBF"),
                                   {FieldDef::character("nForm", 20), FieldDef::character("nGrid", 40),
                                    FieldDef::numeric("nColumn", 3), FieldDef::numeric("nOrder", 3),
                                    FieldDef::numeric("nWidth", 3)});
        const QString grid = "MainPageframe1.Page1.MainGridList1";
        cgrid->append({{0, Value("JINY")}, {1, Value(grid)}, {3, Value(3)}, {4, Value(11)}});
        cgrid->append({{0, Value("LIST")}, {1, Value(grid)}, {3, Value(2)}, {4, Value(50)}});
        cgrid->append({{0, Value("LIST")}, {1, Value(grid)}, {3, Value(3)}, {4, Value(10)}});
        cgrid->setDeleted(3, true);
        cgrid->append({{0, Value("LIST")}, {1, Value(grid)}, {3, Value(1)}, {4, Value(999)}});
        // The live LIST rows pair with columns 0, 1, 2 in turn: order 2, 1, 1 and width 50, 999,
        // 70. Moving A to place 2 gives B A C, B to 1 changes nothing, C to 1 gives C B A.
        cgrid->append({{0, Value("LIST")}, {1, Value(grid)}, {3, Value(1)}, {4, Value(70)}});
    }
    QTemporaryDir data;
    auto* form = openForm<ListForm>(makeThreeColumns(data));
    ASSERT_NE(form, nullptr);
    QHeaderView* h = form->grid->horizontalHeader();
    EXPECT_EQ(form->grid->columnWidth(0), 50);
    EXPECT_EQ(form->grid->columnWidth(2), 70);
    EXPECT_EQ(h->visualIndex(0), 2);
    EXPECT_EQ(h->visualIndex(1), 1);
    EXPECT_EQ(h->visualIndex(2), 0);
    form->release();
    flushDeletes();
}

TEST(FrameworkGridLayout, WithoutTheTableTheGridStaysAsDesigned)
{
    TestApp t;
    QTemporaryDir data;
    auto* form = openForm<ListForm>(makeThreeColumns(data));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->grid->horizontalHeader()->visualIndex(2), 2);
    form->release();
    flushDeletes();
}

TEST(FrameworkGridLayout, GridFollowsTheWindowSize)
{
    // Declared before the form, so the folder outlives the open table.
    QTemporaryDir data;
    ListForm form(makeThreeColumns(data));
    form.setPageFrameProperty({});
    form.setGridProperty(QStringLiteral("MainGridList1"));
    form.grid->setParent(&form);
    form.grid->setGeometry(10, 20, 100, 100);
    form.resize(400, 300);
    form.resizeGrids();
    // Width 400 - 10 - 5 = 385, height 300 - 20 - 5 = 275; the position stays.
    EXPECT_EQ(form.grid->geometry(), QRect(10, 20, 385, 275));
}
