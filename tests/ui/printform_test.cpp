#include "framework_support.h"
#include "report_support.h"

#include "core/report/layoutfile.h"
#include "core/report/printcodes.h"
#include "dbf/tableset.h"
#include "ui/errorhandler.h"
#include "ui/msgbox.h"
#include "ui/notice.h"
#include "ui/printform/printform.h"
#include "ui/report/layoutdesigner.h"
#include "ui/report/reportoutput.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace veld::ui::test {
namespace {

namespace rep = veld::core::report;
using report::PreviewKind;
using report::RecordingReportOutput;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

std::vector<QString> texts(const rep::Document& doc, size_t page = 0)
{
    std::vector<QString> out;
    if (page < doc.pages.size())
        for (const rep::DrawOp& op : doc.pages[page].ops)
            if (op.kind == rep::DrawOp::Text)
                out.push_back(op.text);
    return out;
}

bool contains(const std::vector<QString>& all, const QString& text)
{
    return std::find(all.begin(), all.end(), text) != all.end();
}

// A program folder with reportd17, and the caller's set of open tables.
struct PrintFixture : ::testing::Test {
    TestApp app;
    dbf::TableSet set;
    RecordingReportOutput output;
    ServiceOverride<report::ReportOutput> useOutput{output};
    RecordingNotices notices;
    ServiceOverride<Notices> useNotices{notices};
    QString reports;

    void SetUp() override
    {
        reports = app.dir.filePath(QStringLiteral("reportd17"));
        ASSERT_TRUE(QDir().mkpath(reports));
        set.setVariable(QStringLiteral("Z_DROK"), dbf::Value(2017));
    }

    void layout(const char* name, const QByteArray& text) { writeFile(reports + u'/' + QLatin1String(name) + ".vlr", text); }

    // The window goes with release() and flushDeletes().
    PrintForm* open(const QString& code)
    {
        auto* form = new PrintForm(set);
        EXPECT_TRUE(form->startUp(code));
        return form;
    }
};

// ---- pages and captions

TEST_F(PrintFixture, PagesAndCaptionsOfEveryCode)
{
    for (const rep::PrintCode& code : rep::printCodes()) {
        SCOPED_TRACE(code.code.toStdString());
        auto form = open(code.code);
        EXPECT_EQ(form->odKud(), code.code);
        EXPECT_EQ(form->caption(), QStringLiteral("Tisk formulářů"));
        EXPECT_EQ(form->chosenPage(), 1);
        for (int n = 1; n <= rep::PrintPageCount; ++n) {
            const rep::PrintPage* page = code.page(n);
            EXPECT_EQ(form->pageEnabled(n), page != nullptr) << n;
            EXPECT_EQ(form->pageCaption(n), page ? page->caption : rep::standardPageCaption(n)) << n;
            EXPECT_FALSE(form->printedMark(n));
        }
        form->release();
    }
    flushDeletes();
}

TEST_F(PrintFixture, PageThreeCaptions)
{
    auto soc = open(QStringLiteral("DANSOC"));
    EXPECT_EQ(soc->pageCaption(3), QStringLiteral("Příloha"));
    EXPECT_FALSE(soc->pageEnabled(4));
    auto sil = open(QStringLiteral("DANSIL"));
    EXPECT_EQ(sil->pageCaption(3), QStringLiteral("Příloha - 1.strana"));
    EXPECT_EQ(sil->pageCaption(4), QStringLiteral("Příloha - 2.strana"));
    auto pu = open(QStringLiteral("DANPU"));
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(pu->pageEnabled(n));
    EXPECT_EQ(pu->reportPath(), reports + u'/');
    soc->release();
    sil->release();
    pu->release();
    flushDeletes();
}

TEST_F(PrintFixture, RunByNameWaitsUntilClosedByEsc)
{
    bool seen = false;
    onNextModal([&](QWidget* w) {
        auto* form = qobject_cast<PrintForm*>(w);
        ASSERT_NE(form, nullptr);
        seen = true;
        EXPECT_EQ(form->odKud(), QStringLiteral("DPRIL2"));
        EXPECT_TRUE(form->pageEnabled(1));
        EXPECT_FALSE(form->pageEnabled(2));
        QTest::keyClick(form, Qt::Key_Escape);
    });
    PRINT_FORM(set, QStringLiteral("DPRIL2"));
    EXPECT_TRUE(seen);
    flushDeletes();
    EXPECT_EQ(MainForm::formNumber(QStringLiteral("PRINT_FORM")), 0);
}

// ---- the personal return

struct PersonalReturn : PrintFixture {
    void SetUp() override
    {
        PrintFixture::SetUp();
        const QString path = app.dir.filePath(QStringLiteral("17DAN.DBF"));
        {
            auto table = personalReturn(path);  // record 1: 2017
            table->append({{table->fieldIndex(u"rok"), dbf::Value(2016)}, {table->fieldIndex(u"d6"), dbf::Value("Loňský")}});
            table->append({{table->fieldIndex(u"rok"), dbf::Value(2017)}, {table->fieldIndex(u"d6"), dbf::Value("Druhý")}});
        }
        set.use(path, QStringLiteral("_DAN"));
        set.setFilter(u"_DAN", QStringLiteral("ROK = Z_DROK"));
        set.cursor(u"_DAN").goTo(3);
        QFile::copy(QStringLiteral(VELD_SOURCE_DIR "/reportd17/R_TEST.vlr"), reports + QStringLiteral("/R_DAN2.vlr"));
        set.use(app.dir.filePath(QStringLiteral("17DAN.DBF")), QStringLiteral("OTHER"));  // another table selected
    }
};

TEST_F(PersonalReturn, PrintingMarksThePageAndComesBackToTheRecord)
{
    auto form = open(QStringLiteral("DANFYZ"));
    form->choosePage(2);
    form->mainPrint(true);
    ASSERT_EQ(output.printed().size(), 1u);
    EXPECT_TRUE(output.previews().empty());
    const rep::Document& doc = output.printed()[0];
    ASSERT_EQ(doc.pages.size(), 2u);  // the two records of 2017
    EXPECT_TRUE(contains(texts(doc, 0), QStringLiteral("09.03.2017")));
    EXPECT_TRUE(contains(texts(doc, 0), QStringLiteral("Šťastný")));
    EXPECT_TRUE(contains(texts(doc, 1), QStringLiteral("Druhý")));
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(form->printedMark(n), n == 2) << n;
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("_DAN"));
    EXPECT_EQ(set.cursor(u"_DAN").recno(), 3u);
    EXPECT_FALSE(rep::fourDigitYears());
    form->release();
    flushDeletes();
}

