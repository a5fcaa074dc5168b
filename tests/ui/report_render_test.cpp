#include "report_support.h"
#include "ui_test_main.h"

#include "core/report/layoutfile.h"
#include "dbf/error.h"
#include "ui/report/previewwindow.h"
#include "ui/report/reportoutput.h"
#include "ui/report/reportpainter.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace veld::ui::test {
namespace {

using namespace veld::ui::report;
namespace rep = veld::core::report;

rep::Document testDocument(const QString& folder, bool fourDigitYears)
{
    auto table = personalReturn(folder + QStringLiteral("/17DAN.DBF"));
    dbf::Cursor cursor(table);
    CursorRows rows(cursor);
    rep::RunOptions options;
    options.fourDigitYears = fourDigitYears;
    return rep::runLayout(rep::readLayout(QStringLiteral(VELD_SOURCE_DIR "/reportd17/R_TEST.vlr")), rows, options);
}

const QStringList expectedOrder = {
    "Příliš žluťoučký kůň úpěl ďábelské ódy",
    "Příjmení", "Šťastný",
    "Jméno", "Jiří Ing.",
    "Zjištěno dne", "09.03.2017",
    "Řádek 36", "1 234 567",
    "Daňový poradce", "x",
};

TEST(ReportRender, PdfHoldsTheValuesInOrderWithCzechLetters)
{
    QTemporaryDir dir;
    const rep::Document doc = testDocument(dir.path(), true);
    ASSERT_EQ(doc.pages.size(), 1u);
    const QString pdf = dir.filePath(QStringLiteral("R_TEST.pdf"));
    writePdf(doc, pdf);
    const QString text = pdfText(pdf);
    const auto at = inOrder(text, expectedOrder);
    for (qsizetype i = 0; i < expectedOrder.size(); ++i)
        EXPECT_GE(at[size_t(i)], 0) << expectedOrder[i].toStdString() << " in\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("09.03.17 ")));
}

TEST(ReportRender, TwoDigitYearsWhenTheRunSaysSo)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("R_TEST.pdf"));
    writePdf(testDocument(dir.path(), false), pdf);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("09.03.17"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("09.03.2017")));
}

TEST(ReportRender, UnwritablePdfIsAnError)
{
    QTemporaryDir dir;
    try {
        writePdf(testDocument(dir.path(), true), QStringLiteral("/nonexistent/x.pdf"));
        FAIL();
    } catch (const dbf::Error& e) {
        EXPECT_EQ(e.kind(), dbf::ErrorKind::Io);
        EXPECT_TRUE(e.message().contains(QStringLiteral("/nonexistent/x.pdf")));
    }
}

// The printer dialog answered by the test: the printer writes a PDF file.
class PdfPrinterChooser : public PrinterChooser {
public:
    explicit PdfPrinterChooser(QString path, bool answer = true) : m_path(std::move(path)), m_answer(answer) {}
    bool choose(QPrinter& printer, QWidget*) override
    {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        return m_answer;
    }
    int asked = 0;

private:
    QString m_path;
    bool m_answer;
};

TEST(ReportRender, PrintedPageIsThePageOfThePdf)
{
    QTemporaryDir dir;
    const rep::Document doc = testDocument(dir.path(), true);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    PdfPrinterChooser chooser(printed);
    ServiceOverride<PrinterChooser> use(chooser);
    EXPECT_TRUE(printWithDialog(doc, nullptr));
    EXPECT_EQ(chooser.asked, 1);
    const QString written = dir.filePath(QStringLiteral("written.pdf"));
    writePdf(doc, written);
    EXPECT_EQ(pdfText(printed), pdfText(written));
}

TEST(ReportRender, CancelledPrinterDialogPrintsNothing)
{
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    PdfPrinterChooser chooser(printed, false);
    ServiceOverride<PrinterChooser> use(chooser);
    EXPECT_FALSE(printWithDialog(testDocument(dir.path(), true), nullptr));
    EXPECT_FALSE(QFile::exists(printed));
}

TEST(ReportRender, PreviewImageHasInkWhereTheLayoutDraws)
{
    QTemporaryDir dir;
    const rep::Document doc = testDocument(dir.path(), true);
    const QImage image = pageImage(doc, 0, 254.0);  // ten pixels a millimetre
    ASSERT_EQ(image.size(), QSize(2100, 2970));
    // The rule under the heading: 20 mm to 190 mm at 25 mm.
    EXPECT_LT(qGray(image.pixel(1000, 250)), 128);
    EXPECT_EQ(image.pixel(1000, 400), qRgb(255, 255, 255));
    // The mark's box at 60 mm, 70 mm.
    EXPECT_LT(qGray(image.pixel(600, 730)), 128);
}

TEST(PreviewWindow, MaximisedWindowShowsThePagesAndReturnsWhenClosed)
{
    QTemporaryDir dir;
    rep::Document doc = testDocument(dir.path(), true);
    doc.pages.push_back(doc.pages.front());
    bool seen = false;
    onNextModal([&](QWidget* w) {
        auto* window = qobject_cast<PreviewWindow*>(w);
        ASSERT_NE(window, nullptr);
        seen = true;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("NÁHLED"));
        EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(window->pageCount(), 2);
        EXPECT_EQ(window->currentPage(), 0);
        QTest::keyClick(window, Qt::Key_PageDown);
        EXPECT_EQ(window->currentPage(), 1);
        QTest::keyClick(window, Qt::Key_PageDown);
        EXPECT_EQ(window->currentPage(), 1);
        EXPECT_FALSE(window->pageView()->pixmap().isNull());
        QTest::keyClick(window, Qt::Key_Escape);
    });
    ReportOutput::standard().preview(doc, PreviewKind::Maximised);
    EXPECT_TRUE(seen);
}

TEST(PreviewWindow, OwnPreviewIsNotMaximisedAndClosesWithItsButton)
{
    QTemporaryDir dir;
    const rep::Document doc = testDocument(dir.path(), true);
    bool seen = false;
    onNextModal([&](QWidget* w) {
        seen = true;
        EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Náhled sestavy R_TEST"));
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Zavřít"))
                b->click();
    });
    ReportOutput::standard().preview(doc, PreviewKind::Normal);
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace veld::ui::test
