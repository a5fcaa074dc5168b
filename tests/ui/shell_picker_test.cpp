// The data-folder picker and its "Reindexace".

#include "shell_support.h"

#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/shell/datadirform.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextLayout>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

// Runs the picker over the candidates; act drives it once it shows.
QVariant pick(const QStringList& candidates, const QString& programFolder, const QVariant& parameter,
              const std::function<void(DataDirForm&)>& act)
{
    onNextModal([act](QWidget* modal) {
        activate(modal);
        act(*static_cast<DataDirForm*>(modal));
    });
    auto* picker = new DataDirForm(candidates, programFolder);
    return picker->exec(parameter);
}

}  // namespace

TEST(ShellPicker, OkAndEnterPickTheHighlightedRowEscAndStornoNothing)
{
    struct Case {
        const char* how;
        QVariant result;
    } cases[] = {{"enter", "BETA"}, {"ok", "BETA"}, {"esc", false}, {"storno", false}};
    for (const Case& c : cases) {
        const QString how = c.how;
        const QVariant result = pick({"ALFA", "BETA"}, QDir::tempPath(), "TELVANO", [how](DataDirForm& f) {
            EXPECT_EQ(f.list()->currentRow(), 1);
            if (how == "enter")
                QTest::keyClick(f.list(), Qt::Key_Return);
            else if (how == "ok")
                f.okButton()->click();
            else if (how == "esc")
                QTest::keyClick(f.list(), Qt::Key_Escape);
            else
                f.cancelButton()->click();
        });
        EXPECT_EQ(result, c.result) << c.how;
    }
}

TEST(ShellPicker, ReindexaceAsksThenStartsTheToolWithoutWaiting)
{
    ProgramFolder program;
    program.write("reindex.exe");
    User user;
    user.boxes.script({1, 2});
    QStringList afterwards;
    const QVariant result = pick({"ALFA", "FIRMA"}, program.path(), "TELVANO", [&](DataDirForm& f) {
        EXPECT_TRUE(f.reindexButton()->isEnabled());
        EXPECT_EQ(f.reindexButton()->toolTip(), "Úplné obnovení a rekonstrukce indexů po havárii");
        f.reindexButton()->click();  // Yes
        f.reindexButton()->click();  // No
        afterwards << f.list()->currentItem()->text() << (f.isVisible() ? "open" : "closed");
        f.cancelButton()->click();
    });
    EXPECT_EQ(result, QVariant(false));
    ASSERT_EQ(user.boxes.calls().size(), 2);
    EXPECT_EQ(user.boxes.calls()[0].kind, BoxKind::No);
    EXPECT_EQ(user.boxes.calls()[0].text, ReindexQuestion);
    EXPECT_EQ(user.boxes.calls()[0].title, "ÚPLNÉ OBNOVENÍ A REKONSTRUKCE INDEXŮ");
    ASSERT_EQ(user.starter.starts().size(), 1) << "No starts nothing";
    const auto& s = user.starter.starts().front();
    EXPECT_EQ(s.program, program.folder("reindex.exe"));
    EXPECT_EQ(s.arguments, QStringList({"TELVANO", "FIRMA"}));
    EXPECT_EQ(s.workingFolder, program.path());
    EXPECT_EQ(afterwards, QStringList({"FIRMA", "open"}));
}

TEST(ShellPicker, WithAnEmptyListTheToolGetsAnEmptyFolderName)
{
    ProgramFolder program;
    program.write("REINDEX.EXE");
    User user;
    pick({}, program.path(), "TELVANO", [](DataDirForm& f) {
        f.reindexButton()->click();
        f.okButton()->click();
    });
    ASSERT_EQ(user.starter.starts().size(), 1);
    EXPECT_EQ(user.starter.starts().front().arguments, QStringList({"TELVANO", ""}));
}

