// The system menu: its pads and entries, and the conditions that enable them
// as forms open and close.

#include "shell_support.h"

#include "ui/shell/formregistry.h"
#include "ui/shell/startform.h"
#include "ui/shell/systemmenu.h"

#include <QAction>
#include <QMenu>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

// Runs the steps while the program waits on a data folder FIRMA.
void whileRunning(const std::function<void(MainApplication&, SystemMenu&)>& steps)
{
    whileWaitingOnFirma([&](MainApplication& app) {
        ASSERT_NE(app.systemMenu(), nullptr);
        steps(app, *app.systemMenu());
    });
}

bool enabled(SystemMenu& menu, const QString& pad, const QString& entry)
{
    menu.refreshPopup(pad);
    QAction* a = menu.entry(pad, entry);
    EXPECT_NE(a, nullptr) << pad.toStdString() << " / " << entry.toStdString();
    return a && a->isEnabled();
}

bool padEnabled(SystemMenu& menu, const QString& pad)
{
    menu.refreshPads();
    return menu.padAction(pad)->isEnabled();
}

}  // namespace

TEST(ShellMenu, PadsPromptsAccessKeysAndMessages)
{
    whileRunning([](MainApplication& app, SystemMenu& menu) {
        QStringList pads;
        for (QAction* a : app.screen().menuBar()->actions())
            pads << a->text();
        EXPECT_EQ(pads, QStringList({"&Soubor", "Úp&ravy", "&Formuláře", "Po&můcky", "S&ervis", "&Okno",
                                     "&Nápověda"}));
        EXPECT_EQ(menu.padAction("Soubor")->statusTip(),
                  "Vytvoří, uloží, odstraní a obnoví záznamy, zavře formulář, tiskne sestavy nebo ukončí "
                  "aplikaci Morvik.");
        EXPECT_EQ(menu.padAction("Okno")->statusTip(), "Výběr okna");

        struct Case {
            const char* pad;
            const char* entry;
            const char* text;
            QKeySequence shortcut;
            const char* message;
        } cases[] = {
            {"Soubor", "Nový", "&Nový\tCtrl+N", QKeySequence("Ctrl+N"), "Vytvoří nové záznamy v aktivním formuláři."},
            {"Soubor", "Uložit a nový", "Uložit a &nový\tCtrl+N", QKeySequence("Ctrl+N"),
             "Uloží aktuální záznam v aktivním formuláři a přidá nový záznam."},
            {"Soubor", "Zavřít", "&Zavřít", QKeySequence(), "Zavře aktivní formulář."},
            {"Soubor", "Konec", "&Konec\tAlt+F4", QKeySequence("Alt+F4"), "Ukončení aplikace"},
            {"Úpravy", "Znovu", "Znov&u\tCtrl+R", QKeySequence("Ctrl+R"),
             "Zopakuje poslední změnu aktuálního ovládacího prvku z aktuálního formuláře."},
            {"Úpravy", "Vložit", "V&ložit\tCtrl+V", QKeySequence("Ctrl+V"), "Vloží obsah schránky."},
            {"Formuláře", "Daň z příjmu fyzických osob - příloha č.1", "Daň z příjmu fyzických osob - příloha č.&1",
             QKeySequence(), "Daň z příjmu fyzických osob - příloha číslo 1..."},
            {"Formuláře", "Daň z příjmu právnických osob", "Daň z &příjmu právnických osob", QKeySequence(),
             "Daň z přijmu právnických osob včetně příloh..."},
            {"Pomůcky", "Úprava tiskových sestav", "Úprava &tiskových sestav", QKeySequence(),
             "Úprava tiskových sestav uživatelem..."},
            {"Servis", "Servis tabulek a databáze", "&Servis tabulek a databáze", QKeySequence(),
             "Znovu sestaví databázi, indexuje, pakuje a restrukturalizuje všechny tabulky."},
            {"Nápověda", "O aplikaci Veld...", "O &aplikaci Veld...", QKeySequence(),
             "Zobrazí informace týkající se aplikace a konfigurace systému."},
        };
        for (const Case& c : cases) {
            QAction* a = menu.entry(c.pad, c.entry);
            ASSERT_NE(a, nullptr) << c.entry;
            EXPECT_EQ(a->text(), QString(c.text)) << c.entry;
            EXPECT_EQ(a->shortcut(), c.shortcut) << c.entry;
            EXPECT_EQ(a->statusTip(), QString(c.message)) << c.entry;
        }
        struct Count {
            const char* pad;
            int entries;
            int separators;
        } counts[] = {{"Soubor", 11, 3}, {"Úpravy", 7, 3}, {"Formuláře", 11, 5}, {"Pomůcky", 5, 2},
                      {"Servis", 1, 0},  {"Okno", 0, 0},   {"Nápověda", 3, 1}};
        for (const Count& c : counts) {
            int entries = 0, separators = 0;
            for (QAction* a : menu.popup(c.pad)->actions())
                (a->isSeparator() ? separators : entries)++;
            EXPECT_EQ(entries, c.entries) << c.pad;
            EXPECT_EQ(separators, c.separators) << c.pad;
        }
    });
}

