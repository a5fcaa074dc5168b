// The program's INI file: the intro switch and the installation's passwords.

#include "ui_test_main.h"

#include "ui/shell/installation.h"

#include <QDir>
#include <QTemporaryDir>

using namespace veld::ui::shell;

TEST(ShellInstallation, TheShippedFileCarriesBothPasswords)
{
    const QString ini = QStringLiteral(VELD_SOURCE_DIR "/src/app/VELD.INI");
    EXPECT_EQ(editorPassword(ini), "VELD2017");
    EXPECT_EQ(emptyingPassword(ini), "VYPRAZDNIT");
    EXPECT_FALSE(showIntroForm(ini));
}

TEST(ShellInstallation, WithoutTheSettingNoPasswordMatches)
{
    QTemporaryDir dir;
    const QString ini = programIniPath(dir.path());
    EXPECT_EQ(ini, dir.filePath("VELD.INI"));
    EXPECT_TRUE(editorPassword(ini).isEmpty());
    for (const char* typed : {"", " ", "VELD2017"})
        EXPECT_FALSE(passwordMatches(typed, editorPassword(ini))) << typed;
}

TEST(ShellInstallation, PasswordsCompareExactlyTrailingBlanksAside)
{
    struct Case {
        const char* typed;
        bool match;
    } cases[] = {{"tajne", true}, {"tajne     ", true}, {"Tajne", false}, {" tajne", false}, {"taj", false},
                 {"tajne1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(passwordMatches(c.typed, "tajne"), c.match) << c.typed;
}

TEST(ShellInstallation, TheFileIsFoundInAnyCaseAndAPasswordIsTenCharactersAtMost)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("veld.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[defaults]\r\nHesloEdit=x\r\nHESLOEDITACE=abcdefghijklm\r\nShowIntroForm=1x\r\n");
    f.close();
    const QString ini = programIniPath(dir.path());
    EXPECT_EQ(ini, dir.filePath("veld.ini"));
    EXPECT_EQ(editorPassword(ini), "abcdefghij");
    EXPECT_TRUE(showIntroForm(ini));
}
