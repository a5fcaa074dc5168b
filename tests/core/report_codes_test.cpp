// Numbers that are codes (IČ, variable and specific symbols, postcodes,
// account, birth and phone numbers) print and show as their digits, never
// with the thousands apart as an amount does: every box the forms mark
// `plain` and every number field whose meaning names such a code is printed
// by no layout with `thousands`, and the legal-person return's IČ is one.
#include "core/report/layout.h"
#include "core/report/layoutfile.h"
#include "core/report/printcodes.h"
#include "core/schema/layouts.h"
#include "core/taxform/form.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace veld::core::report {
namespace {

// "_danpuk" -> "17DANPUK": the form tables' aliases.
QString tableOfAlias(QString alias)
{
    if (alias.startsWith(u'_'))
        alias = alias.mid(1);
    return (QStringLiteral("17") + alias).toUpper();
}

// "TABLE.FIELD" of every code: marked plain on a form, or named a code by
// its meaning in the layout of the form tables.
QSet<QString> codeFields()
{
    QSet<QString> codes;
    for (const taxform::Form* form : taxform::registeredForms())
        for (const taxform::FormBox& box : form->boxes) {
            if (!box.plain || box.page < 1 || box.page > int(form->pages.size()))
                continue;
            const QString pageTable = form->pages[size_t(box.page - 1)].table;
            const qsizetype dot = box.binding.indexOf(u'.');
            const QString table = tableOfAlias(dot < 0 ? pageTable : box.binding.left(dot));
            codes.insert(table + u'.' + box.binding.mid(dot + 1).toUpper());
        }
    const QRegularExpression code(QStringLiteral("identification number|variable symbol|specific symbol|postcode|"
                                                 "birth number|account number|phone"),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const schema::TableLayout& t : schema::tableLayouts())
        for (size_t i = 0; i < t.fields.size(); ++i)
            if (t.fields[i].type == 'N' && t.notes[i].meaning.contains(code))
                codes.insert(t.name.toUpper() + u'.' + t.fields[i].name.toUpper());
    return codes;
}

TEST(PrintedCodes, NoLayoutPrintsACodeWithItsThousandsApart)
{
    const QSet<QString> codes = codeFields();
    ASSERT_TRUE(codes.contains(QStringLiteral("17DANPU.PU05")));     // the IČ of the legal-person return
    ASSERT_TRUE(codes.contains(QStringLiteral("17DANSOC.D2")));      // the variable symbol
    QStringList problems;
    int printedCodes = 0;
    for (const PrintCode& printCode : printCodes())
        for (const PrintPage& page : printCode.pages) {
            const QString path = QStringLiteral(VELD_SOURCE_DIR "/reportd17/%1.vlr").arg(page.layout);
            if (!QFile::exists(path))
                continue;
            const Layout layout = readLayout(path);
            for (const Item& item : layout.items) {
                const QString expr = item.expression.trimmed();
                if (item.kind != ItemKind::Field || expr.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.]"))))
                    continue;
                const qsizetype dot = expr.indexOf(u'.');
                const QString key = (dot < 0 ? printCode.table.toUpper() : tableOfAlias(expr.left(dot))) + u'.' +
                                    expr.mid(dot + 1).toUpper();
                if (!codes.contains(key))
                    continue;
                ++printedCodes;
                if (item.format.thousands)
                    problems << QStringLiteral("%1, řádek %2: %3").arg(page.layout).arg(item.line).arg(expr);
            }
        }
    EXPECT_GE(printedCodes, 2);  // pages 1 and 3 of the legal-person return print its IČ
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST(PrintedCodes, TheIcPrintsAsItsDigits)
{
    const Layout page1 = readLayout(QStringLiteral(VELD_SOURCE_DIR "/reportd17/R_PU1.vlr"));
    int found = 0;
    for (const Item& item : page1.items)
        if (item.kind == ItemKind::Field && item.expression.trimmed().compare(u"pu05", Qt::CaseInsensitive) == 0) {
            ++found;
            EXPECT_EQ(formatValue(dbf::Value(74512633), item.format, true), QStringLiteral("74512633"));
        }
    EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace veld::core::report
