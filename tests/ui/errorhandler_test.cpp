/*
 * Checks how a failure thrown inside a guarded step is turned into a box, a log entry or an action
 * on the window. guard runs the step, catches what it throws and passes the details on; the site
 * then learns of the error and may be asked to move to another record or to revert. Site records
 * those requests, while Logging replaces the clock, the message boxes and the log path, so texts
 * and bytes can be compared exactly. The log path is shared by the whole program, so Logging must
 * be alive before the step runs and resets the path when it goes.
 */
#include "ui/errorhandler.h"
#include "ui/msgbox.h"
#include "ui_test_main.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace veld::ui;
using veld::dbf::Error;
using veld::dbf::ErrorKind;

namespace {

// The flags past and buffered are the answers the handler gets when it asks about the window, and
// a test sets them beforehand. The requests land in done in the order they were made, so an empty
// list proves that the handler left the records alone.
struct Site : ErrorSite {
    bool hadError = false;
    bool past = false;
    bool buffered = false;
    QStringList done;
    void setHadError() override { hadError = true; }
    bool pastLastRecord() const override { return past; }
    void goTop() override { done << "top"; }
    void goBottom() override { done << "bottom"; }
    bool selectedBuffered() const override { return buffered; }
    void revertSelected() override { done << "revert"; }
};

// A form whose button's click stores two lines; the first step fails.
class TestForm : public QWidget, public Site {
public:
    TestForm()
    {
        button = new QPushButton(QStringLiteral("Uložit"), this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] {
            // The guard sits inside the slot, because an exception must not escape into Qt's event
            // handling. The braces give the method, the statement and the line, which come out
            // again in the log and in the box.
            guard(*this, {"frmtest.btnUloz.Click", "REPLACE d31 WITH m.nVysledek", 7}, [this] {
                done << "first step";
                throw Error(ErrorKind::ValueTooLarge, QStringLiteral("Hodnota 12345678 se nevejde do položky D31."));
                done << "second step";  // never reached: the failure ends the handler
            });
        });
    }
    QPushButton* button;
};

// Returns a marker and not empty bytes when the file is absent, so a log never written cannot be
// mistaken for an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The entry of TestForm's failure on 5 March 2017 at 09:07:03, in windows-1250.
const QByteArray expectedEntry =
    "\r\n"
    " ***** 05.03.17 ***** 09:07:03 *****\r\n"
    " CHYBA V METOD\xCC: frmtest.btnUloz.Click\r\n"
    " METODA Z: REPLACE d31 WITH m.nVysledek\r\n"
    " CHYBA: Hodnota 12345678 se nevejde do polo\x9Eky D31.\r\n"
    " \xC8\xCDSLO CHYBY: 39\r\n"
    " RADEK: 7\r\n";

// Members are built from top to bottom: the folder must exist before the path into it is formed,
// and each service before its override. The fixed time makes the date line of an entry
// predictable.
struct Logging {
    QTemporaryDir dir;
    QString log = dir.path() + "/error.txt";
    FixedClock clock{QDateTime(QDate(2017, 3, 5), QTime(9, 7, 3))};
    ServiceOverride<Clock> useClock{clock};
    ScriptedMessageBoxes boxes;
    ServiceOverride<MessageBoxes> useBoxes{boxes};
    Logging() { setErrorLogPath(log); }
    ~Logging() { setErrorLogPath(QString()); }
};

}  // namespace

TEST(ErrorHandler, FailureInAFormIsLoggedByteForByteAndShown)
{
    Logging env;
    TestForm form;
    form.show();
    QTest::mouseClick(form.button, Qt::LeftButton);

    EXPECT_EQ(form.done, QStringList{"first step"});
    EXPECT_TRUE(form.hadError);
    EXPECT_EQ(readAll(env.log), expectedEntry);
    ASSERT_EQ(env.boxes.calls().size(), 1);
    EXPECT_EQ(env.boxes.calls()[0].kind, BoxKind::OK);
    EXPECT_EQ(env.boxes.calls()[0].title, "CHYBA");
    // Numbers are padded on the left to ten characters after one blank, so 39 follows nine blanks
    // and 7 follows ten. Lines are parted by a carriage return alone, unlike the log, which uses
    // both characters.
    EXPECT_EQ(env.boxes.calls()[0].text,
              "REPLACE d31 WITH m.nVysledek\r"
              "Chyba:         39\r"
              "Hodnota 12345678 se nevejde do položky D31.\r"
              "Metoda: frmtest.btnUloz.Click\r"
              "Řádek:          7");

    // A second failure is appended to the log and does not replace the first. The box comes again
    // too, as this form keeps no list of tables already reported.
    QTest::mouseClick(form.button, Qt::LeftButton);
    EXPECT_EQ(readAll(env.log), expectedEntry + expectedEntry);
    EXPECT_EQ(env.boxes.calls().size(), 2);
}

