// The table service: its options, the order of its actions, the tables in
// use that it skips, and the validation report.

#include "../support/child_process.h"
#include "program_support.h"
#include "shell_support.h"

#include "core/schema/veld2017.h"
#include "dbf/idx.h"
#include "dbf/table.h"
#include "dbf/tableset.h"
#include "ui/framework/mainbuttons.h"
#include "ui/framework/mainchoice.h"
#include "ui/shell/rebuildform.h"

#include <QDialog>
#include <QPlainTextEdit>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;
using veld::test::Child;
using veld::dbf::Table;

namespace {

struct Service {
    ProgramFolder program;
    User user;
    QString data;
    RebuildForm* form = nullptr;

    Service()
    {
        data = program.make("FIRMA");
        veld::core::schema::VELD2017(data, [](const QString&) {});
    }
    ~Service() { close(); }
    RebuildForm& open()
    {
        form = new RebuildForm(data, program.path());
        EXPECT_TRUE(form->startUp());
        return *form;
    }
    void close()
    {
        if (form && !form->isReleased())
            form->release();
        form = nullptr;
        flushReleased();
    }
    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const auto& e : user.notices.events())
            if (e.kind != RecordingNotices::Kind::Clear)
                texts << e.text;
        return texts;
    }
    // Presses "OK" and returns the text of the validation report it shows.
    QString okReadingTheReport(RebuildForm& f) const
    {
        QString report;
        NextModal viewer([&](QWidget* modal) {
            report = modal->findChild<QPlainTextEdit*>()->toPlainText();
            static_cast<QDialog*>(modal)->accept();
        }, "valdbc");
        f.cmdOK->click();
        return report;
    }
    // A record marked as deleted in the form table.
    void deletedRecordIn(const QString& table) const
    {
        auto t = Table::open(QDir(data).filePath(table + ".DBF"));
        t->setDeleted(t->append(), true);
    }
};

}  // namespace

TEST(ShellTableService, OkFollowsTheTickedOptionsTheFifthNeverEnables)
{
    Service s;
    RebuildForm& f = s.open();
    EXPECT_EQ(f.caption(), "Servis tabulek a databáze");
    EXPECT_FALSE(f.cmdOK->isEnabled());
    EXPECT_FALSE(f.chkEmptyTable->isEnabled());
    f.chkPack->setChecked(true);
    f.chkRestrukt->setChecked(true);
    f.chkRestrukt->setChecked(false);
    EXPECT_TRUE(f.cmdOK->isEnabled()) << "one option is still ticked";
    f.chkPack->setChecked(false);
    EXPECT_FALSE(f.cmdOK->isEnabled());
    f.chkValidate->setChecked(true);
    f.chkRebuild->setChecked(true);
    EXPECT_FALSE(f.chkEmptyTable->isEnabled());
    EXPECT_EQ(f.chkValidate->text(), "Ověřit &databázi");
    EXPECT_EQ(f.chkPack->toolTip(), "Odstraní zrušené záznamy z tabulek");
}

TEST(ShellTableService, ActionsRunInTheirOrderWhateverTheOrderOfTicking)
{
    Service s;
    s.deletedRecordIn("17DAN");
    RebuildForm& f = s.open();
    f.chkValidate->setChecked(true);
    f.chkPack->setChecked(true);
    f.chkRebuild->setChecked(true);
    f.chkRestrukt->setChecked(true);
    const QString report = s.okReadingTheReport(f);
    EXPECT_TRUE(f.isReleased()) << "OK closes the dialog";
    const QStringList notices = s.noticeTexts();
    const auto at = [&](const QString& text) { return notices.indexOf(text); };
    ASSERT_GE(at("Probíhá aktualizace tabulek, čekejte..."), 0);
    // The form tables have no index files: nothing was built, and the notice says so.
    const QString nothing = "Tabulky nemají žádné indexy, které by program sestavoval, nebylo co sestavit...";
    ASSERT_GE(at(nothing), 0);
    EXPECT_LT(at("Indexy byly sestaveny..."), 0) << "nothing was built";
    ASSERT_GE(at("Pakování tabulek ukončeno..."), 0);
    ASSERT_GE(at("Probíhá ověřování ..."), 0);
    EXPECT_LT(at("Probíhá aktualizace tabulek, čekejte..."), at(nothing));
    EXPECT_LT(at(nothing), at("Pakování: 17DAN.DBF, Esc - přerušení reindexace"));
    EXPECT_LT(at("Pakování tabulek ukončeno..."), at("Probíhá ověřování ..."));
    EXPECT_FALSE(notices.join('|').contains("reindexace souboru")) << "no table was reindexed";
    EXPECT_FALSE(report.isEmpty());
    EXPECT_FALSE(s.program.exists("valdbc.txt")) << "the report never outlives the action";
    EXPECT_EQ(Table::open(QDir(s.data).filePath("17DAN.DBF"))->recordCount(), 0u) << "packed";
}

