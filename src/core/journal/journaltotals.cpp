#include "core/journal/journaltotals.h"

#include "core/tablefields.h"

#include "dbf/error.h"
#include "dbf/pathcase.h"
#include "dbf/tableset.h"

#include <QDir>
#include <QHash>

namespace veld::core {

using dbf::Decimal;
using dbf::Value;

namespace {

void openReadOnly(dbf::TableSet& set, const QString& folder, const QString& name, const QString& order)
{
    const QString path = dbf::findFileNoCase(folder, name + ".DBF");
    if (path.isEmpty())
        throw dbf::Error(dbf::ErrorKind::NoSuchTable,
                         QStringLiteral("Tabulka %1 chybí ve složce %2.").arg(name + ".DBF", QDir::toNativeSeparators(folder)));
    dbf::OpenOptions options;
    options.mode = dbf::OpenMode::ReadOnly;
    set.use(path, name, options);
    if (!order.isEmpty())
        set.setOrder(name, order);
}

// The categories are whole numbers; a value between two of them is none of them.
bool isOneOf(const Decimal& c, int first, int last)
{
    for (int n = first; n <= last; ++n)
        if (c == Decimal(n))
            return true;
    return false;
}
bool isIncomeCategory(const Decimal& c) { return isOneOf(c, 1, 4); }
bool isExpenseCategory(const Decimal& c) { return isOneOf(c, 91, 96); }


}  // namespace

void openJournalTables(dbf::TableSet& set, const QString& dataFolder)
{
    openReadOnly(set, dataFolder, JournalCategoriesAlias, QStringLiteral("VYKAZ"));
    openReadOnly(set, dataFolder, JournalCodesAlias, QStringLiteral("KOD"));
    openReadOnly(set, dataFolder, JournalAlias, {});
}

std::optional<JournalTotals> journalTotals(dbf::TableSet& set, int year)
{
    dbf::Table& journal = set.cursor(QString::fromLatin1(JournalAlias)).table();
    dbf::Cursor& codes = set.cursor(QString::fromLatin1(JournalCodesAlias));
    dbf::Cursor& categories = set.cursor(QString::fromLatin1(JournalCategoriesAlias));
    const int fDatum = fieldOf(journal, "DATUM"), fTyp = fieldOf(journal, "TYP"), fKod = fieldOf(journal, "KOD"),
              fZapp = fieldOf(journal, "ZAPP"), fOdpv = fieldOf(journal, "ODPV");
    const bool showDeleted = set.tableSettings().showDeleted;

    // The category a code counts under, or nothing when JVYKAZ lacks it. A code
    // missing from JKODY is looked up with the empty category.
    QHash<QString, std::optional<Decimal>> categoryOfCode;
    auto categoryOf = [&](const Decimal& kod) -> std::optional<Decimal> {
        const QString key = QString::fromStdString(kod.normalized().toString());
        const auto known = categoryOfCode.constFind(key);
        if (known != categoryOfCode.constEnd())
            return *known;
        set.seek(Value(kod), QString::fromLatin1(JournalCodesAlias));
        const Decimal vykaz = numberOr0(codes.value(QStringLiteral("VYKAZ")));
        std::optional<Decimal> found;
        if (set.seek(Value(vykaz), QString::fromLatin1(JournalCategoriesAlias)))
            found = numberOr0(categories.value(QStringLiteral("VYKAZ")));
        categoryOfCode.insert(key, found);
        return found;
    };

    bool anyInYear = false;
    JournalTotals totals;
    const quint32 count = journal.recordCount();
    for (quint32 r = 1; r <= count; ++r) {
        if (!showDeleted && journal.isDeleted(r))
            continue;
        const Value datum = journal.value(r, fDatum);
        if (datum.type() != dbf::ValueType::Date || !datum.date().isValid() || datum.date().year() != year)
            continue;
        anyInYear = true;
        // Transfers move money between cash and bank; they are neither income nor expense.
        if (journal.value(r, fTyp).text().startsWith(QLatin1String("PP ")))
            continue;
        const Decimal kod = numberOr0(journal.value(r, fKod));
        const std::optional<Decimal> category = categoryOf(kod);
        if (!category)
            continue;
        if (isIncomeCategory(*category))
            totals.income += numberOr0(journal.value(r, fZapp));
        else if (isExpenseCategory(*category))
            totals.expenses += numberOr0(journal.value(r, fOdpv));
        // Rent and interest are income of other sections, whatever their category.
        if (kod == Decimal(77) || kod == Decimal(78))
            totals.income -= numberOr0(journal.value(r, fZapp));
    }
    if (!anyInYear)
        return std::nullopt;
    return totals;
}

}  // namespace veld::core
