#pragma once
// The annual rates of the road tax: SILOSOB (passenger cars by engine volume)
// and SILNAKL (other vehicles by axles and weight), tables of the report
// folder read in their stored order; a row's range includes both bounds and
// the first row that matches gives the rate.

#include "dbf/decimal.h"

#include <QString>
#include <optional>
#include <vector>

namespace veld::core::dansil {

inline constexpr char EngineRatesTable[] = "SILOSOB";
inline constexpr char AxleRatesTable[] = "SILNAKL";

struct EngineRate {
    dbf::Decimal min;  // MIN, ccm
    dbf::Decimal max;  // MAX
    dbf::Decimal rate; // DAN
};

struct AxleRate {
    dbf::Decimal axles;  // NAPRAVA
    dbf::Decimal min;    // MIN_T, tonnes
    dbf::Decimal max;    // MAX_T
    dbf::Decimal rate;   // CASTKA
};

struct RateTables {
    std::vector<EngineRate> engine;
    std::vector<AxleRate> axle;
};

// Reads SILOSOB.DBF and SILNAKL.DBF of the folder (read only). Error when a
// table is missing, damaged or lacks a field named above.
RateTables readRateTables(const QString& folder);

// The rate of the first row whose range holds the value; nullopt when none.
std::optional<dbf::Decimal> rateByEngineVolume(const RateTables& rates, const dbf::Decimal& ccm);
std::optional<dbf::Decimal> rateByAxlesAndWeight(const RateTables& rates, const dbf::Decimal& axles,
                                                 const dbf::Decimal& tonnes);

}  // namespace veld::core::dansil