TEST(ShellTableService, AnOlderReportIsReplacedAndDeleted)
{
    Service s;
    s.program.write("VALDBC.TXT", "old report");
    RebuildForm& f = s.open();
    f.chkValidate->setChecked(true);
    const QString report = s.okReadingTheReport(f);
    EXPECT_NE(report, "old report");
    EXPECT_TRUE(s.program.files("", "*.txt").isEmpty());
    EXPECT_TRUE(s.program.files("", "*.TXT").isEmpty());
}

// 17DAN's header counting none of its two records is damage that no form
// may write over; "Ověřit databázi" takes them into the count and says so.
TEST(ShellTableService, ValidationTakesRecordsBeyondTheCountIntoIt)
{
    Service s;
    const QString dan = QDir(s.data).filePath("17DAN.DBF");
    {
        auto t = Table::open(dan);
        t->append({{t->fieldIndex(u"ROK"), 2016}});
        t->append({{t->fieldIndex(u"ROK"), 2017}});
    }
    {
        QFile f(dan);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4);
        f.write(QByteArray(4, '\0'));
    }
    EXPECT_THROW(Table::open(dan), veld::dbf::Error);
    RebuildForm& f = s.open();
    f.chkValidate->setChecked(true);
    const QString report = s.okReadingTheReport(f);
    EXPECT_TRUE(report.contains("Tabulka 17DAN: počet záznamů v hlavičce opraven z 0 na 2.")) << report.toStdString();
    EXPECT_FALSE(report.contains("17DAN.DBF je poškozen")) << report.toStdString();
    auto t = Table::open(dan);
    ASSERT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(t->value(2, u"ROK"), veld::dbf::Value(veld::dbf::Decimal(2017)));
}

TEST(ShellTableService, ATableInUseByAnotherInstanceIsSkippedAndListed)
{
    Service s;
    s.deletedRecordIn("17DANS");
    const QString busy = QDir(s.data).filePath("17DAN.DBF");
    Child other([&] {
        static std::unique_ptr<Table> held = Table::open(busy);
        return QByteArray("open");
    });
    ASSERT_EQ(other.report(), "open");
    RebuildForm& f = s.open();
    f.chkPack->setChecked(true);
    f.cmdOK->click();
    ASSERT_FALSE(s.user.notices.events().isEmpty());
    const auto waited = std::find_if(s.user.notices.events().begin(), s.user.notices.events().end(),
                                     [](const auto& e) { return e.kind == RecordingNotices::Kind::Wait; });
    ASSERT_NE(waited, s.user.notices.events().end());
    EXPECT_EQ(waited->text, "Soubory, které nebylo možné spakovat :\n17DAN\nStiskněte jakoukoli klávesu...");
    EXPECT_EQ(Table::open(QDir(s.data).filePath("17DANS.DBF"))->recordCount(), 0u) << "the others are packed";
}

TEST(ShellTableService, ALongListOfSkippedTablesBecomesOneNotice)
{
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << QString("TABULKA%1").arg(i, 2, 10, QChar('0'));
    EXPECT_TRUE(skippedTablesText("Soubory, které nebylo možné spakovat :", names).isEmpty());
    names = names.mid(0, 3);
    EXPECT_EQ(skippedTablesText("Soubory, které nebylo možné spakovat :", names),
              "Soubory, které nebylo možné spakovat :\nTABULKA00\nTABULKA01\nTABULKA02\nStiskněte jakoukoli klávesu...");
}

