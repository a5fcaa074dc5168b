// The password dialog and the login against the users table.

#include "shell_support.h"

#include "dbf/table.h"
#include "ui/framework/maintextbox.h"
#include "ui/shell/formregistry.h"
#include "ui/shell/loginform.h"
#include "ui/shell/systemmenu.h"
#include "ui/shell/users.h"

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;
using veld::dbf::FieldDef;
using veld::dbf::Table;

namespace {

struct UserRow {
    const char* password;
    const char* name;
    const char* start;
    bool deleted = false;
};

// UZIVATEL.DBF as the users form keeps it.
void writeUsers(const QString& folder, const std::vector<UserRow>& rows)
{
    auto t = Table::create(QDir(folder).filePath("UZIVATEL.DBF"),
                           {FieldDef::character("HESLO", 10), FieldDef::character("LOGINUSER", 30),
                            FieldDef::character("START", 30)});
    for (const UserRow& r : rows) {
        const quint32 n = t->append({{0, QString::fromUtf8(r.password)}, {1, QString::fromUtf8(r.name)},
                                     {2, QString::fromUtf8(r.start)}});
        if (r.deleted)
            t->setDeleted(n, true);
    }
}

struct Attempt {
    bool asked = false;
    bool reachedWait = false;
    QString user;
    QString start;
    QString captionAfter;
};

// A start on FIRMA whose password dialog gets the typed text (or Esc when null);
// look sees the dialog as it shows.
Attempt startWith(const std::vector<UserRow>& users, const char* typed, User&,
                  const std::function<void(QWidget* dialog, MainApplication& app)>& look = {})
{
    ProgramFolder program;
    program.make("FIRMA");
    writeUsers(program.folder("FIRMA"), users);
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    Attempt a;
    std::unique_ptr<NextModal> login;
    run.created = [&](MainApplication& app) {
        login = std::make_unique<NextModal>([&](QWidget* modal) {
            a.asked = true;
            if (look)
                look(modal, app);
            EXPECT_EQ(modal->windowTitle(), "Přihlášení uživatele");
            if (typed) {
                typeAndEnter(modal, QString::fromUtf8(typed));
            } else {
                activate(modal);
                QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
            }
        });
    };
    run.whileRunning = [&](MainApplication& app) {
        a.user = app.LoginUser();
        a.start = app.LoginStart();
    };
    run.start();
    a.reachedWait = run.reachedWait;
    a.captionAfter = run.captionAfter;
    return a;
}

const std::vector<UserRow> TwoUsers = {{"jana17", "Jana Nováková", ""}, {"novak", "Jan Novák", "DAN"}};

}  // namespace

TEST(ShellLogin, ThePasswordMustEqualAKeyExactly)
{
    struct Case {
        const char* typed;
        bool in;
        const char* user;
    } cases[] = {
        {"jana17", true, "Jana Nováková"}, {"novak", true, "Jan Novák"}, {"jana17   ", true, "Jana Nováková"},
        {"jana", false, ""},               {"jana170", false, ""},       {"JANA17", false, ""},
    };
    for (const Case& c : cases) {
        User user;
        const Attempt a = startWith(TwoUsers, c.typed, user);
        EXPECT_TRUE(a.asked) << c.typed;
        EXPECT_EQ(a.reachedWait, c.in) << c.typed;
        EXPECT_EQ(a.user, QString::fromUtf8(c.user)) << c.typed;
        EXPECT_EQ(user.sawBox("Špatně zadané heslo...", "HESLO"), !c.in) << c.typed;
        if (!c.in) {
            ASSERT_EQ(user.boxes.calls().size(), 1);
            EXPECT_EQ(user.boxes.calls().front().kind, BoxKind::OK);
            EXPECT_EQ(a.captionAfter, InitialCaption);
        }
        // The typed text shows nowhere.
        for (const auto& call : user.boxes.calls())
            EXPECT_FALSE(call.text.contains(QString::fromUtf8(c.typed).trimmed())) << c.typed;
    }
}

TEST(ShellLogin, EscOrAnEmptyBoxEndsSilently)
{
    for (const char* typed : {static_cast<const char*>(nullptr), ""}) {
        User user;
        const Attempt a = startWith(TwoUsers, typed, user);
        EXPECT_TRUE(a.asked);
        EXPECT_FALSE(a.reachedWait);
        EXPECT_TRUE(user.boxes.calls().isEmpty());
    }
}

