#pragma once
// The PROPERTY memo of a database container row: a run of records, each
//   4 bytes  length of the record, itself included (little-endian)
//   2 bytes  kind, 1 in every record seen (little-endian)
//   1 byte   property id
//   n bytes  value: text ends with a 0 byte, numbers and flags are raw bytes.

#include "field.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace veld::dbf {

namespace dbcprop {
// Ids of the properties this engine reads or writes.
constexpr quint8 Path = 0x01;          // table: its file, relative to the container
constexpr quint8 Class = 0x02;         // table: 1 byte, 1
constexpr quint8 Comment = 0x07;       // any object: text
constexpr quint8 DefaultValue = 0x0B;  // field: the default's expression text
constexpr quint8 RelatedChild = 0x0D;  // relation: the child's tag
constexpr quint8 Unique = 0x11;        // index: 1 byte, 1 for a primary or candidate key
constexpr quint8 RelatedTable = 0x12;  // relation: the parent table
constexpr quint8 RelatedTag = 0x13;    // relation: the parent's tag
constexpr quint8 PrimaryKey = 0x14;    // table: the tag of its primary key
constexpr quint8 Version = 0x18;       // database: 4 bytes, 00 00 00 0A as written by its owner program
}  // namespace dbcprop

struct DbcProperty {
    quint8 id = 0;
    quint16 kind = 1;
    QByteArray value;
};

class DbcProperties {
public:
    DbcProperties() = default;
    // Throws Error(Damaged) naming `where` when a record's length runs past the memo.
    static DbcProperties decode(const QByteArray& memo, const QString& where);
    QByteArray encode() const;

    const std::vector<DbcProperty>& all() const { return m_props; }
    bool isEmpty() const { return m_props.empty(); }
    const DbcProperty* find(quint8 id) const;
    std::optional<QByteArray> bytes(quint8 id) const;
    // A text property without its closing 0 byte, in the container's code page.
    std::optional<QString> text(quint8 id, int codePage) const;

    // Replaces a property of the same id or adds it at the end.
    void set(quint8 id, const QByteArray& value);
    void setText(quint8 id, const QString& text, int codePage);  // adds the closing 0 byte
    void remove(quint8 id);

private:
    std::vector<DbcProperty> m_props;
};

// A field's default as its DefaultValue property holds it (an expression),
// and back. Only literals become values: numbers, quoted text, .T./.F. and
// {^yyyy-mm-dd} dates; any other expression gives null, left to the evaluator.
// defaultExpressionFor throws Error(TypeMismatch) for a value of another type
// than the field's.
QString defaultExpressionFor(const Value& value, const FieldDef& field);
Value defaultValueFromExpression(const QString& expression, const FieldDef& field);

}  // namespace veld::dbf
