/*
 * Builds a list of vehicles sorted by plate and searches it for the text typed in a picker; a
 * separate function fills the office fields of a header record. The list comes either from records
 * in memory or from the DBF files, and both ways pass through entry and sortByPlate, so they cut
 * and order alike. nearestPlate relies on that order and must get the collation the register was
 * sorted with.
 */
#include "core/dansil/register.h"

#include "dbf/table.h"

#include <QDir>
#include <algorithm>

namespace veld::core::dansil {

namespace {

RegisterEntry entry(const RecordAccess& r, const char* textField)
{
    return {r.text(u"SPZ").left(10), r.text(QString::fromLatin1(textField)).left(30)};
}

void sortByPlate(VehicleRegister& reg, dbf::Collation collation)
{
    // The sort has to be stable: both builders append AUTO's entries before FAUTO's, and only a
    // stable sort keeps that order for equal plates.
    std::stable_sort(reg.begin(), reg.end(), [collation](const RegisterEntry& a, const RegisterEntry& b) {
        return dbf::sortKey(a.spz, collation) < dbf::sortKey(b.spz, collation);
    });
}

void readTable(const QString& path, const char* textField, VehicleRegister& reg)
{
    dbf::OpenOptions options;
    options.mode = dbf::OpenMode::ReadOnly;
    auto table = dbf::Table::open(path, options);
    const QString text = QString::fromLatin1(textField);
    for (quint32 recno = 1; recno <= table->recordCount(); ++recno) {
        if (table->isDeleted(recno))
            continue;
        // The two values are wrapped in a record so that entry applies the same cuts as for
        // records in memory.
        const MemoryRecord r{{QStringLiteral("SPZ"), table->value(recno, u"SPZ")}, {text, table->value(recno, text)}};
        reg.push_back(entry(r, textField));
    }
}

}  // namespace

VehicleRegister buildRegister(const std::vector<const RecordAccess*>& autos,
                              const std::vector<const RecordAccess*>& fautos, dbf::Collation collation)
{
    VehicleRegister reg;
    for (const RecordAccess* r : autos)
        reg.push_back(entry(*r, "TEXT"));
    for (const RecordAccess* r : fautos)
        reg.push_back(entry(*r, "NAZEV"));
    sortByPlate(reg, collation);
    return reg;
}

VehicleRegister readRegister(const QString& dataFolder, dbf::Collation collation,
                             const std::function<void(const dbf::Error&)>& failed)
{
    VehicleRegister reg;
    for (const auto& [name, textField] : {std::pair{"AUTO.DBF", "TEXT"}, std::pair{"FAUTO.DBF", "NAZEV"}}) {
        try {
            readTable(QDir(dataFolder).filePath(QString::fromLatin1(name)), textField, reg);
        } catch (const dbf::Error& e) {
            // Without a handler the first failure ends the whole read; with one, the loop goes on
            // to the next table.
            if (!failed)
                throw;
            failed(e);
        }
    }
    sortByPlate(reg, collation);
    return reg;
}

int nearestPlate(const VehicleRegister& reg, QStringView key, dbf::Collation collation)
{
    // For the plates 1A2 and 1B5, typing "1B" gives index 1, and so does "1A3", which has no plate
    // of its own; "2" lies beyond both and gives -1.
    const QByteArray wanted = dbf::prefixSortKey(key, collation);
    for (size_t i = 0; i < reg.size(); ++i)
        if (dbf::sortKey(reg[i].spz, collation) >= wanted)
            return int(i);
    return -1;
}

QString storedPlate(const RegisterEntry& entry) { return entry.spz.left(7); }

void openingFills(RecordAccess& header, const RecordAccess& memtable, bool locked)
{
    if (!locked) {
        const struct {
            const char* field;
            const char* source;
            int width;
        } offices[] = {{"D1a", "DP_C_UFO", 3}, {"D1", "DP_URAD", 20}, {"D1_UP", "UZ_PRAC", 20}, {"D1_UFO", "DP_C_PRUFO", 4}};
        // A blank source field is copied too and clears what the header held.
        for (const auto& o : offices)
            header.set(QString::fromLatin1(o.field),
                       dbf::Value(memtable.text(QString::fromLatin1(o.source)).left(o.width)));
    }
    if (header.text(u"ZAST_TYP").trimmed().isEmpty())
        header.set(u"ZAST_TYP", dbf::Value(QStringLiteral("fyzická")));
}

}  // namespace veld::core::dansil
