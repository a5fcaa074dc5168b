#pragma once
// Attachment no. 1, table D: cash, bank accounts, receivables and liabilities
// at the start and the end of the tax year, from the bookkeeping journal
// DENIK, the bank accounts BUC and the documents ZAVAZT/ZAVAZU and
// POHLEDT/POHLEDU with their payments.

#include "core/recordaccess.h"
#include "dbf/decimal.h"

#include <QDate>
#include <QString>
#include <vector>

namespace veld::dbf {
class TableSet;
}

namespace veld::core::dpril1 {

// One bank account as the computation keeps it.
struct BankRow {
    dbf::Decimal poradi;
    QString ucet;
    dbf::Decimal zalozeni;
    dbf::Decimal prijem2;  // the opening balance plus the receipts up to the closing date
    dbf::Decimal vydej2;   // the payments up to the closing date
};

// The movements from 1 January of the year to a closing date, both included.
struct BalanceMovements {
    dbf::Decimal cashReceipts, cashPayments;
    dbf::Decimal valuablesAdded, valuablesRemoved;
    dbf::Decimal receivablesIssued, receivablesPaid;
    dbf::Decimal liabilitiesIncurred, liabilitiesPaid;
    std::vector<BankRow> banks;  // in BUC's order UCET

    dbf::Decimal cash() const { return cashReceipts - cashPayments + (valuablesAdded - valuablesRemoved); }
    dbf::Decimal bank() const;
    dbf::Decimal receivables() const { return receivablesIssued - receivablesPaid; }
    dbf::Decimal liabilities() const { return liabilitiesIncurred - liabilitiesPaid; }
};

// Opens DENIK, BUC (order UCET), ZAVAZT, ZAVAZU, POHLEDT and POHLEDU (order
// DOKLAD) of the data folder read only under their own names; a table already
// open in the set is left as it is.
void openBalanceTables(dbf::TableSet& set, const QString& dataFolder);

// One computation for the closing date. Reads the tables under their own
// names; moves the pointers of BUC only.
BalanceMovements balancesAsOf(dbf::TableSet& set, int year, QDate closing);

// The page fill: D_31, D_41, D_71, D_81 as of 1 January and D_32, D_42, D_72,
// D_82 as of 31 December, in whole crowns. Nothing when the record is locked
// (BLOKZ) or the program was started by the accounting application; false then.
bool fillBalances(dbf::TableSet& set, int year, RecordAccess& pril1, bool startedByRovak);

}  // namespace veld::core::dpril1