TEST(ShellPicker, AMissingOrUnstartableToolIsTold)
{
    ProgramFolder program;
    User user;
    pick({"FIRMA"}, program.path(), "TELVANO", [](DataDirForm& f) {
        f.reindexButton()->click();
        f.cancelButton()->click();
    });
    EXPECT_TRUE(user.starter.starts().isEmpty());
    ASSERT_EQ(user.boxes.calls().size(), 2);
    EXPECT_EQ(user.boxes.calls()[1].kind, BoxKind::Err);
    EXPECT_TRUE(user.boxes.calls()[1].text.contains("REINDEX.EXE"));

    program.write("REINDEX.EXE");
    user.starter.answer(false);
    user.boxes.clear();
    pick({"FIRMA"}, program.path(), "TELVANO", [](DataDirForm& f) {
        f.reindexButton()->click();
        f.cancelButton()->click();
    });
    ASSERT_EQ(user.boxes.calls().size(), 2);
    EXPECT_EQ(user.boxes.calls()[1].text, QString("Nástroj pro obnovu indexů %1 nelze spustit.")
                                              .arg(program.folder("REINDEX.EXE")));
}

TEST(ShellPicker, WithoutAParameterReindexaceIsDisabled)
{
    pick({"FIRMA"}, QDir::tempPath(), QString(), [](DataDirForm& f) {
        EXPECT_FALSE(f.reindexButton()->isEnabled());
        EXPECT_TRUE(f.DatabaseReindex().isEmpty());
        f.cancelButton()->click();
    });
}

TEST(ShellPicker, TheRealStarterRunsTheToolWithSeparateArguments)
{
    ProgramFolder program;
    // A stand-in tool that writes each argument on its own line.
    const QString out = program.folder("args.txt");
    program.write("REINDEX.EXE", QString("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '%1'\n").arg(out).toUtf8());
    QFile::setPermissions(program.folder("REINDEX.EXE"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScriptedMessageBoxes boxes;
    ServiceOverride<MessageBoxes> useBoxes(boxes);
    startReindexTool(program.path(), "TELVANO", "MOJE FIRMA; rm -rf x");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') == 2;
    }, 10000));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[TELVANO]\n[MOJE FIRMA; rm -rf x]\n");
    EXPECT_TRUE(boxes.calls().isEmpty());
}

namespace {

// Acts on the next message box once it shows (the picker itself is modal too).
void onNextMessageBox(std::function<void(QMessageBox*)> act)
{
    onNextModal([act](QWidget* w) { act(static_cast<QMessageBox*>(w)); },
                [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; });
}

// The lines the label lays its text out in, as the box shows them.
QStringList shownLines(const QLabel* label)
{
    QStringList lines;
    const int width = label->contentsRect().width();
    for (const QString& paragraph : label->text().split(u'\n')) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
        }
        layout.endLayout();
    }
    return lines;
}

}  // namespace

TEST(ShellPicker, TheMessageKeepsTheProgramFolderOnOneLine)
{
    ProgramFolder program;
    // A program folder deep enough that the message must wrap.
    const QString folder = program.make("ucetnictvi-firmy-novak-a-syn/programy-2017/veld-danove-priznani/bin");
    QString shownPath;
    QStringList lines;
    onNextMessageBox([&](QMessageBox* question) {
        QAbstractButton* yes = nullptr;
        for (QAbstractButton* b : question->buttons())
            if (b->text().remove(u'&') == "Ano")
                yes = b;
        ASSERT_NE(yes, nullptr);
        onNextMessageBox([&](QMessageBox* box) {
            QCoreApplication::processEvents();
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            lines = shownLines(label);
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->buttons().front()->click();
        });
        yes->click();
    });
    pick({"FIRMA"}, folder, "TELVANO", [](DataDirForm& f) {
        f.reindexButton()->click();
        f.cancelButton()->click();
    });
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_GT(lines.size(), 1) << "the message is wrapped";
    bool whole = false;
    for (const QString& line : lines)
        whole = whole || line.contains(folder);
    EXPECT_TRUE(whole) << lines.join(" | ").toStdString();
}
