#pragma once
// The filer record group of the employer's settlements' filing files: the
// person entitled to sign, the compiler, the kind of filer, the short
// business name and the representative, all from the first record of the
// firm's filing settings MEMTABLE.

#include "core/recordaccess.h"

#include <QString>

namespace veld::core::filing {

// The value of one of the attributes opr_jmeno, opr_postaveni, opr_prijmeni,
// sest_jmeno, sest_prijmeni, sest_telef, typ_ds, zkrobchjm, zast_dat_nar,
// zast_ev_cislo, zast_jmeno, zast_prijmeni, zast_typ and zast_kod, read from
// `memtable` (its field names as MEMTABLE has them). Error(UnknownName) for
// another attribute.
QString settlementFilerValue(const RecordAccess& memtable, QStringView attribute);

}  // namespace veld::core::filing
