// The instruction texts say what the program does: the return type and the
// spouse's months stay once given, the settlements' municipality is the
// town, and no entry is a bare placeholder without its line.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// DPOL -> DMEMO of reportd17/source/<name>.tsv.
QHash<QString, QString> entries(const char* name)
{
    QFile f(QStringLiteral(VELD_SOURCE_DIR "/reportd17/source/%1.tsv").arg(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    QHash<QString, QString> out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        if (cells.size() == 3 && !lines[i].startsWith(u'#'))
            out.insert(cells[0], cells[2]);
    }
    return out;
}

TEST(InstructionTexts, EntriesOfChangedFillsSayWhatTheProgramDoes)
{
    const auto dan = entries("POUCENI");
    EXPECT_TRUE(dan.value("d3a").contains(QString::fromUtf8("zvolený druh přiznání pak zůstane")));
    EXPECT_FALSE(dan.value("d3a").contains(QString::fromUtf8("vrátí")));
    EXPECT_TRUE(dan.value("t_1_02").contains(QString::fromUtf8("zadaný počet měsíců zůstane")));
    EXPECT_FALSE(dan.value("t_1_02").contains(QString::fromUtf8("při každém vstupu")));
    EXPECT_TRUE(entries("POUCSIL").value("D4").contains(QString::fromUtf8("zvolený druh pak zůstane")));
    EXPECT_TRUE(entries("POUCDANS").value("VZ4f").contains(QString::fromUtf8("doplní obec")));
    const auto danz = entries("POUCDANZ");
    EXPECT_TRUE(danz.value("vz8").contains(QString::fromUtf8("doplní obec")));
    EXPECT_TRUE(danz.value("vz6").contains(QString::fromUtf8("U fyzické osoby zůstane pole prázdné.")));
    EXPECT_TRUE(entries("POUCSOC").value("D5A").startsWith(QString::fromUtf8("E-mail")));
}

TEST(InstructionTexts, EveryAmountEntryNamesItsLine)
{
    const QStringList tables{"POUCENI", "POUC_D1", "POUC_D2", "POUCPU", "POUCSOC", "POUCZDR",
                             "POUCDANS", "POUCDANZ", "POUCDANZAM", "POUCPRILZ", "POUCSIL"};
    int amounts = 0;
    for (const QString& t : tables) {
        const auto all = entries(t.toLatin1().constData());
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            const QString memo = it.value().trimmed();
            if (!memo.endsWith(QString::fromUtf8("Částka v celých korunách.")))
                continue;
            ++amounts;
            EXPECT_GT(memo.size(), 40) << t.toStdString() << " " << it.key().toStdString() << ": " << memo.toStdString();
            EXPECT_FALSE(memo.startsWith(QString::fromUtf8("0. ")) || memo.startsWith(QString::fromUtf8("Řádek. ")))
                << t.toStdString() << " " << it.key().toStdString();
        }
    }
    EXPECT_GE(amounts, 81);
    const auto pu = entries("POUCPU");
    EXPECT_EQ(pu.value("pulld34"),
              QString::fromUtf8("Tabulka E (odečet daňové ztráty od základu daně podle § 34 odst. 1 zákona), ř. 3, sl. 4: "
                                "část daňové ztráty odečtená v daném zdaňovacím období; ztráta ze zdaňovacího období, "
                                "které uvedete ve sl. 1 téhož řádku. Částka v celých korunách."));
}

}  // namespace