TEST_F(PersonalReturn, CancelledPrinterDialogStillMarks)
{
    output.answerPrint(false);
    auto form = open(QStringLiteral("DANFYZ"));
    form->choosePage(2);
    form->mainPrint(true);
    EXPECT_EQ(output.printRequests(), 1);
    EXPECT_TRUE(form->printedMark(2));
    form->release();
    flushDeletes();
}

TEST_F(PersonalReturn, PreviewIsMaximisedMarksNothingAndComesBackToo)
{
    auto form = open(QStringLiteral("DANFYZ"));
    form->choosePage(2);
    form->mainPrint(false);
    ASSERT_EQ(output.previews().size(), 1u);
    EXPECT_EQ(output.previews()[0].kind, PreviewKind::Maximised);
    EXPECT_TRUE(contains(texts(output.previews()[0].doc), QStringLiteral("09.03.2017")));
    for (int n = 1; n <= 8; ++n)
        EXPECT_FALSE(form->printedMark(n));
    EXPECT_EQ(set.cursor(u"_DAN").recno(), 3u);
    EXPECT_FALSE(rep::fourDigitYears());
    form->release();
    flushDeletes();
}

TEST_F(PersonalReturn, MissingLayoutStopsWithTheErrorHandlersMessage)
{
    ScriptedMessageBoxes boxes;
    ServiceOverride<MessageBoxes> useBoxes(boxes);
    setErrorLogPath(app.dir.filePath(QStringLiteral("error.txt")));
    auto form = open(QStringLiteral("DANFYZ"));
    form->choosePage(3);
    auto* print = form->findChild<QWidget*>(QStringLiteral("Mainbtnprint_modal1"))->findChild<QPushButton*>(QStringLiteral("cmdPrint"));
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].title, QStringLiteral("CHYBA"));
    EXPECT_TRUE(boxes.calls()[0].text.contains(QStringLiteral("R_DAN3.vlr"))) << boxes.calls()[0].text.toStdString();
    EXPECT_TRUE(output.printed().empty());
    EXPECT_FALSE(form->printedMark(3));
    EXPECT_EQ(set.cursor(u"_DAN").recno(), 3u);
    setErrorLogPath(QString());
    form->release();
    flushDeletes();
}

