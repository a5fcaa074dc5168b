#include "core/journal/journaltotals.h"

#include "core/tablefields.h"

#include "dbf/error.h"
#include "dbf/pathcase.h"
#include "dbf/tableset.h"

#include <QDate>
#include <QDir>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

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

namespace {

// The entry's fields as the scan needs them, from the record's bytes where
// the field's layout allows it (a date, a text without a null flag), else
// through its value.
class JournalRecord {
public:
    explicit JournalRecord(dbf::Table& journal)
        : m_journal(journal), m_datum(fieldOf(journal, "DATUM")), m_typ(fieldOf(journal, "TYP")),
          m_kod(fieldOf(journal, "KOD")), m_zapp(fieldOf(journal, "ZAPP")), m_odpv(fieldOf(journal, "ODPV"))
    {
        const dbf::FieldDef& d = journal.field(m_datum);
        m_rawDate = d.type == 'D' && !d.nullable && d.width == 8;
        const dbf::FieldDef& t = journal.field(m_typ);
        m_rawType = t.type == 'C' && !t.nullable && t.width >= 3;
        m_dateOffset = d.offset;
        m_typeOffset = t.offset;
    }

    void at(quint32 recno) { m_recno = recno, m_rec = m_journal.recordData(recno); }
    bool deleted() const { return m_rec[0] == '*'; }

    // A date of eight digits is read from the bytes; anything else (the empty
    // date, damage) through the field, which reports damage as every read does.
    bool inYear(int year, const char* yearText) const
    {
        if (m_rawDate) {
            const char* p = m_rec + m_dateOffset;
            int parts[3] = {0, 0, 0};
            const int widths[3] = {4, 2, 2};
            bool digits = true;
            for (int i = 0, at = 0; i < 3; ++i)
                for (int k = 0; k < widths[i]; ++k, ++at) {
                    digits = digits && p[at] >= '0' && p[at] <= '9';
                    parts[i] = parts[i] * 10 + (p[at] - '0');
                }
            if (digits && QDate::isValid(parts[0], parts[1], parts[2]))
                return std::memcmp(p, yearText, 4) == 0;
        }
        const Value v = m_journal.value(m_recno, m_datum);
        return v.type() == dbf::ValueType::Date && v.date().isValid() && v.date().year() == year;
    }

    bool transfer() const
    {
        if (m_rawType)
            return std::memcmp(m_rec + m_typeOffset, "PP ", 3) == 0;
        return m_journal.value(m_recno, m_typ).text().startsWith(QLatin1String("PP "));
    }

    Decimal kod() const { return number(m_kod); }
    Decimal zapp() const { return number(m_zapp); }
    Decimal odpv() const { return number(m_odpv); }

private:
    Decimal number(int field) const
    {
        // A field that is not a number reads as 0, as its value would.
        if (const std::optional<Decimal> n = m_journal.numberFrom(m_rec, field))
            return *n;
        return Decimal();
    }

    dbf::Table& m_journal;
    int m_datum, m_typ, m_kod, m_zapp, m_odpv;
    bool m_rawDate = false, m_rawType = false;
    int m_dateOffset = 0, m_typeOffset = 0;
    quint32 m_recno = 0;
    const char* m_rec = nullptr;
};

}  // namespace

std::optional<JournalTotals> journalTotals(dbf::TableSet& set, int year)
{
    dbf::Table& journal = set.cursor(QString::fromLatin1(JournalAlias)).table();
    dbf::Cursor& codes = set.cursor(QString::fromLatin1(JournalCodesAlias));
    dbf::Cursor& categories = set.cursor(QString::fromLatin1(JournalCategoriesAlias));
    JournalRecord entry(journal);
    const bool showDeleted = set.tableSettings().showDeleted;

    // The category a code counts under, or nothing when JVYKAZ lacks it. A code
    // missing from JKODY is looked up with the empty category. Whole codes
    // below 1000 (the field is N(3)) are remembered by number, others by value.
    using Category = std::optional<Decimal>;
    std::vector<std::optional<Category>> byWholeCode(1000);
    std::map<Decimal, Category> byCode;
    auto lookUp = [&](const Decimal& kod) -> Category {
        set.seek(Value(kod), QString::fromLatin1(JournalCodesAlias));
        const Decimal vykaz = numberOr0(codes.value(QStringLiteral("VYKAZ")));
        if (set.seek(Value(vykaz), QString::fromLatin1(JournalCategoriesAlias)))
            return numberOr0(categories.value(QStringLiteral("VYKAZ")));
        return std::nullopt;
    };
    auto categoryOf = [&](const Decimal& kod) -> const Category& {
        if (kod.scale() == 0 && kod.units() >= 0 && kod.units() < 1000) {
            std::optional<Category>& known = byWholeCode[size_t(kod.units())];
            if (!known)
                known = lookUp(kod);
            return *known;
        }
        const auto it = byCode.find(kod);
        if (it != byCode.end())
            return it->second;
        return byCode.emplace(kod, lookUp(kod)).first->second;
    };

    char yearText[16];
    std::snprintf(yearText, sizeof yearText, "%04d", year);
    const Decimal rent(77), interest(78);
    bool anyInYear = false;
    JournalTotals totals;
    const quint32 count = journal.recordCount();
    for (quint32 r = 1; r <= count; ++r) {
        entry.at(r);
        if (!showDeleted && entry.deleted())
            continue;
        if (!entry.inYear(year, yearText))
            continue;
        anyInYear = true;
        // Transfers move money between cash and bank; they are neither income nor expense.
        if (entry.transfer())
            continue;
        const Decimal kod = entry.kod();
        const Category& category = categoryOf(kod);
        if (!category)
            continue;
        if (isIncomeCategory(*category))
            totals.income += entry.zapp();
        else if (isExpenseCategory(*category))
            totals.expenses += entry.odpv();
        // Rent and interest are income of other sections, whatever their category.
        if (kod == rent || kod == interest)
            totals.income -= entry.zapp();
    }
    if (!anyInYear)
        return std::nullopt;
    return totals;
}

}  // namespace veld::core
