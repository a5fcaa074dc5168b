// The program's INI file: the intro switch and the installation's passwords.

#include "ui_test_main.h"

#include "ui/shell/installation.h"

#include <QDir>
#include <QTemporaryDir>

using namespace veld::ui::shell;

TEST(ShellInstallation, TheShippedFileCarriesBothPasswords)
{
    const QString ini = QStringLiteral(VELD_SOURCE_DIR "/src/app/VELD.INI");
    // Kept as digests, never as the words themselves.
    EXPECT_FALSE(editorPassword(ini).contains("VELD2017"));
    EXPECT_TRUE(passwordMatches("VELD2017", editorPassword(ini)));
    EXPECT_TRUE(passwordMatches("VYPRAZDNIT", emptyingPassword(ini)));
    EXPECT_FALSE(passwordMatches("VYPRAZDNIT", editorPassword(ini)));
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

TEST(ShellInstallation, HashedPasswordsCompareLikePlainOnes)
{
    // Digest of "ab" followed by "tajne", worked out with sha256sum.
    const QString stored = hashedPassword("tajne", "ab");
    EXPECT_EQ(stored, "sha256:ab:ef503e1fcd9d7092b22e92b1a1fa6a696cf19c3cd5934985c61398658378b02f");
    for (const char* typed : {"tajne", "tajne   "})
        EXPECT_TRUE(passwordMatches(typed, stored)) << typed;
    for (const char* typed : {"", "Tajne", "tajne1", "ab"})
        EXPECT_FALSE(passwordMatches(typed, stored)) << typed;
    EXPECT_FALSE(passwordMatches("tajne", "sha256:broken"));
}
