#pragma once
// The field list of a user print layout (L_STRU): one row per field of the
// listed table except memo fields, in field order, each chosen as a column or
// not. Order numbers are never renumbered: unchoosing leaves a gap, and a
// field chosen again goes to the end.

#include "printlines.h"

#include "dbf/field.h"

#include <QString>
#include <vector>

namespace veld::core::userprint {

struct FieldChoice {
    QString name;  // S_NAZEV
    char type = 'C';
    int width = 0;
    int decimals = 0;
    bool chosen = false;  // S_VYBER "X"
    int order = 0;        // S_PORADI, 0 when not chosen
    QString title;        // S_NADPIS
    bool sum = false;     // S_SUM
};

// One stored row of a layout: what SESTAVY keeps of a field.
struct StoredChoice {
    QString field;
    bool chosen = false;
    int order = 0;
    QString title;
    bool sum = false;
};

class FieldChoices {
public:
    FieldChoices() = default;
    explicit FieldChoices(const dbf::FieldList& fields);

    const std::vector<FieldChoice>& rows() const { return m_rows; }
    FieldChoice& row(int i) { return m_rows.at(size_t(i)); }
    int size() const { return int(m_rows.size()); }

    // Every row unchosen, without order, title or sum.
    void clear();
    // The stored layout's marks for the fields it names; other rows keep theirs.
    void apply(const std::vector<StoredChoice>& stored);
    // L_MAXPOR: the highest order number plus 1.
    int nextOrder() const;
    // Enter on a row: chosen becomes unchosen; unchosen takes the next order
    // number (the caller's L_MAXPOR, which then grows) and its name as title.
    void toggle(int i, int& nextOrder);
    bool anyChosen() const;

    // The chosen rows as print columns, in ascending order number.
    std::vector<PrintColumn> columns() const;
    // Every row as SESTAVY stores it, in field order.
    std::vector<StoredChoice> stored() const;

private:
    std::vector<FieldChoice> m_rows;
};

}  // namespace veld::core::userprint