TEST(ErrorHandler, KnownErrorsGetTheirFixedAnswersAndWriteNothing)
{
    // Serves as the text of one answer and as the title of another: a field rule broken on a
    // buffered table shows the rule's own message and carries this sentence as its title.
    const QString unique =
        "Porušení pravidla jedinečnosti klíče. V menu Servis>Servis tabulek a databáze zvolte Pakovat tabulky.";
    struct Case {
        const char* name;
        std::function<void()> raise;
        bool buffered;
        BoxKind kind;
        QString text, title;
    };
    // Most answers replace the raised message with a fixed text, so the record number or file name
    // in it does not reach the user. The buffered field rule and the damaged picture keep the
    // message as it was thrown.
    const Case cases[] = {
        {"record in use", [] { throw Error(ErrorKind::RecordInUse, "Záznam 3 tabulky 17DAN je zamčen."); }, false,
         BoxKind::OK, "Záznam je používán či editován, nelze dokončit operaci.", "POUŽÍVANÝ ZÁZNAM"},
        {"field rule", [] { throw Error(ErrorKind::Validation, "Pravidlo položky ROK"); }, false, BoxKind::OK,
         "Porušení pravidla položky.", "DUPLICITNÍ ZÁZNAM"},
        {"field rule buffered", [] { throw Error(ErrorKind::Validation, "Pravidlo položky ROK"); }, true, BoxKind::OK,
         "Pravidlo položky ROK", unique},
        {"uniqueness", [] { throw Error(ErrorKind::Uniqueness, "Klíč 2017"); }, false, BoxKind::OK, unique,
         "DUPLICITNÍ ZÁZNAM"},
        {"exclusive", [] { throw Error(ErrorKind::ExclusiveRefused, "17DAN.DBF je otevřen"); }, false, BoxKind::Err,
         "Chyba: Tabulka je používána. Tabulka nemůže být používána excluzivně.", "Tabulku používá jiný uživatel"},
        {"next before search", [] { throw NumberedError(42, "Hledání"); }, false, BoxKind::OK,
         "Před použitím tlačítka <Další> použíjte tlačítko <Hledat>.", "HLEDAT"},
        {"sort with edits", [] { throw NumberedError(1579, "Řazení"); }, true, BoxKind::OK,
         "Je otevřeno editační okno souboru, nelze provést řazení.", "ŘADIT"},
        {"damaged picture", [] { throw NumberedError(1420, "Objekt OLE je poškozen."); }, false, BoxKind::Err,
         "Objekt OLE je poškozen.", "Chyba"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder, log path and set of boxes for each case, so the single box and the absent
        // log below belong to this case alone.
        Logging env;
        Site site;
        site.buffered = c.buffered;
        EXPECT_FALSE(guard(site, {"frm.metoda"}, c.raise));
        EXPECT_TRUE(site.hadError);
        ASSERT_EQ(env.boxes.calls().size(), 1);
        EXPECT_EQ(env.boxes.calls()[0].kind, c.kind);
        EXPECT_EQ(env.boxes.calls()[0].text, c.text);
        EXPECT_EQ(env.boxes.calls()[0].title, c.title);
        EXPECT_FALSE(QFile::exists(env.log));
        // None of these answers may move the record pointer or revert anything.
        EXPECT_TRUE(site.done.isEmpty());
    }
}

TEST(ErrorHandler, UniquenessOnABufferedTableAsksWhetherToRevert)
{
    for (int answer : {AnswerYes, AnswerNo}) {
        Logging env;
        // The answer has to be scripted before the failure, since the box is shown while guard is
        // still running. On Yes the handler asks the site to revert, on No it leaves the edits as
        // they are. An unbuffered table gets a plain OK box instead, as the cases above show.
        env.boxes.script({answer});
        Site site;
        site.buffered = true;
        guard(site, {"frm.save"}, [] { throw Error(ErrorKind::Uniqueness, "Klíč 2017"); });
        ASSERT_EQ(env.boxes.calls().size(), 1);
        EXPECT_EQ(env.boxes.calls()[0].kind, BoxKind::Yes);
        EXPECT_EQ(env.boxes.calls()[0].title, "DUPLICITNÍ ZÁZNAM");
        EXPECT_EQ(env.boxes.calls()[0].text,
                  "Porušení pravidla jedinečnosti klíče. V menu Servis>Servis tabulek a databáze zvolte "
                  "Pakovat tabulky. Chcete vrátit změny?");
        EXPECT_EQ(site.done, answer == AnswerYes ? QStringList{"revert"} : QStringList{});
        EXPECT_FALSE(QFile::exists(env.log));
    }
}

TEST(ErrorHandler, RecordOutOfRangeMovesToTheLastOrFirstRecord)
{
    for (bool past : {true, false}) {
        Logging env;
        Site site;
        site.past = past;
        guard(site, {"frm.go"}, [] { throw Error(ErrorKind::RecordOutOfRange, "Záznam 9 neexistuje."); });
        // A pointer beyond the last record is sent to the last one, and otherwise to the first.
        // The user sees no box and nothing is logged, yet the window is still marked.
        EXPECT_EQ(site.done, QStringList{past ? "bottom" : "top"});
        EXPECT_TRUE(site.hadError);
        EXPECT_TRUE(env.boxes.calls().isEmpty());
        EXPECT_FALSE(QFile::exists(env.log));
    }
}

TEST(ErrorHandler, IgnoredNumbersStillMarkTheWindow)
{
    for (int number : {1967, 1548, 1591, 1887, 1881}) {
        Logging env;
        Site site;
        // Calls the handler directly, since the numbers themselves are under test. The outcome
        // tells the caller that nothing was shown or written, but hadError is set all the same.
        EXPECT_EQ(handleError(site, {number, "x", "y", "z", 1, {}}), ErrorOutcome::Ignored) << number;
        EXPECT_TRUE(site.hadError);
        EXPECT_TRUE(env.boxes.calls().isEmpty());
        EXPECT_FALSE(QFile::exists(env.log));
    }
}

TEST(ErrorHandler, OtherFailuresAreLoggedWithTheirNumbers)
{
    struct Case {
        std::function<void()> raise;
        int number;
        QString message;
    };
    // A standard exception has no number of its own and gets 1098 with its what() text. A thrown
    // value of another type, such as the 7, gets the same number and a fixed message.
    const Case cases[] = {
        {[] { throw Error(ErrorKind::Damaged, "Soubor 17DAN.DBF je poškozen: krátká hlavička."); }, 15,
         "Soubor 17DAN.DBF je poškozen: krátká hlavička."},
        {[] { throw Error(ErrorKind::NoSuchAlias, "Alias _dan není otevřen."); }, 13, "Alias _dan není otevřen."},
        {[] { throw std::runtime_error("bad_alloc"); }, 1098, "bad_alloc"},
        {[] { throw 7; }, 1098, "Neznámá chyba programu."},
    };
    for (const Case& c : cases) {
        Logging env;
        Site site;
        EXPECT_FALSE(guard(site, {"frm.metoda", "krok", 3}, c.raise));
        // The order differs from the braces given to guard: here the message comes second and the
        // statement stands before the method. Both are strings, so swapping them would compile and
        // only show in the texts.
        const ErrorDetails details{c.number, c.message, "krok", "frm.metoda", 3, {}};
        EXPECT_EQ(readAll(env.log), errorLogEntry(details, env.clock.now()));
        ASSERT_EQ(env.boxes.calls().size(), 1);
        EXPECT_EQ(env.boxes.calls()[0].text, errorBoxText(details));
    }
}

TEST(ErrorHandler, EntryKeepsSixLinesAndDefaultsToTheCallSite)
{
    Logging env;
    // The guard call must stay on the very next line, because the entry has to name the line of
    // that call. Anything put between the two breaks the last-line check.
    const int line = __LINE__ + 1;
    guard({"start"}, [] { throw Error(ErrorKind::Io, "Řádek jedna\r\nřádek dva"); });
    const QByteArray entry = readAll(env.log);
    // Seven line ends are the blank line in front plus the six lines of the entry. The break
    // inside the message has become a blank; left in, it would make eight.
    EXPECT_EQ(entry.count("\r\n"), 7);
    // The literals are split after each escape because a hexadecimal escape takes in every hex
    // digit that follows, and the d and e of the next word are such digits.
    EXPECT_TRUE(entry.contains(" CHYBA: \xD8\xE1" "dek jedna \xF8\xE1" "dek dva\r\n"));
    EXPECT_TRUE(entry.contains(" \xC8\xCDSLO CHYBY: 1104\r\n"));
    EXPECT_TRUE(entry.endsWith(" RADEK: " + QByteArray::number(line) + "\r\n"));
    EXPECT_TRUE(entry.contains(" METODA Z: ")) << entry.toStdString();
}

TEST(ErrorHandler, AnUnwritableLogStillShowsTheBox)
{
    Logging env;
    // The folders do not exist, so the log cannot be opened. The outcome is still Logged, and the
    // user must see the box even though no entry could be written.
    setErrorLogPath(env.dir.path() + "/missing/folder/error.txt");
    Site site;
    EXPECT_EQ(handleError(site, {39, "Přetečení", "krok", "frm.m", 2, {}}), ErrorOutcome::Logged);
    ASSERT_EQ(env.boxes.calls().size(), 1);
    EXPECT_EQ(env.boxes.calls()[0].title, "CHYBA");
}

TEST(ErrorHandler, GuardRunsAStepThatSucceeds)
{
    Site site;
    int ran = 0;
    EXPECT_TRUE(guard(site, {"frm.ok"}, [&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(site.hadError);
}

TEST(ErrorHandler, LogLiesInTheProgramFolderByDefault)
{
    // An empty path stands for the default, which is error.txt in the current folder. That is also
    // why Logging can restore the default by passing an empty string.
    setErrorLogPath(QString());
    EXPECT_EQ(errorLogPath(), QDir::current().filePath("error.txt"));
}

TEST(ErrorHandler, TheBoxSpeaksOfTheWindowAndTheLogOfTheProgram)
{
    Logging env;
    struct Named : Site {
        QString siteName() const override { return "DAN"; }
    } site;
    // As above, the guarded call has to follow directly on the next line, since its line number is
    // expected in the box.
    const int line = __LINE__ + 1;
    guard(site, {"Page3.Activate"}, [] { throw Error(ErrorKind::Io, "Soubor nelze číst."); });
    ASSERT_EQ(env.boxes.calls().size(), 1);
    // No statement in the system's words: the box has none, the log names the program's function.
    EXPECT_EQ(env.boxes.calls()[0].text, "Chyba:       1104\rSoubor nelze číst.\rMetoda: DAN.Page3.Activate\rŘádek: "
                                             + QString("%1").arg(line, 10));
    const QByteArray entry = readAll(env.log);
    EXPECT_TRUE(entry.contains(" CHYBA V METOD\xCC: DAN.Page3.Activate\r\n"));
    EXPECT_TRUE(entry.contains(" METODA Z: ") && entry.contains("TestBody")) << entry.toStdString();
}

// The window's name is put in front unless the method already starts with it and a dot, compared
// without regard to case. DANPU.x only shares the first letters, so it still gets the prefix. If
// either part is empty, the other stands alone without a dot.
TEST(ErrorHandler, MethodsAreNamedWithinTheirWindow)
{
    EXPECT_EQ(siteMethod("DAN", "Page3.Activate"), "DAN.Page3.Activate");
    EXPECT_EQ(siteMethod("DAN", "DAN.Init"), "DAN.Init");
    EXPECT_EQ(siteMethod("DAN", "dan.setallprop"), "dan.setallprop");
    EXPECT_EQ(siteMethod("DAN", "DANPU.x"), "DAN.DANPU.x");
    EXPECT_EQ(siteMethod("", "frm.m"), "frm.m");
    EXPECT_EQ(siteMethod("DAN", ""), "DAN");
}

// A name is reduced to its path without the extension, in capitals, so a table, its memo and its
// index count as one: 17DAN.DBF and 17DAN.CDX yield 17DAN once. The folder remains part of the
// name. Other extensions yield nothing, and DBFX shows that the extension must match as a whole.
TEST(ErrorHandler, TheFilesAnErrorNames)
{
    EXPECT_EQ(tableFilesNamedIn("Soubor /data/FIRMA/17DAN.DBF je poškozen: pole D31 obsahuje neplatné číslo \"x\"."),
              QStringList({"/DATA/FIRMA/17DAN"}));
    EXPECT_EQ(tableFilesNamedIn("Soubor /p/reportd17/pouceni.fpt je poškozen: blok 3 leží za koncem souboru."),
              QStringList({"/P/REPORTD17/POUCENI"}));
    EXPECT_EQ(tableFilesNamedIn("/d/VELD2017.DBC: soubor není databáze; /d/VELD2017.DCT chybí"),
              QStringList({"/D/VELD2017"}));
    EXPECT_EQ(tableFilesNamedIn("Tabulka 17DAN.DBF, index 17DAN.CDX a SYS.DBF"), QStringList({"17DAN", "SYS"}));
    EXPECT_TRUE(tableFilesNamedIn("Alias _dan není otevřen.").isEmpty());
    EXPECT_TRUE(tableFilesNamedIn("Soubor error.txt nelze zapsat.").isEmpty());
    EXPECT_TRUE(tableFilesNamedIn("Hodnota 1.DBFX").isEmpty());
}

TEST(ErrorHandler, OneFailingTableGivesOneBoxPerOpening)
{
    Logging env;
    struct Form : Site {
        // The list belongs to the form object, so it lasts for one opening and a new form starts
        // with an empty one.
        ReportedTables reported;
        ReportedTables* reportedTables() override { return &reported; }
    };
    const QStringList messages = {
        "Soubor /d/17DAN.DBF je poškozen: pole D31 obsahuje neplatné číslo \"x\".",
        "Soubor /d/17DAN.DBF je poškozen: pole D32 obsahuje neplatné číslo \"y\".",
        "Soubor /d/17DAN.FPT je poškozen: blok 9 leží za koncem souboru.",  // the same table's memo file
        "Tabulka /d/SYS.DBF neexistuje.",                                     // another table: its own box
        "Alias SYS není otevřen.",                                           // the same table by its alias
        "Alias BUC není otevřen.",                                           // nothing reported of BUC yet
        "Soubor /jinde/17DAN.DBF je poškozen: krátká hlavička.",             // another folder's table
    };
    const auto run = [&](ErrorSite& site) {
        for (const QString& m : messages)
            guard(site, {"frm.m"}, [&] { throw Error(ErrorKind::Damaged, m); });
    };
    Form first;
    run(first);
    QStringList shown;
    // No statement is given to guard, so the box starts with the error number and the message is
    // its second piece, index 1.
    for (const auto& c : env.boxes.calls())
        shown << c.text.section('\r', 1, 1);
    // Messages 1 and 2 concern the table already reported by message 0, and message 4 names by its
    // alias the SYS table of message 3. Four of the seven are shown, but all seven are logged.
    EXPECT_EQ(shown, QStringList({messages[0], messages[3], messages[5], messages[6]}));
    EXPECT_EQ(readAll(env.log).count(" CHYBA V METOD\xCC: "), messages.size()) << "every failure is logged";
    // The next opening of the window tells again; a site outside any window always tells.
    Form second;
    run(second);
    // Four boxes from each form. The plain site keeps no list, so it adds a box for every message
    // and the count reaches 8 + 7 = 15.
    EXPECT_EQ(env.boxes.calls().size(), 8);
    Site outside;
    run(outside);
    EXPECT_EQ(env.boxes.calls().size(), 8 + messages.size());
}
