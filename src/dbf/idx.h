#pragma once
// Standalone index files (.IDX) in the uncompressed FoxPro layout: a 512-byte
// header with the key and FOR expressions, then 512-byte nodes of key and
// pointer pairs (pointers high byte first), leaves linked left and right.
// We write one from an order we built and read back only its definition: the
// keys in the file are the field's text in the table's code page (numbers and
// dates in the layout's eight-byte form), in the order of our collation.

#include "order.h"
#include "value.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace veld::dbf {

struct FieldDef;

struct IdxEntry {
    QByteArray key;  // keyLength bytes
    quint32 recno = 0;
};

// The key bytes of one value of the field for an index on that field alone.
QByteArray idxKey(const FieldDef& field, const Value& value, int codePage);
// The bytes one key takes for the field.
int idxKeyLength(const FieldDef& field);

// Writes (replacing) the file with the entries in their given sequence.
// Throws Error(Io) when the file cannot be written.
void writeIdx(const QString& path, const OrderDefinition& definition, int keyLength,
              const std::vector<IdxEntry>& entries);

// The definition an index file holds, named after the file. Throws Error(Io)
// when it cannot be read and Error(Damaged) when it is no sound index file.
OrderDefinition readIdxDefinition(const QString& path);

// The entries of an index file in its leaf order (for checks and tools).
std::vector<IdxEntry> readIdxEntries(const QString& path);

}  // namespace veld::dbf

namespace veld::dbf {

class TableSet;

// Sorts the alias by the field into the index file at path (replacing it):
// the order, named after the file, becomes the alias's order and the file
// holds its keys. The pointer stays on its record.
OrderDefinition sortIntoIdx(TableSet& set, QStringView alias, const QString& field, const QString& path);

// Makes the order that an index file defines the alias's order.
OrderDefinition useIdx(TableSet& set, QStringView alias, const QString& path);

}  // namespace veld::dbf
