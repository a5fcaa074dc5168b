/*
 * Turns the tab-separated table of a tax form into FormBox records and supplies the page list of
 * the personal return. parseFormBoxes goes through the rows in order, kindOf translates the kind
 * word, and bad throws at the first row that cannot be read, so a table loads whole or not at all.
 * danBoxes and danPages build their lists on the first call and then hand out references to the
 * same data.
 */
#include "fieldtable.h"

#include "dbf/error.h"

namespace veld::core::dan {

namespace {

// Marked noreturn, so kindOf may end in a call to it without returning a value.
[[noreturn]] void bad(int line, const QString& why)
{
    throw dbf::Error(dbf::ErrorKind::Syntax,
                     QStringLiteral("Tabulka polí formuláře, řádek %1: %2").arg(line).arg(why));
}

BoxKind kindOf(const QString& kind, int line)
{
    if (kind == QLatin1String("head")) return BoxKind::Heading;
    if (kind == QLatin1String("text")) return BoxKind::Text;
    if (kind == QLatin1String("check")) return BoxKind::Check;
    if (kind == QLatin1String("option")) return BoxKind::Option;
    if (kind == QLatin1String("combo")) return BoxKind::Combo;
    bad(line, QStringLiteral("neznámý druh „%1“").arg(kind));
}

}  // namespace

std::vector<FormBox> parseFormBoxes(const QString& tsv)
{
    std::vector<FormBox> boxes;
    const QStringList lines = tsv.split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        const QString& text = lines[i];
        // Skips the empty string that split leaves after a final line break, and rows holding
        // nothing but tabs or blanks.
        if (text.trimmed().isEmpty())
            continue;
        const QStringList cells = text.split(QLatin1Char('\t'));
        // the eleventh column, a control's own name, is optional
        if (cells.size() != 10 && cells.size() != 11)
            bad(i + 1, QStringLiteral("%1 sloupců místo 10").arg(cells.size()));
        FormBox b;
        bool ok = false;
        b.page = cells[0].toInt(&ok);
        if (!ok || b.page < 1)
            bad(i + 1, QStringLiteral("stránka „%1“").arg(cells[0]));
        QString kind = cells[1];
        // The plus has to come off before kindOf, which matches whole words: "text+" becomes Text
        // with besidePrevious set.
        if (kind.endsWith(QLatin1Char('+'))) {
            b.besidePrevious = true;
            kind.chop(1);
        }
        b.kind = kindOf(kind, i + 1);
        b.binding = cells[2];
        // "\n" in a caption is its second line; runs of blanks stay as they are
        b.caption = QString(cells[3]).replace(QLatin1String("\\n"), QLatin1String("\n"));
        b.mask = cells[4];
        // An empty cell keeps maxLength at 0, while a cell that is not a number is an error.
        if (!cells[5].isEmpty()) {
            b.maxLength = cells[5].toInt(&ok);
            if (!ok)
                bad(i + 1, QStringLiteral("délka „%1“").arg(cells[5]));
        }
        // Splitting an empty string would give a list with one empty entry, so an empty cell must
        // leave the list empty.
        if (!cells[6].isEmpty())
            b.leave = cells[6].split(QLatin1Char(','));
        b.enter = cells[7];
        b.countdown = cells[8] == QLatin1String("1");
        if (!cells[9].isEmpty())
            b.choices = cells[9].split(QLatin1Char(';'));
        if (cells.size() == 11)
            b.control = cells[10];
        // Only a heading may stand without a binding.
        if (b.kind != BoxKind::Heading && b.binding.isEmpty())
            bad(i + 1, QStringLiteral("pole bez vazby"));
        boxes.push_back(std::move(b));
    }
    return boxes;
}

const std::vector<FormBox>& danBoxes()
{
    // If parsing throws, the static stays uninitialised and the next call parses again.
    static const std::vector<FormBox> boxes = parseFormBoxes(QString::fromUtf8(danFieldsTsv()));
    return boxes;
}

const std::vector<FormPage>& danPages()
{
    // The fill functions are numbered by position in this list: fillPage4 serves "Strana 2b", the
    // fourth entry.
    static const std::vector<FormPage> pages = {
        {QStringLiteral("Strana 1a"), QStringLiteral("_dan"), QStringLiteral("spravce"), {}},
        {QStringLiteral("Strana 1b"), QStringLiteral("_dan"), QStringLiteral("d19"), {}},
        {QStringLiteral("Strana 2a"), QStringLiteral("_d_pril2"), QStringLiteral("_d_pril2.d201"), {}},
        {QStringLiteral("Strana 2b"), QStringLiteral("_dan"), QStringLiteral("d31"), {}},
        {QStringLiteral("Strana 2c"), QStringLiteral("_dan"), QStringLiteral("d47_2"), {}},
        {QStringLiteral("Strana 3a"), QStringLiteral("_dan"), QStringLiteral("t_1_02"), {}},
        {QStringLiteral("Strana 3b"), QStringLiteral("_dan"), QStringLiteral("t_1_11"), {}},
        {QStringLiteral("Strana 3c"), QStringLiteral("_dan"), QStringLiteral("d60"), {}},
        {QStringLiteral("Strana 4a"), QStringLiteral("_dan"), QStringLiteral("d_2a"), {}},
        {QStringLiteral("Strana 4b"), QStringLiteral("_dan"), {}, QStringLiteral("optZast_typ")},
    };
    return pages;
}

}  // namespace veld::core::dan
