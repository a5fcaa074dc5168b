#pragma once
// The frame hands the line rules its own view of the page table's record; the
// attachments' rules read a core::RecordAccess, so this passes one to the other.

#ifndef Q_MOC_RUN
#include "core/dan/record.h"
#include "core/recordaccess.h"
#endif

namespace veld::ui::forms {

class RecordView : public core::RecordAccess {
public:
    explicit RecordView(core::dan::Record& record) : m_record(record) {}
    dbf::Value get(QStringView field) const override { return m_record.get(field.toString()); }
    void set(QStringView field, const dbf::Value& value) override { m_record.set(field.toString(), value); }

private:
    core::dan::Record& m_record;
};

// A leave action no line method answers to.
[[noreturn]] inline void unknownLine(const QString& action)
{
    throw dbf::Error(dbf::ErrorKind::UnknownName, QStringLiteral("Neznámá metoda řádku „%1“.").arg(action));
}

}  // namespace veld::ui::forms
