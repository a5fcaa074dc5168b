#pragma once
// Fields and values of the tables the year's computations read, looked up
// with the error that names the file when the table lacks a field.

#include "dbf/error.h"
#include "dbf/table.h"
#include "dbf/value.h"

#include <QString>

namespace veld::core {

// The index of the field; Error(NoSuchField) naming the table's file when it has none.
inline int fieldOf(const dbf::Table& table, const char* name)
{
    const int i = table.fieldIndex(QString::fromLatin1(name));
    if (i < 0)
        throw dbf::Error(dbf::ErrorKind::NoSuchField,
                         QStringLiteral("Tabulka %1 nemá pole %2.").arg(table.path(), QString::fromLatin1(name)));
    return i;
}

// A numeric value's number; 0 for an empty or other value.
inline dbf::Decimal numberOr0(const dbf::Value& v)
{
    return v.type() == dbf::ValueType::Number ? v.number() : dbf::Decimal();
}

}  // namespace veld::core
