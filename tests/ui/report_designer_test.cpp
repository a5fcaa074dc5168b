#include "ui_test_main.h"

#include "core/report/layoutfile.h"
#include "ui/msgbox.h"
#include "ui/report/designercanvas.h"
#include "ui/report/layoutdesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace veld::ui::test {
namespace {

using namespace veld::ui::report;
namespace rep = veld::core::report;

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

struct DesignerFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path;
    QByteArray original;
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("R_TEST.vlr"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELD_SOURCE_DIR "/reportd17/R_TEST.vlr"), path));
        original = bytesOf(path);
    }
    // The lines taken out of the original file and put into the saved one.
    struct Diff {
        QStringList removed;
        QStringList added;
    };
    Diff changedLines() const
    {
        const QStringList a = QString::fromUtf8(original).split(u'\n');
        const QStringList b = QString::fromUtf8(bytesOf(path)).split(u'\n');
        // Longest common subsequence, then the lines outside it.
        std::vector<std::vector<int>> lcs(size_t(a.size() + 1), std::vector<int>(size_t(b.size() + 1)));
        for (qsizetype i = a.size() - 1; i >= 0; --i)
            for (qsizetype j = b.size() - 1; j >= 0; --j)
                lcs[size_t(i)][size_t(j)] = a[i] == b[j] ? lcs[size_t(i + 1)][size_t(j + 1)] + 1
                                                         : std::max(lcs[size_t(i + 1)][size_t(j)], lcs[size_t(i)][size_t(j + 1)]);
        Diff diff;
        qsizetype i = 0, j = 0;
        while (i < a.size() || j < b.size()) {
            if (i < a.size() && j < b.size() && a[i] == b[j]) {
                ++i, ++j;
            } else if (j < b.size() && (i == a.size() || lcs[size_t(i)][size_t(j + 1)] >= lcs[size_t(i + 1)][size_t(j)])) {
                diff.added << b[j++];
            } else {
                diff.removed << a[i++];
            }
        }
        return diff;
    }
};

constexpr int surnameField = 3;  // kind = field, rect = 60 30 80 6, expr = d6

TEST_F(DesignerFixture, DraggingAnItemAndSavingChangesOnlyThatItem)
{
    LayoutDesigner designer(path);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    DesignCanvas* canvas = designer.canvas();
    canvas->setScale(1.0);  // a pixel a tenth of a millimetre
    const QPoint from = canvas->toWidget(1000, 330).toPoint();  // inside the field (60..140 mm, 30..36 mm)
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    EXPECT_EQ(designer.selected(), surnameField);
    QTest::mouseMove(canvas, from + QPoint(52, 99));  // 5.2 mm right, 9.9 mm down: steps of 0.5 mm
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(52, 99));
    EXPECT_EQ(designer.layout().items[surnameField].rect, (rep::Rect{650, 400, 800, 60}));
    EXPECT_TRUE(designer.isModified());
    EXPECT_EQ(designer.findChild<QDoubleSpinBox*>("x")->value(), 65.0);
    ASSERT_TRUE(designer.save());
    EXPECT_FALSE(designer.isModified());

    const auto diff = changedLines();
    EXPECT_EQ(diff.removed, QStringList{"rect = 60 30 80 6"});
    EXPECT_EQ(diff.added, QStringList{"rect = 65 40 80 6"});
}

TEST_F(DesignerFixture, ResizingWithTheGripAndTheKeys)
{
    LayoutDesigner designer(path);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    DesignCanvas* canvas = designer.canvas();
    canvas->setScale(1.0);
    designer.select(surnameField);
    const QPoint grip = canvas->toWidget(1400, 360).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, grip);
    QTest::mouseMove(canvas, grip + QPoint(-100, 20));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, grip + QPoint(-100, 20));
    EXPECT_EQ(designer.layout().items[surnameField].rect, (rep::Rect{600, 300, 700, 80}));

    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Right);                        // 1 mm
    QTest::keyClick(canvas, Qt::Key_Up, Qt::ControlModifier);      // 0.1 mm
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);      // 1 mm narrower
    EXPECT_EQ(designer.layout().items[surnameField].rect, (rep::Rect{610, 299, 690, 80}));
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(designer.selected(), surnameField + 1);
}

