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

// One text op on an empty sheet: 20 mm from the left, 50 mm down, in a
// rect 60 mm wide and 12 mm high, 7 pt.
rep::Document textDocument(const QString& text)
{
    rep::DrawOp op;
    op.kind = rep::DrawOp::Text;
    op.rect = {200, 500, 600, 120};
    op.text = text;
    op.font.size = 70;
    rep::Document doc;
    doc.pages.push_back(rep::Page{{op}});
    return doc;
}

// The rows of the image, from the rect's top less 5 mm to its bottom plus 5
// mm, that have ink; and whether any ink stands right of the rect.
struct Ink {
    std::vector<int> rows;
    bool pastTheRight = false;
};

Ink inkOf(const QImage& image)
{
    Ink ink;
    for (int y = 450; y < 670; ++y) {
        bool row = false;
        for (int x = 150; x < 1000; ++x) {
            if (qGray(image.pixel(x, y)) < 160) {
                row = true;
                if (x > 800)
                    ink.pastTheRight = true;
            }
        }
        if (row)
            ink.rows.push_back(y);
    }
    return ink;
}

// The printed lines of a PDF, without blanks around them and without empty ones.
QStringList pdfLines(const QString& pdf)
{
    QStringList lines;
    for (const QString& line : pdfText(pdf).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

// Separate bands of inked rows: the printed lines of text.
int bands(const std::vector<int>& rows)
{
    int n = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] > rows[i - 1] + 1)
            ++n;
    return n;
}

TEST(ReportRender, ALongTextWrapsAtBlanksWithinItsRect)
{
    const QString text = QStringLiteral(
        "76 Úhrn vyplacených měsíčních daňových bonusů podle § 35d zákona (včetně případného doplatku na daňovém "
        "bonusu)");
    const Ink ink = inkOf(pageImage(textDocument(text), 0, 254.0));
    ASSERT_FALSE(ink.rows.empty());
    EXPECT_GE(bands(ink.rows), 3);
    EXPECT_FALSE(ink.pastTheRight);
    EXPECT_GE(ink.rows.front(), 500);
    EXPECT_LT(ink.rows.back(), 620);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("wrap.pdf"));
    writePdf(textDocument(text), pdf);
    const QStringList lines = pdfLines(pdf);
    ASSERT_GE(lines.size(), 3) << pdfText(pdf).toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("76 Úhrn vyplacených"))) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("bonusu)"))) << lines.last().toStdString();
}

TEST(ReportRender, AShortTextStaysOnOneLineInTheMiddle)
{
    const Ink ink = inkOf(pageImage(textDocument(QStringLiteral("78 Poslední známá daň")), 0, 254.0));
    ASSERT_FALSE(ink.rows.empty());
    EXPECT_EQ(bands(ink.rows), 1);
    // The rect's middle, 56 mm down, lies within the printed line.
    EXPECT_LT(ink.rows.front(), 560);
    EXPECT_GT(ink.rows.back(), 560);
}

// A forced break stays a break, and the text between breaks wraps too.
TEST(ReportRender, ABreakInTheTextStartsANewLine)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("break.pdf"));
    writePdf(textDocument(QStringLiteral("Sazba výdajů\n% z příjmů")), pdf);
    EXPECT_EQ(pdfLines(pdf), QStringList({QStringLiteral("Sazba výdajů"), QStringLiteral("% z příjmů")}));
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