// The sort files of the lists are the index files this program writes: the
// rebuild sorts each anew from its table; a table's .CDX of another program
// is only read, and the report says so table by table.
TEST(ShellTableService, RebuildingSortsTheListsSortFilesAnewAndTellsWhatItDidNot)
{
    Service s;
    const QString firmy = QDir(s.data).filePath("FIRMY.DBF");
    const QString sort = QDir(s.data).filePath("FIRMY.IDX");
    {
        auto t = Table::create(firmy, {veld::dbf::FieldDef::character("NAZEV", 10)});
        t->append({{0, QString("Beta")}});
        t->append({{0, QString("Alfa")}});
        veld::dbf::TableSet set;
        set.use(firmy, "FIRMY");
        veld::dbf::sortIntoIdx(set, u"FIRMY", "NAZEV", sort);
    }
    // A record added after the sort: the file does not hold it.
    Table::open(firmy)->append({{0, QString("Aaron")}});
    const auto order = [&] {
        std::vector<quint32> recnos;
        for (const auto& e : veld::dbf::readIdxEntries(sort))
            recnos.push_back(e.recno);
        return recnos;
    };
    ASSERT_EQ(order(), (std::vector<quint32>{2, 1}));
    RebuildForm& f = s.open();
    userClick(f.chkRebuild);
    userClick(f.cmdOK);
    EXPECT_EQ(order(), (std::vector<quint32>{3, 2, 1})) << "sorted anew: Aaron, Alfa, Beta";
    EXPECT_TRUE(s.user.sawNotice("Indexy byly sestaveny...")) << "every index the folder has was built";
    s.close();

    // A .CDX of another program beside a form table, and one that is no index at all.
    s.program.write("FIRMA/17DAN.CDX", QByteArray(16, '\0'));
    const auto start = s.user.notices.events().size();
    RebuildForm& again = s.open();
    userClick(again.chkRebuild);
    userClick(again.cmdOK);
    const auto& events = s.user.notices.events();
    const auto waited = std::find_if(events.begin() + start, events.end(),
                                     [](const auto& e) { return e.kind == RecordingNotices::Kind::Wait; });
    ASSERT_NE(waited, events.end());
    EXPECT_TRUE(waited->text.startsWith("Výsledek reindexace:\n17DAN: nebyla zkontrolována, ")) << waited->text.toStdString();
    EXPECT_TRUE(waited->text.contains("\nFIRMY.IDX: třídění tabulky FIRMY podle NAZEV přestaveno.\n"))
        << waited->text.toStdString();
    EXPECT_TRUE(waited->text.contains("Bez indexových souborů, nebylo co sestavit: 17D_PRIL1, "))
        << waited->text.toStdString();
    EXPECT_TRUE(std::none_of(events.begin() + start, events.end(),
                             [](const auto& e) { return e.text == "Indexy byly sestaveny..."; }));
}

TEST(ShellTableService, HiddenReindexOnAFolderWithoutContainerDoesNothing)
{
    ProgramFolder program;
    const QString data = program.make("PRAZDNA");
    User user;
    runHiddenReindex(data, program.path());
    flushReleased();
    EXPECT_TRUE(user.notices.events().isEmpty());
    EXPECT_FALSE(program.exists("PRAZDNA/VELD2017.DBC"));
}

TEST(ShellTableService, EmptyingWithoutTheRightPasswordChangesNothing)
{
    Service s;
    s.deletedRecordIn("17DAN");
    auto* f = new RebuildForm(s.data, s.program.path());
    f->runHidden(true, false, false);  // no container named after the program folder: the emptying
    flushReleased();
    EXPECT_TRUE(s.user.sawNotice("Špatně zadané heslo..."));
    EXPECT_EQ(Table::open(QDir(s.data).filePath("17DAN.DBF"))->recordCount(), 1u);
}

TEST(ShellTableService, MenuEntryOpensTheDialogWhileNoFormIsOpen)
{
    ProgramFolder program;
    program.make("FIRMA");
    User user;
    ProgramRun run(program.path());
    pickFolder("FIRMA");
    bool shown = false;
    run.whileRunning = [&](MainApplication& app) {
        NextModal dialog([&](QWidget* modal) {
            shown = modal->windowTitle() == QStringLiteral("Servis tabulek a databáze");
            auto* form = static_cast<RebuildForm*>(modal);
            EXPECT_FALSE(form->cmdOK->isEnabled());
            form->cmdCancel->click();
        });
        app.systemMenu()->entry("Servis", "Servis tabulek a databáze")->trigger();
    };
    run.start();
    EXPECT_TRUE(shown);
}

