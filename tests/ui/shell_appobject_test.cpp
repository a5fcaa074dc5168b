// Members of the application object that the start-up tests do not reach.

#include "shell_support.h"

#include "ui/shell/formregistry.h"
#include "ui/shell/notinstalled.h"

#include <QDialog>
#include <QLabel>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

struct Object {
    ProgramFolder program;
    MainWindow screen;
    std::unique_ptr<MainApplication> app;
    Object()
    {
        StartInfo start;
        start.programFolder = program.path();
        start.pickedFolder = "FIRMA";
        app = std::make_unique<MainApplication>(screen, start);
    }
};

// A modal dialog that leaves what it was given, or nothing.
class Answering : public MainFormModal {
public:
    explicit Answering(bool answers) : m_answers(answers) { setName("ANSWERING"); }
    void init(const QVariant& parameter) override
    {
        if (m_answers)
            setURetVal(parameter.isValid() ? parameter : QVariant(QStringLiteral("bez parametru")));
        else
            setURetVal(QVariant());
        QTimer::singleShot(0, this, [this] { release(); });
    }

private:
    bool m_answers;
};

}  // namespace

TEST(ShellAppObject, DefaultsOfTheProperties)
{
    Object o;
    EXPECT_TRUE(o.app->loginsupervisor());
    EXPECT_TRUE(o.app->INIPATH().isEmpty());
    EXPECT_EQ(o.app->cAplikace(), "VELD2017");
    EXPECT_EQ(o.app->cMainMenu(), "menus/main");
    EXPECT_EQ(o.app->FontGridName(), "Arial CE");
    EXPECT_EQ(o.app->FontGridSize(), 8);
    EXPECT_TRUE(o.app->FontGridStyle().isEmpty());
    EXPECT_TRUE(o.app->Firma().isEmpty());
    EXPECT_FALSE(o.app->lIsClean());
    EXPECT_EQ(o.app->nFormInstanceCount(), 0);
    EXPECT_EQ(o.app->oToolBar(), nullptr);
    EXPECT_EQ(ShellApplication::instance(), o.app.get());
    EXPECT_EQ(Application::instance(), o.app.get());
}

TEST(ShellAppObject, RestoreFontReadsTheGridFont)
{
    Object o;
    o.program.write("ORVESTA.INI", "[FontGrid]\r\nFont= Tahoma , 10 , B ,x\r\n");
    o.app->RestoreFont();
    EXPECT_EQ(o.app->FontGridName(), "Tahoma");
    EXPECT_EQ(o.app->FontGridSize(), 10);
    EXPECT_EQ(o.app->FontGridStyle(), "B");
}

TEST(ShellAppObject, DoFormRetValGivesWhatTheFormLeavesOrFalse)
{
    Object o;
    ScopedForm answering("answering", [] { return new Answering(true); });
    ScopedForm silent("silent", [] { return new Answering(false); });
    EXPECT_EQ(o.app->DoFormRetVal("answering", {7}), QVariant(7));
    EXPECT_EQ(o.app->DoFormRetVal("answering"), QVariant("bez parametru"));
    EXPECT_EQ(o.app->DoFormRetVal("silent"), QVariant(false));
    User user;
    EXPECT_EQ(o.app->DoFormRetVal("nic"), QVariant(false));
    EXPECT_TRUE(user.sawBox(formNotInstalledText("nic"), "FORMULÁŘ"));
}

TEST(ShellAppObject, TheAboutBoxShowsItsTexts)
{
    Object o;
    QStringList shown;
    NextModal box([&](QWidget* modal) {
        for (QLabel* l : modal->findChildren<QLabel*>())
            shown << l->text();
        static_cast<QDialog*>(modal)->accept();
    }, "AboutBox");
    o.app->aboutBox();
    const AboutTexts t = aboutTexts();
    EXPECT_EQ(t.application, "Veld");
    EXPECT_EQ(t.version, "6.18");
    EXPECT_TRUE(shown.contains(t.maker1));
    EXPECT_TRUE(shown.contains(t.maker2));
    EXPECT_TRUE(shown.contains("<b>Veld</b> verze 6.18"));
}

TEST(ShellAppObject, TheIntroDialogAnswersOneOrTwo)
{
    Object o;
    struct Case {
        const char* how;
        int answer;
    } cases[] = {{"go on", 1}, {"end", 2}, {"esc", 1}};
    for (const Case& c : cases) {
        const QString how = c.how;
        NextModal intro([how](QWidget* modal) {
            auto* form = static_cast<IntroForm*>(modal);
            if (how == "go on")
                form->goOnButton()->click();
            else if (how == "end")
                form->endButton()->click();
            else {
                activate(modal);
                QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
            }
        }, "introform");
        EXPECT_EQ(o.app->DoFormRetVal("introform").toInt(), c.answer) << c.how;
    }
}
