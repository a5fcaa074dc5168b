#pragma once
// The modes of the multi-purpose list list_vyber: what each shows above and
// below its grid, which columns it opens for editing, which are tick columns,
// which are green, and the headers. One row per mode; the form reads it.
// Column numbers count from 1 and are field numbers of the list's table.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace veld::core::lists {

// The extra controls and actions a mode brings, as flags.
enum Extra : unsigned {
    NoExtra = 0,
    DalsiPrijemka = 1u << 0,   // "Výběr další příjemky"
    DosaditDatum = 1u << 1,    // date box "Přednastavené datum" and "Dosadit datum"
    PoznamkaObjednavky = 1u << 2,  // read-only memo box OBJT.POZNAMKA
    OwnPrint = 1u << 3,        // the print of R_FYZKREDIT
    OznacitVse = 1u << 4,      // "Označit vše" and "Odznačit vše"
    HledatVyrPrikaz = 1u << 5, // "Hledat výrobní příkaz", pubVyr_Prik
    StaryFormat = 1u << 6,     // check box "Starý formát odesílacího listu"
    Stitek = 1u << 7,          // "Štítek s adresou odběratele" and "Počet štítků"
    PrintDisabled = 1u << 8,   // the print button disabled
    DalsiDic = 1u << 9,        // "Další informace o DIČ"
    NoCloseQuestion = 1u << 10,
};

// Stands for the price column of PRIJEM_VYDEJ, which depends on the firm.
inline constexpr int PriceColumn = -1;

struct ListMode {
    QString name;
    std::optional<QString> firstLabel;  // nullopt: the default text
    bool firstHidden = false;
    bool secondHidden = false;
    bool frameHidden = false;
    bool firstLabelWraps = false;
    std::vector<int> editable;  // besides the tick columns
    bool green = true;          // the editable columns; tick columns are always green
    std::vector<int> ticks;
    int boldColumn = 0;
    std::vector<std::pair<int, QString>> headers;  // columns not named keep their field names
    std::vector<int> leadingOrder;                  // columns moved to the front, in this order
    unsigned extras = NoExtra;

    bool has(Extra e) const { return (extras & e) != 0; }
};

inline const QString DefaultFirstLabel = QStringLiteral("Do kolonky Množství zapište vydané množství.");
inline const QString SecondLabel = QStringLiteral("Zeleně označené sloupce je možno editovat.");

// The mode of exactly that name; the plain list for any other name.
const ListMode& listMode(const QString& name);
const std::vector<ListMode>& listModes();
bool isPlainList(const ListMode& mode);

// The firm name of SYS.FIRMA is KEPA: its first ten characters are KEPA and six blanks.
bool isKepa(const QString& firma);
// The price column of PRIJEM_VYDEJ: 5 for KEPA, else 7.
int priceColumn(bool kepa);
// A column number of the table, the price column resolved.
int resolveColumn(int column, bool kepa);

// The fields in the order the grid shows them (numbers from 1): the mode's
// leading columns first, then the others in field order.
std::vector<int> columnOrder(const ListMode& mode, int fieldCount, bool kepa);

struct ColumnLook {
    bool editable = false;
    bool tick = false;
    bool green = false;
    bool bold = false;
    QString header;  // empty: the field's name
};
ColumnLook columnLook(const ListMode& mode, int column, bool kepa);

}  // namespace veld::core::lists
