#pragma once
// A record seen by field name: what the line rules and the filing-file writers
// read and write, whether it lives in a table or in memory.

#include "dbf/cursor.h"
#include "dbf/error.h"
#include "dbf/value.h"

#include <QHash>
#include <QString>

namespace veld::core {

class RecordAccess {
public:
    virtual ~RecordAccess() = default;
    // Field names without regard to case; Error(NoSuchField) for a name the record lacks.
    virtual dbf::Value get(QStringView field) const = 0;
    virtual void set(QStringView field, const dbf::Value& value) = 0;

    // The number a numeric field holds (0 when empty).
    dbf::Decimal number(QStringView field) const
    {
        const dbf::Value v = get(field);
        return v.type() == dbf::ValueType::Number ? v.number() : dbf::Decimal();
    }
    QString text(QStringView field) const
    {
        const dbf::Value v = get(field);
        return v.type() == dbf::ValueType::Text ? v.text() : QString();
    }
    bool flag(QStringView field) const
    {
        const dbf::Value v = get(field);
        return v.type() == dbf::ValueType::Logical && v.logical();
    }
};

// The current record of a cursor; each set goes to the table at once.
class CursorRecord : public RecordAccess {
public:
    explicit CursorRecord(dbf::Cursor& cursor) : m_cursor(cursor) {}
    dbf::Value get(QStringView field) const override { return m_cursor.value(field); }
    void set(QStringView field, const dbf::Value& value) override { m_cursor.setValue(field, value); }

private:
    dbf::Cursor& m_cursor;
};

// A record in memory. With a field list (a layout) unknown names are refused
// and unset fields read as their empty values; without one any name is taken
// and an unset one reads as null.
class MemoryRecord : public RecordAccess {
public:
    MemoryRecord() = default;
    explicit MemoryRecord(const dbf::FieldList& fields)
    {
        for (const dbf::FieldDef& f : fields)
            m_values.insert(f.name.toUpper(), emptyOf(f));
        m_closed = true;
    }
    dbf::Value get(QStringView field) const override
    {
        const auto it = m_values.constFind(field.toString().toUpper());
        if (it != m_values.constEnd())
            return *it;
        if (m_closed)
            throw dbf::Error(dbf::ErrorKind::NoSuchField, QStringLiteral("Záznam nemá pole %1.").arg(field));
        return {};
    }
    void set(QStringView field, const dbf::Value& value) override
    {
        const QString key = field.toString().toUpper();
        if (m_closed && !m_values.contains(key))
            throw dbf::Error(dbf::ErrorKind::NoSuchField, QStringLiteral("Záznam nemá pole %1.").arg(field));
        m_values.insert(key, value);
    }

private:
    static dbf::Value emptyOf(const dbf::FieldDef& f)
    {
        switch (f.type) {
        case 'N': case 'F': case 'I': case 'B': case 'Y': return dbf::Value(dbf::Decimal());
        case 'D': return dbf::Value(QDate());
        case 'L': return dbf::Value(false);
        case 'C': return dbf::Value(QString(f.width, QLatin1Char(' ')));
        default: return dbf::Value(QString());
        }
    }
    QHash<QString, dbf::Value> m_values;
    bool m_closed = false;
};

}  // namespace veld::core