TEST_F(PersonalReturn, UpravaOpensThePagesLayoutInTheDesigner)
{
    auto form = open(QStringLiteral("DANFYZ"));
    form->choosePage(2);
    QString opened;
    onNextModal([&](QWidget* w) {
        if (auto* designer = qobject_cast<report::LayoutDesigner*>(w)) {
            opened = designer->path();
            designer->reject();
        }
    });
    form->uprava();
    EXPECT_EQ(opened, reports + QStringLiteral("/R_DAN2.vlr"));
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("_DAN"));
    form->release();
    flushDeletes();
}

// ---- the road tax

struct RoadTax : PrintFixture {
    // sheets: year and the three plates.
    void sheets(const std::vector<std::tuple<int, const char*, const char*, const char*>>& rows)
    {
        const QString path = app.dir.filePath(QStringLiteral("17SILDAN.DBF"));
        {
            auto table = dbf::Table::create(path, core::schema::tableLayout(u"17SILDAN").fields);
            const auto at = [&](const QString& name) { return table->fieldIndex(name); };
            int n = 0;
            for (const auto& [year, a, b, c] : rows) {
                ++n;
                table->append({{at("rok"), dbf::Value(year)},
                               {at("d2"), dbf::Value(QStringLiteral("CZ%1").arg(n))},
                               {at("d3"), dbf::Value("25596641")},
                               {at("d6a"), dbf::Value(QDate(2018, 1, 31))},
                               {at("d15a"), dbf::Value(a)},
                               {at("d15b"), dbf::Value(b)},
                               {at("d15c"), dbf::Value(c)}});
            }
        }
        set.use(path, QStringLiteral("_SILDAN"));
        set.setFilter(u"_SILDAN", QStringLiteral("ROK = Z_DROK"));
        layout("R_SIL1", "[layout]\nformat = 1\ntable = _SILDAN\n"
                         "[item]\nkind = field\nrect = 10 10 50 5\nexpr = d2\n"
                         "[item]\nkind = field\nrect = 10 20 50 5\nexpr = d6a\nformat = date\n");
        const QByteArray attachment = "[layout]\nformat = 1\ntable = X_SILDAN\n"
                                      "[detail]\ntop = 50\nheight = 8\nbottom = 290\n"
                                      "[item]\nkind = field\nrect = 10 10 50 5\nexpr = XDIC\n"
                                      "[item]\nkind = field\nrect = 70 10 50 5\nexpr = XICO\n"
                                      "[item]\nkind = field\nrect = 130 10 20 5\nexpr = XPRILOHA\nformat = number 0\n"
                                      "[item]\nkind = field\nband = detail\nrect = 10 1 10 5\nexpr = dradek\nformat = number 0\n"
                                      "[item]\nkind = field\nband = detail\nrect = 30 1 30 5\nexpr = d15\n";
        layout("R_SIL3", attachment);
        layout("R_SIL4", attachment);
    }
    QPointer<PrintForm> form;
    void openAt(quint32 recno)
    {
        set.cursor(u"_SILDAN").goTo(recno);
        set.select(u"_SILDAN");
        form = open(QStringLiteral("DANSIL"));
    }
    void TearDown() override
    {
        if (form)
            form->release();
        flushDeletes();
    }
};

TEST_F(RoadTax, FirstPagesRunOverTheFirstSheetWithTwoDigitYears)
{
    sheets({{2016, "0A", "", ""}, {2017, "1A", "1B", "1C"}, {2017, "2A", "", ""}});
    openAt(3);
    form->mainPrint(false);
    ASSERT_EQ(output.previews().size(), 1u);
    EXPECT_EQ(output.previews()[0].kind, PreviewKind::Maximised);
    const rep::Document& doc = output.previews()[0].doc;
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(texts(doc), (std::vector<QString>{"CZ2", "31.01.18"}));
    EXPECT_EQ(set.filterText(u"_SILDAN"), QStringLiteral("ROK = Z_DROK"));
    EXPECT_EQ(set.cursor(u"_SILDAN").recno(), 3u);

    form->choosePage(2);
    layout("R_SIL2", "[layout]\nformat = 1\ntable = _SILDAN\n[item]\nkind = field\nrect = 1 1 1 1\nexpr = d3\n");
    form->mainPrint(true);
    ASSERT_EQ(output.printed().size(), 1u);
    EXPECT_TRUE(form->printedMark(2));
    EXPECT_FALSE(form->printedMark(1));
    EXPECT_EQ(set.cursor(u"_SILDAN").recno(), 3u);
    // The filter is the year's again: both sheets of 2017 show.
    dbf::Cursor& c = set.cursor(u"_SILDAN");
    c.top();
    EXPECT_EQ(c.recno(), 2u);
    c.skip();
    EXPECT_EQ(c.recno(), 3u);
    c.skip();
    EXPECT_TRUE(c.eof());
}

