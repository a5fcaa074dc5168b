#pragma once
// Attachment no. 1 to the settlement of tax on employment income "danzam":
// the number of employees by place of work. An entry form: its opening fills
// the payer's DIČ, name and seat and the date, nothing else is computed.

#include "core/recordaccess.h"
#include "core/taxform/form.h"

#include <QDate>

namespace veld::core::danzam {

// The widths SYS keeps its name and street in; a text is joined at its full
// width, as stored.
struct FirmWidths {
    int name = 0;    // NAZEV
    int street = 0;  // ULICE
};

// At every unlocked opening: D1 := SYS.DICO; D2 := NAZEV at its width, a
// blank, NAZEV1; D3 := ULICE at its width, two blanks, PSC in five places,
// two blanks, MESTO; each whole or not at all (and said); D5 := today.
taxform::Messages fillOpening(RecordAccess& r, QDate today, FirmWidths widths);

const taxform::Form& form();

}  // namespace veld::core::danzam
