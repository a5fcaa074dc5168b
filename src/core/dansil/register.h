#pragma once
// The vehicle register of the plate pickers (XAUTO): one entry for each
// vehicle of AUTO and of FAUTO, kept in plate order while the form is open,
// and what the form fills when it opens.

#include "core/recordaccess.h"
#include "dbf/collation.h"
#include "dbf/error.h"

#include <QString>
#include <functional>
#include <vector>

namespace veld::core::dansil {

struct RegisterEntry {
    QString spz;   // C(10)
    QString text;  // C(30): TEXT of AUTO, NAZEV of FAUTO
    friend bool operator==(const RegisterEntry&, const RegisterEntry&) = default;
};
using VehicleRegister = std::vector<RegisterEntry>;

// The entries of AUTO (SPZ, TEXT) and FAUTO (SPZ, NAZEV), cut to the widths,
// in plate order; a plate in both tables is listed twice, AUTO's first.
VehicleRegister buildRegister(const std::vector<const RecordAccess*>& autos,
                              const std::vector<const RecordAccess*>& fautos,
                              dbf::Collation collation = dbf::Collation::Czech);
// The same from AUTO.DBF and FAUTO.DBF of the data folder, opened read only;
// deleted records left out. Error when a table is missing or damaged; with
// `failed`, a table that cannot be read is handed to it instead and the
// register holds the other's entries.
VehicleRegister readRegister(const QString& dataFolder, dbf::Collation collation = dbf::Collation::Czech,
                             const std::function<void(const dbf::Error&)>& failed = {});

// The entry a picker highlights for the text typed: the same plate, else the
// next higher one in plate order (a prefix finds the plates it begins);
// -1 beyond the last.
int nearestPlate(const VehicleRegister& reg, QStringView key, dbf::Collation collation = dbf::Collation::Czech);
// The plate as the plate field stores it: cut to its seven characters.
QString storedPlate(const RegisterEntry& entry);

// Opening the form: unless locked, the office fields from the first record of
// MEMTABLE (D1a DP_C_UFO, D1 DP_URAD, D1_UP UZ_PRAC, D1_UFO DP_C_PRUFO), over
// what was typed; and, locked or not, ZAST_TYP "fyzická" when blank.
void openingFills(RecordAccess& header, const RecordAccess& memtable, bool locked);

}  // namespace veld::core::dansil
