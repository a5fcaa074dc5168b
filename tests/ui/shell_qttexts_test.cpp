// Qt's own dialogs (saving a file, printing, page setup, opening a table)
// speak Czech once the program has started.
#include "shell_support.h"

#include "ui/shell/qttranslation.h"

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

TEST(ShellQtTexts, QtsOwnDialogsSpeakCzechWhileTheProgramRuns)
{
    if (!QFileInfo::exists(QDir(QtCzechTexts::folder()).filePath("qtbase_cs.qm")))
        GTEST_SKIP() << "Qt's Czech catalogue is not installed (qt6-translations-l10n)";
    const auto texts = [] {
        return QStringList{QCoreApplication::translate("QFileDialog", "Save As"),
                           QCoreApplication::translate("QPrintDialog", "Print"),
                           QCoreApplication::translate("QPageSetupWidget", "Margins"),
                           QCoreApplication::translate("QPlatformTheme", "Cancel")};
    };
    EXPECT_EQ(texts().front(), "Save As") << "nothing is translated before the program starts";
    ProgramFolder program;
    program.make("FIRMA");
    User user;
    QStringList whileRunning;
    onNextModal([&](QWidget* picker) {
        whileRunning = texts();
        activate(picker);
        QTest::keyClick(picker->focusWidget() ? picker->focusWidget() : picker, Qt::Key_Escape);
    });
    ProgramRun run(program.path());
    run.start();
    EXPECT_EQ(whileRunning, QStringList({"Uložit jako", "Tisk", "Okraje", "Zrušit"}));
}