TEST(ShellMenu, EntriesThatNeverActHereStayDisabled)
{
    whileRunning([](MainApplication&, SystemMenu& menu) {
        for (const char* e : {"Nový", "Editovat", "Odstranit", "Uložit a nový", "Uložit", "Obnovit", "Tisk..."})
            EXPECT_FALSE(enabled(menu, "Soubor", e)) << e;
        for (const char* e : {"Zavřít", "Vzhled stránky...", "Nastavení tiskárny", "Konec"})
            EXPECT_TRUE(enabled(menu, "Soubor", e)) << e;
        EXPECT_FALSE(enabled(menu, "Úpravy", "Hledat..."));
        EXPECT_TRUE(enabled(menu, "Úpravy", "Kopírovat"));
        EXPECT_FALSE(enabled(menu, "Pomůcky", "Import dat"));
        EXPECT_TRUE(enabled(menu, "Pomůcky", "Uživatelé"));
        EXPECT_FALSE(enabled(menu, "Nápověda", "Obsah"));
        EXPECT_FALSE(enabled(menu, "Nápověda", "Vyhledat v nápovědě..."));
        EXPECT_TRUE(enabled(menu, "Nápověda", "O aplikaci Veld..."));
        // Forms that are not installed keep their entries, disabled.
        EXPECT_FALSE(enabled(menu, "Formuláře", "Silniční daň"));
    });
}

TEST(ShellMenu, ServiceEntriesAndTheFormsEntryFollowAnOpenForm)
{
    ScopedForm dan("dan", [] { return new ShellTaxForm("DAN", "Daň z příjmu fyzických osob"); });
    whileRunning([](MainApplication& app, SystemMenu& menu) {
        const char* service[][2] = {
            {"Pomůcky", "Servisní akce"}, {"Pomůcky", "Editace souborů"}, {"Servis", "Servis tabulek a databáze"}};
        EXPECT_TRUE(enabled(menu, "Formuláře", "Daň z příjmu fyzických osob"));
        for (auto& s : service)
            EXPECT_TRUE(enabled(menu, s[0], s[1])) << s[1] << " with only the start screen";

        menu.entry("Formuláře", "Daň z příjmu fyzických osob")->trigger();
        ASSERT_GT(MainForm::formNumber("DAN"), 0);
        EXPECT_EQ(app.nFormInstanceCount(), 1);
        EXPECT_FALSE(enabled(menu, "Formuláře", "Daň z příjmu fyzických osob"));
        for (auto& s : service)
            EXPECT_FALSE(enabled(menu, s[0], s[1])) << s[1] << " while a form is open";
        // A second trigger while it is open opens nothing.
        menu.entry("Formuláře", "Daň z příjmu fyzických osob")->trigger();
        EXPECT_EQ(app.nFormInstanceCount(), 1);

        QMenu* window = menu.popup("Okno");
        emit window->aboutToShow();
        ASSERT_EQ(window->actions().size(), 1);
        EXPECT_EQ(window->actions().front()->text(), "Daň z příjmu fyzických osob");

        MainForm::openForms()[size_t(MainForm::formNumber("DAN") - 1)]->release();
        flushReleased();
        EXPECT_EQ(app.nFormInstanceCount(), 0);
        EXPECT_TRUE(enabled(menu, "Formuláře", "Daň z příjmu fyzických osob"));
        for (auto& s : service)
            EXPECT_TRUE(enabled(menu, s[0], s[1])) << s[1] << " after the form closed";
        emit window->aboutToShow();
        EXPECT_TRUE(window->actions().isEmpty());
    });
}

