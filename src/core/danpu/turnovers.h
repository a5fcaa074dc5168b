#pragma once
// Line 10 of the legal-person return from the accounting application's
// account turnovers: OBRATY of the tax year joined to UCTY by UCET. Read only
// when that application started the program.

#include "dbf/decimal.h"

namespace veld::dbf {
class TableSet;
}

namespace veld::core::danpu {

// Aliases the computation reads; the form opens them under these names.
inline constexpr char TurnoversAlias[] = "OBRATY";
inline constexpr char AccountsAlias[] = "UCTY";

// (revenue credits - revenue debits) - (cost debits - cost credits) of the
// year: the kind DRUH 6 is revenue, 7 cost; accounts 591 to 596 (income tax) and accounts
// UCTY does not list take no part. A year without turnovers gives 0. Throws
// (a table not open, a field missing, a damaged file) before it has a result,
// so a caller that stores only what it returns never stores a part.
// The pointers of both tables are left where they were.
dbf::Decimal profitFromTurnovers(dbf::TableSet& set, int year);

}  // namespace veld::core::danpu