TEST_F(DesignerFixture, EditingTextExpressionFormatAndFont)
{
    ScriptedMessageBoxes boxes;
    ServiceOverride<MessageBoxes> useBoxes(boxes);
    LayoutDesigner designer(path);
    designer.select(surnameField);
    auto* expr = designer.findChild<QLineEdit*>("expr");
    expr->setText(QStringLiteral("UPPER(d6)"));
    emit expr->editingFinished();
    expr->setText(QStringLiteral("d6 +"));  // refused with a message, the old one stays
    emit expr->editingFinished();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].title, QStringLiteral("Návrh sestavy"));
    auto* format = designer.findChild<QComboBox*>("format");
    format->setCurrentIndex(1);
    emit format->activated(1);
    designer.findChild<QSpinBox*>("decimals")->setValue(2);
    designer.findChild<QCheckBox*>("thousands")->setChecked(true);
    designer.findChild<QCheckBox*>("ownfont")->setChecked(true);
    designer.findChild<QCheckBox*>("bold")->setChecked(true);
    designer.findChild<QDoubleSpinBox*>("size")->setValue(10.5);

    const rep::Item& item = designer.layout().items[surnameField];
    EXPECT_EQ(item.expression, QStringLiteral("UPPER(d6)"));
    EXPECT_EQ(item.format, (rep::Format{rep::FormatKind::Number, 2, true, false}));
    ASSERT_TRUE(item.font.has_value());
    EXPECT_EQ(*item.font, (rep::Font{QStringLiteral("DejaVu Sans"), 105, true}));

    designer.select(0);
    auto* text = designer.findChild<QLineEdit*>("text");
    text->setText(QStringLiteral("Přiznání k dani"));
    emit text->editingFinished();
    ASSERT_TRUE(designer.save());
    const rep::Layout saved = rep::readLayout(path);
    EXPECT_EQ(saved.items[0].text, QStringLiteral("Přiznání k dani"));
    EXPECT_EQ(saved.items[surnameField].expression, QStringLiteral("UPPER(d6)"));
    const auto diff = changedLines();
    EXPECT_EQ(diff.removed, (QStringList{"text = Příliš žluťoučký kůň úpěl ďábelské ódy", "expr = d6", "format = text"}));
    EXPECT_EQ(diff.added, (QStringList{"text = Přiznání k dani", "expr = UPPER(d6)", "format = number 2 thousands",
                                        "font = DejaVu Sans, 10.5, bold"}));
}

TEST_F(DesignerFixture, AddingAndDeletingItems)
{
    LayoutDesigner designer(path);
    const size_t count = designer.layout().items.size();
    designer.findChild<QPushButton*>("addBox")->click();
    EXPECT_EQ(designer.layout().items.size(), count + 1);
    EXPECT_EQ(designer.selected(), int(count));
    EXPECT_EQ(designer.layout().items.back().kind, rep::ItemKind::Box);
    designer.select(1);  // the rule under the heading
    QTest::keyClick(designer.canvas(), Qt::Key_Delete);
    EXPECT_EQ(designer.layout().items.size(), count);
    ASSERT_TRUE(designer.save());
    const QByteArray saved = bytesOf(path);
    EXPECT_FALSE(saved.contains("kind = line"));
    const auto diff = changedLines();
    QStringList removed = diff.removed;
    removed.sort();  // which of two alike "[item]" lines goes is a matter of the diff
    EXPECT_EQ(removed, (QStringList{"", "[item]", "kind = line", "pen = 0.5", "rect = 20 25 170 0"}));
    EXPECT_TRUE(saved.endsWith("\n[item]\nkind = box\nrect = 10 10 50 20\npen = 0.3\n"));
}

TEST_F(DesignerFixture, ClosingAsksAboutUnsavedChanges)
{
    ScriptedMessageBoxes boxes;
    ServiceOverride<MessageBoxes> useBoxes(boxes);
    {
        LayoutDesigner designer(path);
        designer.reject();  // nothing changed: no question
        EXPECT_TRUE(boxes.calls().isEmpty());
    }
    LayoutDesigner designer(path);
    designer.show();
    designer.select(surnameField);
    designer.canvas()->moveSelected(10, 0);
    boxes.script({AnswerCancel, AnswerNo});
    designer.reject();
    EXPECT_TRUE(designer.isVisible());
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].kind, BoxKind::YesCancel);
    EXPECT_EQ(boxes.calls()[0].text, QStringLiteral("Uložit změny sestavy R_TEST.vlr?"));
    designer.reject();
    EXPECT_FALSE(designer.isVisible());
    EXPECT_EQ(bytesOf(path), original);
}

TEST_F(DesignerFixture, UnchangedLayoutSavesTheSameBytes)
{
    LayoutDesigner designer(path);
    ASSERT_TRUE(designer.save());
    EXPECT_EQ(bytesOf(path), original);
}

}  // namespace
}  // namespace veld::ui::test