TEST_F(RoadTax, AttachmentPageOneInTheEnginesOwnPreview)
{
    sheets({{2017, "1A", "1B", "1C"}, {2017, "", "2B", "2C"}, {2017, "3A", "3B", "3C"}, {2017, "4A", "4B", "4C"},
            {2017, "5A", "5B", "5C"}});
    openAt(4);
    form->choosePage(3);
    form->mainPrint(false);
    ASSERT_EQ(output.previews().size(), 1u);
    EXPECT_EQ(output.previews()[0].kind, PreviewKind::Normal);
    const auto t = texts(output.previews()[0].doc);
    ASSERT_EQ(t.size(), 3u + 2u * 11u);
    EXPECT_EQ(t[0], QStringLiteral("CZ1"));
    EXPECT_EQ(t[1], QStringLiteral("25596641"));
    EXPECT_EQ(t[2], QStringLiteral("1"));
    EXPECT_EQ(t[3], QStringLiteral("1"));
    EXPECT_EQ(t[4], QStringLiteral("2B"));
    EXPECT_EQ(t[23], QStringLiteral("11"));
    EXPECT_EQ(t[24], QStringLiteral("5C"));
    EXPECT_FALSE(form->printedMark(3));
    EXPECT_FALSE(set.isUsed(u"X_SILDAN"));
    EXPECT_EQ(set.selectedAlias(), QStringLiteral("_SILDAN"));
    EXPECT_EQ(set.cursor(u"_SILDAN").recno(), 4u);

    form->mainPrint(true);
    ASSERT_EQ(output.printed().size(), 1u);
    EXPECT_FALSE(form->printedMark(3));
    EXPECT_EQ(set.cursor(u"_SILDAN").recno(), 4u);
}

TEST_F(RoadTax, EmptyAttachmentPageTwoRingsAndSaysSo)
{
    std::vector<std::tuple<int, const char*, const char*, const char*>> rows = {{2017, "1A", "1B", "1C"}};
    rows.push_back({2017, "2A", "2B", "2C"});
    rows.push_back({2017, "3A", "3B", "3C"});
    rows.push_back({2017, "4A", "4B", "4C"});
    rows.push_back({2017, "5A", "5B", ""});  // position 12 empty
    for (int i = 0; i < 4; ++i)
        rows.push_back({2017, "", "", ""});
    sheets(rows);
    openAt(2);
    form->choosePage(4);
    form->mainPrint(true);
    EXPECT_TRUE(output.printed().empty());
    EXPECT_EQ(output.printRequests(), 0);
    EXPECT_EQ(notices.bells(), 1);
    ASSERT_EQ(notices.events().size(), 1);
    EXPECT_EQ(notices.events()[0].kind, RecordingNotices::Kind::NoWait);
    EXPECT_EQ(notices.events()[0].text, QStringLiteral("Nejsou záznamy k tisku..."));
    EXPECT_FALSE(set.isUsed(u"X_SILDAN"));
    EXPECT_EQ(set.cursor(u"_SILDAN").recno(), 2u);
}

TEST_F(RoadTax, UpravaKeepsTheSelectedTable)
{
    sheets({{2017, "1A", "", ""}});
    openAt(1);
    set.select(u"_SILDAN");
    form->choosePage(4);
    QString opened;
    onNextModal([&](QWidget* w) {
        if (auto* designer = qobject_cast<report::LayoutDesigner*>(w)) {
            opened = designer->path();
            designer->reject();
        }
    });
    form->uprava();
    EXPECT_EQ(opened, reports + QStringLiteral("/R_SIL4.vlr"));
    EXPECT_FALSE(set.isUsed(u"X_SILDAN"));
}

}  // namespace
}  // namespace veld::ui::test
