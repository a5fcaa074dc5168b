/*
 * Loads the two rate tables into plain vectors and answers rate lookups from those vectors alone.
 * readRateTables opens each DBF, resolves the field names to indexes once and copies the records
 * not marked deleted, so a later change on disk shows only after another read. The lookups walk a
 * vector from the front and stop at the first match, which makes the stored record order part of
 * the result.
 */
#include "core/dansil/rates.h"

#include "dbf/error.h"
#include "dbf/table.h"

#include <QDir>

#include <array>

namespace veld::core::dansil {

using dbf::Decimal;

namespace {

std::unique_ptr<dbf::Table> openRates(const QString& folder, const char* name)
{
    dbf::OpenOptions options;
    options.mode = dbf::OpenMode::ReadOnly;
    return dbf::Table::open(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".DBF")), options);
}

int fieldOf(const dbf::Table& table, const char* name)
{
    const int i = table.fieldIndex(QString::fromLatin1(name));
    if (i < 0)
        throw dbf::Error(dbf::ErrorKind::NoSuchField,
                         QStringLiteral("Tabulka %1 nemá pole %2.").arg(table.path(), QString::fromLatin1(name)));
    return i;
}

// A value of another type than Number does not stop the read; it counts as a default Decimal.
Decimal numberAt(dbf::Table& table, quint32 recno, int field)
{
    const dbf::Value v = table.value(recno, field);
    return v.type() == dbf::ValueType::Number ? v.number() : Decimal();
}

// Each row holds its values in the order of `names`, so the caller's r[0], r[1] and so on depend
// on its own list. A missing field throws before any record is read.
template <size_t N>
std::vector<std::array<Decimal, N>> rows(dbf::Table& table, const std::array<const char*, N>& names)
{
    std::array<int, N> fields{};
    for (size_t i = 0; i < N; ++i)
        fields[i] = fieldOf(table, names[i]);
    std::vector<std::array<Decimal, N>> out;
    // Record numbers start at 1, so the last one equals recordCount().
    for (quint32 recno = 1; recno <= table.recordCount(); ++recno) {
        if (table.isDeleted(recno))
            continue;
        std::array<Decimal, N> row;
        for (size_t i = 0; i < N; ++i)
            row[i] = numberAt(table, recno, fields[i]);
        out.push_back(row);
    }
    return out;
}

bool within(const Decimal& v, const Decimal& min, const Decimal& max) { return min <= v && v <= max; }

}  // namespace

RateTables readRateTables(const QString& folder)
{
    RateTables rates;
    auto engine = openRates(folder, EngineRatesTable);
    for (const auto& r : rows<3>(*engine, {"MIN", "MAX", "DAN"}))
        rates.engine.push_back({r[0], r[1], r[2]});
    auto axle = openRates(folder, AxleRatesTable);
    for (const auto& r : rows<4>(*axle, {"NAPRAVA", "MIN_T", "MAX_T", "CASTKA"}))
        rates.axle.push_back({r[0], r[1], r[2], r[3]});
    return rates;
}

std::optional<Decimal> rateByEngineVolume(const RateTables& rates, const Decimal& ccm)
{
    // With rows 0 to 1000 and 1000 to 1500, the value 1000 takes the first row's rate; a value in
    // a gap between rows finds none.
    for (const EngineRate& r : rates.engine)
        if (within(ccm, r.min, r.max))
            return r.rate;
    return std::nullopt;
}

std::optional<Decimal> rateByAxlesAndWeight(const RateTables& rates, const Decimal& axles, const Decimal& tonnes)
{
    // The axle count must be equal, so a count without rows of its own gives nullopt whatever the
    // weight.
    for (const AxleRate& r : rates.axle)
        if (r.axles == axles && within(tonnes, r.min, r.max))
            return r.rate;
    return std::nullopt;
}

}  // namespace veld::core::dansil
