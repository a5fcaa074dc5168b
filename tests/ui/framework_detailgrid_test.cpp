// The detail rows of a header-and-detail window: the grid buttons add and
// delete rows, the grid's menu copies the current one.

#include "framework_support.h"

#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/maingrid.h"
#include "ui/notice.h"

using namespace veld::ui;
using namespace veld::ui::test;

namespace {

class InvoiceForm : public MainFormModal {
public:
    int sums = 0;
    bool mayInsert = true;
    MainGridEdit* grid = new MainGridEdit(this);

    InvoiceForm(const QString& folder, bool masterDetail)
    {
        setModal(false);
        tables().use(folder + "/FAKTD.DBF", "FAKTD");
        tables().use(folder + "/FAKTT.DBF", "FAKTT");
        tables().cursor(u"FAKTT").goTo(2);
        if (masterDetail)
            setRelation({"FAKTT", "FAKTD", "ID"});
        grid->setObjectName("MainGridEdit1");
        grid->setSource(tables(), "FAKTD");
        auto* buttons = new MainBtnGrid(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(grid);
        layout->addWidget(buttons);
        // The window's insert command: a row of the current invoice.
        setGridInsert([this] {
            auto& detail = tables().cursor(u"FAKTD");
            detail.appendBlank();
            detail.setValue(u"ID", tables().cursor(u"FAKTT").value(u"ID"));
        });
    }
    void sumaRecord() override { ++sums; }
    bool gridAddSpec() override { return mayInsert; }
};

struct Invoices {
    QuietErrors errors;
    RecordingNotices notices;
    ServiceOverride<Notices> useNotices{notices};
    QTemporaryDir dir;
    InvoiceForm* form = nullptr;

    explicit Invoices(bool masterDetail = true)
    {
        auto head = Table::create(dir.filePath("FAKTT.DBF"), {FieldDef::numeric("ID", 5), FieldDef::character("CISLO", 10)});
        head->append({{0, 1}, {1, QString("F1")}});
        head->append({{0, 2}, {1, QString("F2")}});
        auto rows = Table::create(dir.filePath("FAKTD.DBF"), {FieldDef::numeric("ID", 5), FieldDef::character("TEXT", 20),
                                                              FieldDef::memo("POPIS")});
        rows->append({{0, 2}, {1, QString("Šrouby")}, {2, QString("dlouhý popis")}});
        form = new InvoiceForm(dir.path(), masterDetail);
        form->startUp();
        form->grid->refreshRows();
    }
    ~Invoices()
    {
        form->release();
        flushDeletes();
    }
    std::unique_ptr<Table> detail() const { return Table::open(dir.filePath("FAKTD.DBF")); }
    void press(const char* button)
    {
        form->findChild<MainBtnGrid*>()->button(QString::fromLatin1(button))->click();
    }
};

}  // namespace

TEST(FrameworkDetailGrid, TheAddButtonRunsTheWindowsInsertUnlessItRefuses)
{
    for (const bool may : {true, false}) {
        SCOPED_TRACE(may ? "insert allowed" : "GridAddSpec refuses");
        Invoices f;
        f.form->mayInsert = may;
        f.press("cmdAdd");
        auto rows = f.detail();
        ASSERT_EQ(rows->recordCount(), may ? 2u : 1u);
        if (may) {
            EXPECT_EQ(rows->value(2, 0), Value(Decimal(2))) << "the row belongs to the current invoice";
        }
        EXPECT_EQ(f.form->grid->model()->rowCount(), int(rows->recordCount())) << "the grid shows it";
        EXPECT_EQ(f.form->tables().selectedAlias(), "FAKTD") << "the edit grid's table is selected";
    }
}

TEST(FrameworkDetailGrid, TheDeleteButtonAsksFirst)
{
    for (const int answer : {AnswerNo, AnswerYes}) {
        SCOPED_TRACE(answer == AnswerYes ? "Yes" : "No");
        Invoices f;
        f.errors.boxes.script({answer});
        f.press("cmdDelete");
        ASSERT_EQ(f.errors.boxes.calls().size(), 1);
        EXPECT_EQ(f.errors.boxes.calls()[0].text, "Chcete zrušit označený řádek?");
        EXPECT_EQ(f.errors.boxes.calls()[0].title, "ZRUŠENÍ ŘÁDKU");
        EXPECT_EQ(f.errors.boxes.calls()[0].kind, BoxKind::No);
        EXPECT_EQ(f.detail()->isDeleted(1), answer == AnswerYes);
        EXPECT_EQ(f.form->sums, answer == AnswerYes ? 1 : 0) << "totals recomputed after a deletion";
        EXPECT_EQ(f.form->grid->model()->rowCount(), answer == AnswerYes ? 0 : 1);
        EXPECT_EQ(f.form->tables().selectedAlias(), "FAKTT") << "the header table is selected again";
    }
}

TEST(FrameworkDetailGrid, CopyingARowTakesEveryFieldOnlyInMasterDetailMode)
{
    {
        Invoices f;
        f.form->gridPop(3);
        auto rows = f.detail();
        ASSERT_EQ(rows->recordCount(), 2u);
        EXPECT_EQ(rows->value(2, 1).toDisplayString().trimmed(), "Šrouby");
        EXPECT_EQ(rows->value(2, 2).toDisplayString(), "dlouhý popis") << "long texts too";
        EXPECT_EQ(f.form->sums, 1);
    }
    {
        Invoices f(false);
        f.form->gridPop(3);
        EXPECT_EQ(f.detail()->recordCount(), 1u) << "outside master-detail mode nothing changes";
        EXPECT_EQ(f.form->sums, 0);
    }
}