TEST(ShellMenu, EditAndWindowPadsNeedAnActiveForm)
{
    whileRunning([](MainApplication& app, SystemMenu& menu) {
        EXPECT_EQ(activeForm(), StartForm::instance()) << "the start screen is the active form";
        EXPECT_TRUE(padEnabled(menu, "Úpravy"));
        EXPECT_TRUE(padEnabled(menu, "Okno"));
        EXPECT_TRUE(padEnabled(menu, "Soubor"));

        menu.entry("Soubor", "Zavřít")->trigger();
        flushReleased();
        EXPECT_EQ(StartForm::instance(), nullptr);
        EXPECT_FALSE(padEnabled(menu, "Úpravy"));
        EXPECT_FALSE(padEnabled(menu, "Okno"));
        EXPECT_TRUE(padEnabled(menu, "Formuláře"));
        EXPECT_FALSE(app.lIsClean()) << "the program goes on with the menu bar alone";
    });
}

TEST(ShellMenu, KonecProgramuEndsAsKonecDoes)
{
    whileRunning([](MainApplication& app, SystemMenu&) {
        ASSERT_NE(StartForm::instance(), nullptr);
        StartForm::instance()->endButton()->click();
        EXPECT_TRUE(app.lIsClean());
        EXPECT_TRUE(app.released());
        EXPECT_TRUE(MainForm::openForms().empty());
    });
}

TEST(ShellMenu, CleanUpStopsAtAWindowThatRefuses)
{
    struct Stubborn : ShellTaxForm, ClosingQuery {
        Stubborn() : ShellTaxForm("DAN", "Daň z příjmu fyzických osob") {}
        bool agree = false;
        bool queryUnload() override { return agree; }
    };
    Stubborn* stubborn = nullptr;
    ScopedForm dan("dan", [&] { return stubborn = new Stubborn; });
    whileRunning([&](MainApplication& app, SystemMenu& menu) {
        app.DoForm("dan");
        ASSERT_NE(stubborn, nullptr);
        menu.entry("Soubor", "Konec")->trigger();
        EXPECT_FALSE(app.lIsClean()) << "the program keeps running";
        EXPECT_GT(MainForm::formNumber("DAN"), 0);
        EXPECT_EQ(app.screen().windowTitle(), "Veld 2017     verze 6.18.1");
        stubborn->agree = true;
        menu.entry("Soubor", "Konec")->trigger();
        EXPECT_TRUE(app.lIsClean());
    });
}

TEST(ShellMenu, DoFormPassesAParameterOnlyWhenOneIsGiven)
{
    struct Probe : ShellTaxForm {
        QVariant* seen;
        explicit Probe(QVariant* into) : ShellTaxForm("PROBE", "Probe"), seen(into) {}
        void init(const QVariant& parameter) override
        {
            *seen = parameter;
            MainFormModal::init(parameter);
        }
    };
    QVariant seen = QStringLiteral("untouched");
    ScopedForm probe("probe", [&] { return new Probe(&seen); });
    whileRunning([&](MainApplication& app, SystemMenu&) {
        app.DoForm("probe");
        EXPECT_FALSE(seen.isValid());
        MainForm::openForms()[size_t(MainForm::formNumber("PROBE") - 1)]->release();
        app.DoForm("probe", false);
        EXPECT_TRUE(seen.isValid());
        EXPECT_EQ(seen.typeId(), QMetaType::Bool);
        EXPECT_FALSE(seen.toBool());
    });
}

TEST(ShellMenu, PiecesThatAreNotInstalledSaySo)
{
    ProgramFolder program;
    program.make("FIRMA");
    User user;
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    run.whileRunning = [&](MainApplication& app) {
        app.systemMenu()->entry("Pomůcky", "Uživatelé")->trigger();
        app.systemMenu()->entry("Pomůcky", "Úprava tiskových sestav")->trigger();
    };
    run.start();
    EXPECT_TRUE(user.sawBox(formNotInstalledText("uzivatel"), "FORMULÁŘ"));
    EXPECT_TRUE(user.sawBox(formNotInstalledText("print_user"), "FORMULÁŘ"));
}
