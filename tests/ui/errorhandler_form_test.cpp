// The error handler as the user meets it in the program: a damaged file gives
// one "CHYBA" box per opening of a form, the box speaks of the form and its
// method, error.txt keeps every failure with the program's own detail, and a
// container whose memo file is missing or damaged is named by that file.
#include "danprogram_support.h"

#include "core/report/instructions.h"
#include "core/schema/layouts.h"
#include "dbf/codepage.h"
#include "dbf/pathcase.h"
#include "dbf/table.h"
#include "ui/errorhandler.h"

#include <QRegularExpression>

using namespace veld::ui;
using namespace veld::ui::shell;
using namespace veld::ui::test;

namespace {

// error.txt of the run in a folder of its own.
struct Log {
    QTemporaryDir dir;
    QString path = dir.filePath("error.txt");
    Log() { setErrorLogPath(path); }
    ~Log() { setErrorLogPath(QString()); }
    QString text() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? veld::dbf::decode(f.readAll(), 1250) : QString();
    }
    int entries() const { return int(text().count(QStringLiteral(" CHYBA V METODĚ: "))); }
};

// The "CHYBA" boxes that name the file (the companion tables that the test
// folder lacks have boxes of their own).
QList<ScriptedMessageBoxes::Call> errorBoxes(const User& user, const QString& file)
{
    QList<ScriptedMessageBoxes::Call> out;
    for (const auto& c : user.boxes.calls())
        if (c.title == "CHYBA" && c.text.contains(file))
            out.append(c);
    return out;
}

// Overwrites the file from the offset on with the byte.
void spoil(const QString& path, qint64 from, char byte, qint64 length = -1)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    const qint64 size = f.size();
    const qint64 n = length < 0 ? size - from : length;
    ASSERT_GT(n, 0);
    f.seek(from);
    f.write(QByteArray(n, byte));
}

// The personal return's instruction table: an entry with a text for every
// field of 17DAN, so that nearly every box looks up a tool tip.
QString writeInstructions(const DanProgram& program)
{
    const QString path = program.program.folder("reportd17/POUCENI.DBF");
    auto pouc = veld::dbf::Table::create(path, veld::core::report::instructionFields());
    for (const auto& f : veld::core::schema::tableLayout(u"17DAN").fields)
        pouc->append({{0, veld::dbf::Value(f.name)}, {1, veld::dbf::Value(f.name)},
                      {2, veld::dbf::Value(QStringLiteral("Pokyny k položce ") + f.name)}});
    return path;
}

// Opens the return through the menu and closes it again; true when it opened.
bool openAndClose(MainApplication& app)
{
    TaxForm* dan = DanProgram::openDan(app);
    if (!dan)
        return false;
    dan->release();
    flushReleased();
    return true;
}

}  // namespace

TEST(FormErrors, ADamagedInstructionFileGivesOneBoxPerOpening)
{
    DanProgram program;
    const QString table = writeInstructions(program);
    const QString memo = QFileInfo(table).path() + "/" + QFileInfo(table).completeBaseName() + ".FPT";
    ASSERT_TRUE(QFileInfo::exists(memo));
    spoil(memo, 512, '\x7f');  // every memo block's header points past the end
    Log log;
    int opened = 0;
    QList<int> boxesAfter;
    program.run([&](MainApplication& app) {
        for (int i = 0; i < 2; ++i) {
            opened += openAndClose(app) ? 1 : 0;
            boxesAfter.append(int(errorBoxes(program.user, "POUCENI.FPT").size()));
        }
    });
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(boxesAfter, QList<int>({1, 2})) << "one box in each opening of the form";
    EXPECT_GT(log.entries(), 20) << "every failure is logged";

    const auto box = errorBoxes(program.user, "POUCENI.FPT").front();
    // The box names the form and its method in the system's words, not the program's functions.
    EXPECT_TRUE(box.text.contains(QRegularExpression("\rMetoda: DAN\\.\\w"))) << box.text.toStdString();
    for (const char* technical : {"veld::", "::", "lambda", "const QVariant&", "void "})
        EXPECT_FALSE(box.text.contains(technical)) << technical << " in " << box.text.toStdString();
    // The log keeps the technical detail: where in the program it failed.
    const QString text = log.text();
    EXPECT_TRUE(text.contains(QRegularExpression(" METODA Z: [^\r]*veld::ui::"))) << text.left(600).toStdString();
    EXPECT_TRUE(text.contains(" CHYBA V METODĚ: DAN."));
}

TEST(FormErrors, ADamagedRecordAreaGivesOneBox)
{
    DanProgram program;
    const QString dan = program.data + "/17DAN.DBF";
    std::vector<std::pair<qint64, int>> numbers;  // where each number lies in the file, and its width
    {
        auto t = veld::dbf::Table::open(dan);
        t->append({{t->fieldIndex(u"ROK"), veld::dbf::Value(2017)}});
        for (const auto& f : t->fields())
            if (f.type == 'N' && f.name.compare("ROK", Qt::CaseInsensitive) != 0)
                numbers.emplace_back(t->headerLength() + f.offset, f.width);
    }
    // The year stays readable; every other number is bytes of no number.
    ASSERT_GT(numbers.size(), 50u);
    for (const auto& [at, width] : numbers)
        spoil(dan, at, 'x', width);
    Log log;
    // The form's loading meets the damage, so the form stays closed; the
    // user is told once.
    bool opened = true;
    program.run([&](MainApplication& app) { opened = openAndClose(app); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(errorBoxes(program.user, "17DAN.DBF").size(), 1);
    EXPECT_GT(log.entries(), 10);
}

TEST(FormErrors, AContainerWithoutItsMemoFileNamesTheDctFile)
{
    struct Case {
        const char* name;
        std::function<void(const QString& dct)> harm;
    } cases[] = {
        {"missing", [](const QString& dct) { QFile::remove(dct); }},
        {"shorter than its header", [](const QString& dct) { QFile(dct).resize(100); }},
        {"damaged blocks", [](const QString& dct) { spoil(dct, 512, '\x7f'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder program;
        const QString data = program.make("FIRMA");
        veld::core::schema::VELD2017(data, {});
        const QString dct = veld::dbf::findFileNoCase(data, "VELD2017.DCT");
        ASSERT_FALSE(dct.isEmpty());
        c.harm(dct);
        User user;
        ProgramRun run(program.path());
        pickFolder("FIRMA");
        run.start();
        EXPECT_FALSE(run.reachedWait);
        ASSERT_FALSE(user.boxes.calls().isEmpty());
        const auto& box = user.boxes.calls().last();
        EXPECT_EQ(box.kind, BoxKind::Err);
        EXPECT_TRUE(box.text.contains("VELD2017.DCT", Qt::CaseInsensitive)) << box.text.toStdString();
    }
}
