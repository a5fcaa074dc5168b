// Hostile text typed into a box of the running program and written out: the
// social-insurance overview's telephone and the health insurer's street, each
// typed by keys and left with Tab, then "XML" or "PDF formulář" pressed; the
// file an outside XML reader accepts holds the text as typed.
#include "program_support.h"

#include "../core/golden_fixture.h"
#include "ui/filing/savexml.h"

#include <QProcess>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

// xmllint's reading of the XPath in the file; null when it refuses the file.
QString xmllintReads(const QString& path, const char* xpath)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/xmllint"), {QStringLiteral("--xpath"), QString::fromLatin1(xpath), path});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void typeInto(TaxForm* form, const char* binding, const QString& text)
{
    clickInto(form, binding);
    auto* box = qobject_cast<QLineEdit*>(form->control(QString::fromLatin1(binding)));
    ASSERT_NE(box, nullptr) << binding;
    box->selectAll();
    QTest::keyClicks(box, text);
    userKey(Qt::Key_Tab);
    EXPECT_FALSE(box->hasFocus()) << binding;
}

TEST(HostileTextInTheProgram, TheFilesStayWellFormedAndHoldWhatWasTyped)
{
    if (!veld::fixture::haveXmllint())
        GTEST_SKIP() << "xmllint missing";
    DemoProgram demo;
    ASSERT_TRUE(demo.built);
    User user;
    QTemporaryDir out;
    runDemo(demo, [&](MainApplication& app) {
        ASSERT_TRUE(chooseMenu(QStringLiteral("Formuláře"), QStringLiteral("Sociální pojištění podnikatele")));
        auto* soc = qobject_cast<TaxForm*>(openForm(QStringLiteral("SOC")));
        ASSERT_NE(soc, nullptr);
        typeInto(soc, "D5", QStringLiteral("321 ]]> 45"));
        ScriptedSaveFileDialogs dialogs;
        ServiceOverride<SaveFileDialogs> useDialogs(dialogs);
        const QString osvc = QDir(out.path()).filePath(QStringLiteral("OSVC2017.xml"));
        dialogs.script(osvc);
        pressButton(soc, "btnXML");
        QString errors;
        EXPECT_TRUE(veld::fixture::xmllintAccepts(osvc, &errors)) << errors.toStdString();
        EXPECT_EQ(xmllintReads(osvc, "string(//*[local-name()='tel'])"), QStringLiteral("321 ]]> 45"));
        EXPECT_EQ(user.notices.events().last().text, QStringLiteral("Soubor vytvořen..."));
        escIn(soc);

        ASSERT_TRUE(chooseMenu(QStringLiteral("Formuláře"), QStringLiteral("Zdravotní pojištění podnikatele")));
        auto* zdr = qobject_cast<TaxForm*>(openForm(QStringLiteral("ZDR")));
        ASSERT_NE(zdr, nullptr);
        typeInto(zdr, "D2", QStringLiteral("A&B<C>]]>\"'"));
        RecordingShellOpener shell;
        ServiceOverride<ShellOpener> useShell(shell);
        pressButton(zdr, "btnPdfForm");
        const QString vzp = QDir(app.programFolder()).filePath(QStringLiteral("reportd17/vzp.xdp"));
        EXPECT_TRUE(veld::fixture::xmllintAccepts(vzp, &errors)) << errors.toStdString();
        EXPECT_EQ(xmllintReads(vzp, "string(//PojUli)"), QStringLiteral("A&B<C>]]>\"'"));
        escIn(zdr);
    });
    EXPECT_EQ(demo.errorLog(), QString());
    for (const auto& c : user.boxes.calls())
        ADD_FAILURE() << "a message box: " << c.title.toStdString() << ": " << c.text.toStdString();
}

}  // namespace
