// The boxes stand under their column heads as the printed forms have them,
// worked out from the field tables as the frame places them: every total
// under the column it sums, and on the pages with months and amounts every
// month count under "měsíce" and every amount under the amount column, each
// bound to a field of its kind.
#include "core/schema/layouts.h"
#include "core/taxform/form.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

using namespace veld::core;
using namespace veld::core::taxform;

namespace {

struct Placed {
    const FormBox* box;
    Place at;
};

std::vector<Placed> placed(const Form& f)
{
    const std::vector<Place> places = placeBoxes(f.boxes);
    std::vector<Placed> all;
    for (size_t i = 0; i < f.boxes.size(); ++i)
        all.push_back({&f.boxes[i], places[i]});
    return all;
}

const Placed& find(const std::vector<Placed>& all, const QString& binding)
{
    for (const Placed& p : all)
        if (p.box->binding.compare(binding, Qt::CaseInsensitive) == 0)
            return p;
    throw std::runtime_error("no box " + binding.toStdString());
}

// A column head on the box's page above its row in its column.
bool headOver(const std::vector<Placed>& all, const Placed& box)
{
    for (const Placed& p : all)
        if (p.box->page == box.box->page && p.box->kind == BoxKind::Heading && p.box->besidePrevious &&
            !p.box->caption.isEmpty() && p.at.column == box.at.column && p.at.row < box.at.row)
            return true;
    return false;
}

struct TotalCase {
    const char* form;
    QString total;
    QStringList members;
};

std::vector<TotalCase> totals()
{
    std::vector<TotalCase> cases;
    for (int c = 3; c <= 8; ++c) {
        QStringList rows;
        for (int row = 1; row <= 4; ++row)
            rows << QStringLiteral("t_1_%1%2").arg(c).arg(row);
        cases.push_back({"dan", QStringLiteral("t_1_%1").arg(c) + QLatin1Char('5'), rows});
    }
    cases.push_back({"dpril1", "B5_2", {"B1_2", "B2_2", "B3_2", "B4_2"}});
    cases.push_back({"dpril1", "B5_3", {"B1_3", "B2_3", "B3_3", "B4_3"}});
    cases.push_back({"dpril2", "D_3_45", {"D_3_41", "D_3_42", "D_3_43", "D_3_44"}});
    // table A of the legal-person return: row 13 under its twelve amounts
    QStringList tableA;
    for (int row = 1; row <= 12; ++row)
        tableA << QStringLiteral("pulla%1b").arg(row);
    cases.push_back({"danpu", "pulla13b", tableA});
    // the employment settlement's part I: each column's row 13 under its twelve months
    const char* months[] = {"a", "b", "c", "d", "e", "f", "g", "h", "ch", "i", "j", "k"};
    for (const auto& [stem, tail] : std::vector<std::pair<const char*, const char*>>{
             {"vz23", ""}, {"vz24", ""}, {"vz26", ""}, {"vz27", ""}, {"vz27", "a"}, {"vz27", "b"},
             {"vz28", ""}, {"vz29", ""}, {"vz30", ""}, {"vzd31", ""}, {"vz31", ""}}) {
        QStringList cells;
        for (const char* m : months)
            cells << QString::fromLatin1(stem) + m + tail;
        cases.push_back({"danz", QString::fromLatin1(stem) + "s" + tail, cells});
    }
    // Part I of the withholding settlement: row 13 under each shown column.
    for (const char* column : {"1", "2", "3", "5", "6", "7", "8", "9", "9a", "10", "10a"}) {
        const QString c = QString::fromLatin1(column);
        auto name = [&](int row) {
            const int number = c.startsWith(QLatin1String("10")) ? 10 : c.left(1).toInt();
            return QStringLiteral("VZ%1").arg(10 * row + number) + (c.endsWith(QLatin1Char('a')) ? "a" : "");
        };
        QStringList cells;
        for (int m = 1; m <= 12; ++m)
            cells << name(m);
        cases.push_back({"dans", name(13), cells});
    }
    return cases;
}

TEST(TaxFormLayout, EveryTotalStandsUnderTheColumnItSums)
{
    for (const TotalCase& c : totals()) {
        SCOPED_TRACE(c.total.toStdString());
        const auto all = placed(*registeredForm(c.form));
        const Placed& total = find(all, c.total);
        EXPECT_TRUE(headOver(all, total));
        for (const QString& m : c.members) {
            const Placed& member = find(all, m);
            EXPECT_EQ(total.at.column, member.at.column) << m.toStdString();
            EXPECT_LT(member.at.row, total.at.row) << m.toStdString();
        }
    }
}

QString tableOf(const QString& alias)
{
    return QStringLiteral("17") + alias.mid(1).toUpper();
}

TEST(TaxFormLayout, MonthsAndAmountsStandInTheirColumnsBoundToTheirFields)
{
    int checked = 0;
    for (const Form* f : registeredForms()) {
        const auto all = placed(*f);
        for (const Placed& months : all) {
            if (months.box->kind != BoxKind::Heading || months.box->caption != QStringLiteral("měsíce"))
                continue;
            const int page = months.box->page;
            const schema::TableLayout& layout = schema::tableLayout(tableOf(f->pages[size_t(page - 1)].table));
            int amountColumn = -1;
            for (const Placed& p : all)
                if (p.box->page == page && p.box->kind == BoxKind::Heading && p.at.row == months.at.row &&
                    p.at.column != months.at.column && !p.box->caption.isEmpty())
                    amountColumn = p.at.column;
            ASSERT_GT(amountColumn, 0) << f->name.toStdString() << " page " << page;
            for (const Placed& p : all) {
                if (p.box->page != page || p.at.row <= months.at.row || p.box->kind != BoxKind::Text)
                    continue;
                const int i = layout.fieldIndex(p.box->binding);
                ASSERT_GE(i, 0) << p.box->binding.toStdString();
                const auto& field = layout.fields[size_t(i)];
                if (field.type != 'N')
                    continue;
                SCOPED_TRACE(p.box->binding.toStdString());
                if (field.width <= 2) {
                    EXPECT_EQ(p.at.column, months.at.column);
                    EXPECT_EQ(p.box->mask, "99");
                } else {
                    EXPECT_EQ(p.at.column, amountColumn);
                    EXPECT_EQ(p.box->mask.size(), 8);
                }
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 2 * 7 + 20);  // pages 2c and 3a of the return
}

// The heads of the columns that the tax office fills or the printed form crosses out.
const QStringList& officeColumns()
{
    static const QStringList heads = {QStringLiteral("správce daně"), QStringLiteral("finanční úřad"),
                                      QStringLiteral("FÚ"), QStringLiteral("Vyplní finanční úřad v Kč"),
                                      QStringLiteral("X"), QStringLiteral("(neobsazeno)"),
                                      QStringLiteral("(neosazeno)")};
    return heads;
}

// A column head of a page's section (since the page's last heading) stands
// over its column: under it, before the next head of that column, stands a
// box, a row's number or a head of the same column; and no box of the section
// stands right of all its heads (the amount of a line beside its own text).
TEST(TaxFormLayout, EveryColumnHeadOfEveryFormStandsOverItsColumn)
{
    int heads = 0;
    for (const Form* f : registeredForms()) {
        const auto all = placed(*f);
        // The section each row of the field table belongs to: a heading starts
        // one, but a row heading with column heads beside it ("Řádek").
        std::vector<int> section(all.size());
        QHash<int, int> current;
        QSet<std::pair<int, int>> boxRows;
        for (size_t i = 0; i < all.size(); ++i) {
            const FormBox& b = *all[i].box;
            const bool headsBeside = i + 1 < all.size() && all[i + 1].box->besidePrevious;
            if (b.kind == BoxKind::Heading && !b.besidePrevious && !b.caption.isEmpty() && !headsBeside)
                ++current[b.page];
            section[i] = current.value(b.page);
            if (b.kind != BoxKind::Heading)
                boxRows.insert({b.page, all[i].at.row});
        }
        for (size_t h = 0; h < all.size(); ++h) {
            const FormBox& head = *all[h].box;
            if (head.kind != BoxKind::Heading || !head.besidePrevious || head.caption.isEmpty() ||
                boxRows.contains({head.page, all[h].at.row}))
                continue;  // a head in a row of boxes names its item
            // the tax office's own columns and the cells the printed form crosses out stay empty
            if (officeColumns().contains(head.caption.trimmed()))
                continue;
            ++heads;
            SCOPED_TRACE(f->name.toStdString() + " page " + std::to_string(head.page) + " " +
                         head.caption.toStdString());
            const int column = all[h].at.column;
            bool under = false;
            int rightmost = column;  // the section's last headed column
            for (size_t k = 0; k < all.size(); ++k)
                if (all[k].box->page == head.page && section[k] == section[h] &&
                    all[k].box->kind == BoxKind::Heading && all[k].box->besidePrevious &&
                    !all[k].box->caption.isEmpty())
                    rightmost = std::max(rightmost, all[k].at.column);
            // (heads such as "Poplatník" stand over the sections that follow too)
            bool rowsBetween = false;
            for (size_t i = h + 1; i < all.size(); ++i) {
                const FormBox& b = *all[i].box;
                if (b.page != head.page || all[i].at.row <= all[h].at.row)
                    continue;
                if (b.kind == BoxKind::Heading && boxRows.contains({b.page, all[i].at.row})) {
                    // an item's own text in a row of boxes ("Kč" under "Měrná jednotka")
                    rowsBetween = true;
                    under = under || (b.besidePrevious && all[i].at.column == column);
                    continue;
                }
                if (b.kind == BoxKind::Heading) {
                    if (b.besidePrevious && !b.caption.isEmpty() && all[i].at.column == column) {
                        under = under || !rowsBetween;  // a head right under a head
                        break;
                    }
                    continue;
                }
                rowsBetween = true;
                under = under || all[i].at.column == column || (!b.caption.isEmpty() && all[i].at.caption == column);
            }
            EXPECT_TRUE(under) << "nothing stands under the head";
            // heads of the section, the rows below them: no box right of them all
            for (size_t i = h + 1; i < all.size(); ++i) {
                const FormBox& b = *all[i].box;
                if (b.page != head.page || section[i] != section[h] || b.kind == BoxKind::Heading ||
                    all[i].at.row <= all[h].at.row)
                    continue;
                EXPECT_LE(all[i].at.column, rightmost) << b.binding.toStdString() << " stands right of every head";
            }
        }
    }
    EXPECT_GT(heads, 200);
}

// A row's number stands under its column head ("měsíc", "M.", "Č.ř."); the
// free items of the legal-person return keep their text within the line's
// caption and their amount under "Vyplní v celých Kč".
TEST(TaxFormLayout, RowNumbersAndFreeItemsStandInTheirColumns)
{
    struct Case {
        const char* form;
        const char* binding;
        int caption;  // the caption's column; 0 from the first column up to the box
        int column;
    };
    for (const Case& c : std::vector<Case>{{"danz", "vz9", 1, 2},
                                           {"danz", "vz20", 1, 2},
                                           {"danz", "vz23a", 1, 2},
                                           {"danzam", "r1a", 1, 2},
                                           {"danz", "vz23", 0, 2},
                                           {"danpu", "pull10a", 0, 0},
                                           {"danpu", "pull10b", 0, 1},
                                           {"danpu", "pull62b", 0, 1},
                                           {"danpu", "pull162b", 0, 1},
                                           {"danpu", "pull240", 0, 1},
                                           {"danpu", "pull241b", 0, 1},
                                           {"danpu", "pull301b", 0, 1},
                                           {"danpu", "pull70", 0, 1}}) {
        SCOPED_TRACE(std::string(c.form) + " " + c.binding);
        const auto all = placed(*registeredForm(c.form));
        const Placed& p = find(all, QString::fromLatin1(c.binding));
        EXPECT_EQ(p.at.caption, c.caption);
        EXPECT_EQ(p.at.column, c.column);
    }
    const auto all = placed(*registeredForm("danpu"));
    for (const char* text : {"pull10a", "pull62a", "pull162a", "pull240a", "pull241a", "pull301a"})
        EXPECT_TRUE(find(all, QString::fromLatin1(text)).box->inCaption) << text;
}

// Line 47's first box is its month count; its amount is the second.
TEST(TaxFormLayout, TheInterestOfLine47GoesToItsAmount)
{
    const auto all = placed(*registeredForm("dan"));
    const Placed& months = find(all, "d48_1");
    const Placed& amount = find(all, "d48_2");
    EXPECT_EQ(months.at.row, amount.at.row);
    EXPECT_LT(months.at.column, amount.at.column);
    EXPECT_EQ(amount.at.column, find(all, "d47_2").at.column);  // under line 46's amount
}

}  // namespace