TEST(ShellLogin, NoRecordNoPassword)
{
    for (const auto& users : {std::vector<UserRow>{}, std::vector<UserRow>{{"tajne", "Smazaný", "", true}}}) {
        User user;
        const Attempt a = startWith(users, "x", user);
        EXPECT_FALSE(a.asked);
        EXPECT_TRUE(a.reachedWait);
        EXPECT_TRUE(a.user.isEmpty());
    }
}

TEST(ShellLogin, TheStartActionOpensTheUsersForm)
{
    ScopedForm dan("dan", [] { return new ShellTaxForm("DAN", "Daň z příjmu fyzických osob"); });
    User user;
    ProgramFolder program;
    program.make("FIRMA");
    writeUsers(program.folder("FIRMA"), TwoUsers);
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    std::unique_ptr<NextModal> login;
    run.created = [&](MainApplication&) {
        login = std::make_unique<NextModal>([](QWidget* modal) { typeAndEnter(modal, "novak"); });
    };
    bool danOpen = false;
    QString start;
    run.whileRunning = [&](MainApplication& app) {
        danOpen = MainForm::formNumber("DAN") > 0;
        start = app.LoginStart();
    };
    run.start();
    EXPECT_EQ(start, "DAN");
    EXPECT_TRUE(danOpen);
}

namespace {

// No close button and no system menu that would bring one back, also once the
// dialog stands over the main window.
void expectNoCloseButton(QWidget* modal)
{
    const Qt::WindowFlags flags = modal->windowFlags();
    EXPECT_TRUE(modal->isWindow());
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "without it the window manager adds every button";
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
}

// The box shows one "*" per typed character and nothing while empty.
void expectOneAsteriskPerCharacter(QWidget* modal)
{
    auto* box = modal->findChild<MainTextBox*>("txtLogin");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(box->displayText(), "") << "an empty box shows no asterisks";
    activate(modal);
    QTest::keyClicks(box, "abc");
    EXPECT_EQ(box->displayText(), "***");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->displayText(), "**");
    QTest::keyClicks(box, "cdefghijkl");
    EXPECT_EQ(box->displayText(), "**********") << "ten characters at most";
}

}  // namespace

TEST(ShellLogin, DialogShowsAsterisksAndHasNoCloseButton)
{
    auto* form = new LoginForm;
    onNextModal([](QWidget* modal) {
        expectNoCloseButton(modal);
        expectOneAsteriskPerCharacter(modal);
        QTest::keyClick(modal->findChild<MainTextBox*>("txtLogin"), Qt::Key_Return);
    });
    const QVariant answer = form->exec(true);
    EXPECT_EQ(answer.toString().trimmed(), "abcdefghij") << "ten characters at most";
}

TEST(ShellLogin, OverTheMainWindowTheDialogKeepsItsLook)
{
    // At start-up, once the main window exists.
    User user;
    const Attempt a = startWith(TwoUsers, "novak", user, [](QWidget* modal, MainApplication& app) {
        EXPECT_EQ(modal->parentWidget(), app.screen().window());
        expectNoCloseButton(modal);
        auto* box = modal->findChild<MainTextBox*>("txtLogin");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->displayText(), "");
    });
    EXPECT_TRUE(a.asked);
    EXPECT_EQ(a.user, "Jan Novák");
    // From the menu: "Pomůcky" > "Editace souborů" asks for the editor's password.
    bool editorAsked = false;
    whileWaitingOnFirma([&](MainApplication& app) {
        NextModal login([&](QWidget* modal) {
            editorAsked = true;
            EXPECT_EQ(modal->windowTitle(), "Editace souborů");
            EXPECT_EQ(modal->parentWidget(), app.screen().window());
            expectNoCloseButton(modal);
            expectOneAsteriskPerCharacter(modal);
            QTest::keyClick(modal->findChild<MainTextBox*>("txtLogin"), Qt::Key_Escape);
        });
        app.systemMenu()->entry("Pomůcky", "Editace souborů")->trigger();
    });
    EXPECT_TRUE(editorAsked);
}

TEST(ShellLogin, TheIntroMenuRunsOnlyForTheStartUpLogin)
{
    struct Counting : IntroMenu {
        int runs = 0;
        void run() override { ++runs; }
    } intro;
    ServiceOverride<IntroMenu> useIntro(intro);
    for (bool flag : {false, true}) {
        auto* form = new LoginForm;
        onNextModal([](QWidget* modal) {
            activate(modal);
            QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
        });
        EXPECT_EQ(form->exec(flag), QVariant(false));
    }
    EXPECT_EQ(intro.runs, 1);
}
