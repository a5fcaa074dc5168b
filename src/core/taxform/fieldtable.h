#pragma once
// The pages and boxes of a tax form as data that the tax-form frame lays out
// and binds: which box stands on which page and in which column, what it is
// bound to, its caption, mask and check, and what entering and leaving it
// runs; and per page its caption, page table, first field and fill.
//
// Both tables are tab-separated text with a header line naming the columns;
// a column a table does not need may be left out. Field table columns:
//   page      1-based page number
//   kind      head (a heading; "head+" a column head), text, check, option,
//             combo, list (a text box with a drop-down list of a table of the
//             form's set: `choices` "ALIAS.FIELD width;ALIAS.FIELD width",
//             the first the field it seeks and takes; F2 takes the previous
//             record's value), edit (a memo); a trailing "+" stands beside
//             the box before on its row
//   binding   the bound field as the control writes it: "d47_2", "_d_pril2.d201"
//   caption   "\n" starts its second line; blanks stay as written
//   mask, max the input mask and the maximum length
//   leave     actions run on leaving, ","-separated, each "name" or "name:argument"
//   enter     the action run on entering the box
//   countdown 1: the character countdown while typing
//   choices   option captions or combo rows "code name", ";"-separated; or the
//             note shown beside a box
//   control   the control's name where it is not made from the binding
//   col       the grid column the box or column head stands in (1 is the first
//             after the row captions); empty: the column after the one before
//   least, most the smallest and the largest number the box takes; anything
//             outside is refused and the focus stays
//   while     the logical field (as bound) the box may be used only while it
//             is true, "!field" while it is false, "field=N" while the number
//             field holds N ("!field=N" while it does not), "never" never; its
//             value stays when that field changes
//   change    actions run when the user picks an option or clicks a check box
//   plain     1: a number that is a code or a symbol, shown without its
//             thousands apart (a variable symbol)
//   tip       a column head's fixed tool tip
//   accept    the only texts a box takes, ";"-separated, an empty one for
//             blank ("Z;D;"); anything else is refused and the focus stays
//   key       the box's key in the instruction table where it is not the
//             binding (a box of a second table keyed by its bare field name)
//   valid     the action run after the box's value is written on leaving; the
//             messages it returns are shown and the focus stays in the box
//   hint      a transient notice shown when the user enters the box
//   list      the name of a list box's drop-down list control
//   at        "caption": the box stands within its row's caption, after its
//             text (line 10's date, the name of line 62's free item), and the
//             box beside it takes the first column
//   date      "birth": a date box of a date of birth, whose two-digit year is
//             the latest not after the tax year (empty: 54..99 are 19xx,
//             00..53 20xx)
// Page table columns: caption, table (the page table's alias), first (the
// binding that gets the focus on entry), focus (or a control's name), fill
// (the action run on entry while the record is unlocked), off (1: the page's
// tab cannot be chosen), when ("TYP=2,3": the page can be chosen only while
// the page table's field holds one of the numbers; empty: always), order
// (the page's place in the sequence the page buttons follow, where that is
// not the order of the tabs; empty: its row), lock (the
// alias whose BLOKZ locks the page where that is not the page table: a page
// of a return's second table follows the return's lock), nav (the page's
// buttons: empty btnPredchozi and btnDalsi; "main" Mainbutton2 and
// Mainbutton1 in their place; "both" both pairs, btnDalsi disabled for good), sheets
// (the page shows one of several records of the year, the sheets, with the
// buttons that step through, add and delete them; the action named runs before
// a sheet is added and refuses it by a message; the other pages of a form with
// such a page show the year's first record, the header record, which also
// keeps the form's change lock), tab ("columns": Tab goes down each column
// of the page before the next; empty: along the rows).

#include "core/recordaccess.h"
#include "dbf/decimal.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace veld::core::taxform {

enum class BoxKind { Heading, Text, Check, Option, Combo, List, Edit };

struct FormBox {
    int page = 0;
    BoxKind kind = BoxKind::Text;
    bool besidePrevious = false;
    QString binding;
    QString caption;
    QString mask;
    int maxLength = 0;
    QStringList leave;
    QString enter;
    bool countdown = false;
    bool plain = false;
    QStringList choices;
    QString control;
    int column = 0;  // 0: after the box before
    std::optional<dbf::Decimal> least;
    std::optional<dbf::Decimal> most;
    QString enabledWhile;
    QStringList change;
    QString tip;
    QStringList accepted;  // empty: any text
    QString instructionKey;  // empty: the binding
    QString valid;
    QString hint;
    QString list;
    bool inCaption = false;
    bool birthDate = false;
};

// Whether a box with that `while` may be used while the record gives its field
// `set` (for "never" the answer is always false).
bool usableWhile(const QString& enabledWhile, bool set);
// The field a `while` names, without its "!" and its "=N"; empty for none or "never".
QString whileField(const QString& enabledWhile);
// Whether the record holds what the `while` asks for, its "!" left aside:
// the logical field set, or the number field holding N.
bool whileHolds(const QString& enabledWhile, const RecordAccess& record);

struct FormPage {
    QString caption;
    QString table;
    QString firstField;
    QString focusControl;
    QString fill;
    bool off = false;
    QString sheets;
    bool tabByColumns = false;
    QString whenField;
    std::vector<dbf::Decimal> whenValues;
    int order = 0;  // 0: the page's row
    QString lockTable;  // empty: the page table
    QString navigation; // empty, "main" or "both"
};

// The pages' indexes in the order the page buttons lead through them: by
// `order`, a page without one at its row's place.
std::vector<int> buttonSequence(const std::vector<FormPage>& pages);

// Throw Error(Syntax) naming the table and the line of a row they cannot read.
std::vector<FormBox> parseFormBoxes(const QString& tsv, const QString& tableName = QStringLiteral("pole"));
std::vector<FormPage> parseFormPages(const QString& tsv, const QString& tableName = QStringLiteral("stránky"));

// The text of an embedded data file; Error(NoSuchTable) when the program lacks it.
QString resourceText(const QString& path);

// Where each box stands on its page's grid: its row and column as the frame
// places it (captions in column 0). Headings without a column span the row.
// A row's number ("1" to "12", at most four characters) under a column head
// of the column before its box stands in that column, `caption`; any other
// caption runs from column 0 up to its box (`caption` 0). A box within its
// caption stands in column 0.
struct Place {
    int row = 0;
    int column = 0;
    int caption = 0;
};
std::vector<Place> placeBoxes(const std::vector<FormBox>& boxes);

}  // namespace veld::core::taxform