namespace {

// Message boxes that let the test look at the files at the moment a box is
// asked, before the program goes on with the answer.
class WatchedBoxes : public ScriptedMessageBoxes {
public:
    std::function<void(const QString& text)> asked;
    int ask(BoxKind kind, const QString& text, const QString& title) override
    {
        if (asked)
            asked(text);
        return ScriptedMessageBoxes::ask(kind, text, title);
    }
};

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// A header counting one record too few: "Ověřit databázi", reached from the
// menu of the running program, lists the repair and asks before it writes
// anything; Yes repairs and checks, No changes nothing and checks nothing.
TEST(ShellTableService, ValidationAsksBeforeItRepairsAHeaderCount)
{
    for (const int answer : {AnswerYes, AnswerNo}) {
        SCOPED_TRACE(answer == AnswerYes ? "Ano" : "Ne");
        ProgramFolder program;
        const QString data = program.make("FIRMA");
        veld::core::schema::VELD2017(data, [](const QString&) {});
        const QString dan = QDir(data).filePath("17DAN.DBF");
        User user;
        WatchedBoxes boxes;
        ServiceOverride<MessageBoxes> useBoxes{boxes};
        boxes.script({answer});
        QByteArray damaged, atQuestion;
        QString question, report;
        bool serviceShown = false;
        boxes.asked = [&](const QString& text) {
            question = text;
            atQuestion = bytesOf(dan);
        };
        ProgramRun run(program.path());
        pickFolder("FIRMA");
        run.whileRunning = [&](MainApplication& app) {
            {
                auto t = Table::open(dan);
                t->append({{t->fieldIndex(u"ROK"), 2016}});
                t->append({{t->fieldIndex(u"ROK"), 2017}});
            }
            {
                QFile f(dan);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                f.seek(4);
                f.write(QByteArray("\x01\x00\x00\x00", 4));
            }
            damaged = bytesOf(dan);
            NextModal viewer([&](QWidget* modal) {
                report = modal->findChild<QPlainTextEdit*>()->toPlainText();
                modal->close();
            }, "valdbc");
            NextModal dialog([&](QWidget* modal) {
                serviceShown = true;
                auto* form = static_cast<RebuildForm*>(modal);
                activate(form);
                userClick(form->chkValidate);
                ASSERT_TRUE(form->chkValidate->isChecked());
                userClick(form->cmdOK);
            }, "rebuildform");
            app.systemMenu()->entry("Servis", "Servis tabulek a databáze")->trigger();
        };
        run.start();
        ASSERT_TRUE(serviceShown);
        EXPECT_EQ(question, "Před ověřením databáze budou opraveny hlavičky tabulek:\n"
                            "Tabulka 17DAN: počet záznamů v hlavičce bude opraven z 1 na 2.\nPokračovat?");
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.calls().front().title, "OVĚŘENÍ DATABÁZE");
        EXPECT_EQ(boxes.calls().front().kind, BoxKind::Yes);
        ASSERT_FALSE(damaged.isEmpty());
        EXPECT_EQ(atQuestion, damaged) << "nothing is written before the user answers";
        if (answer == AnswerYes) {
            EXPECT_TRUE(report.contains("Tabulka 17DAN: počet záznamů v hlavičce opraven z 1 na 2.")) << report.toStdString();
            auto t = Table::open(dan);
            ASSERT_EQ(t->recordCount(), 2u);
            EXPECT_EQ(t->value(2, u"ROK"), veld::dbf::Value(veld::dbf::Decimal(2017)));
        } else {
            EXPECT_TRUE(report.isEmpty()) << "no check after No";
            EXPECT_EQ(bytesOf(dan), damaged) << "No changes nothing";
            EXPECT_TRUE(user.sawNotice("Ověření databáze nebylo provedeno, tabulky zůstaly beze změny..."));
        }
        EXPECT_FALSE(program.exists("valdbc.txt"));
    }
}
