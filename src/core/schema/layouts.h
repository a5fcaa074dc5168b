#pragma once
// The layouts of the thirteen form tables, read from the data file layouts.tsv
// built into the program. The schema program creates the tables from them; the
// forms, print layouts and filing files look up what a field means.

#include "dbf/field.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace veld::core::schema {

// What the layout says about a field beyond its type. Where one row of the
// layout describes several fields and names a page, line or attribute for
// each, each field carries its own; otherwise all of them carry the row's.
struct FieldNote {
    QStringList pages;       // form pages that show the field, e.g. "Strana 1a"
    QStringList lines;       // lines of the printed form, e.g. "01", "36a", "4.2"
    QStringList attributes;  // attributes of the filing file the field fills
    QString meaning;         // the layout's whole description of the row
};

struct TableLayout {
    QString name;                  // e.g. "17DAN"; also the file name without ".DBF"
    dbf::FieldList fields;         // in creation order; not null; defaults set
    std::vector<FieldNote> notes;  // parallel to fields

    // Without regard to case; -1 when missing.
    int fieldIndex(QStringView field) const;
    // The text cut to the width of a text (C) field; as it is for another field
    // or one the layout lacks.
    QString fitText(QStringView field, const QString& text) const;
};

// The thirteen tables in the order in which the schema program creates them.
const std::vector<TableLayout>& tableLayouts();

// Without regard to case; throws Error(NoSuchTable) for a name that is not a form table.
const TableLayout& tableLayout(QStringView name);

}  // namespace veld::core::schema
