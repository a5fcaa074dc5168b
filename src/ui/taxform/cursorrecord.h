#pragma once
// The year's records as the line rules see them: a bare field name is a field
// of the page table, "alias.field" one of another open table of the form.

#ifndef Q_MOC_RUN
#include "core/dan/record.h"
#endif

namespace veld::dbf {
class TableSet;
}

namespace veld::ui {

class CursorRecord : public core::dan::Record {
public:
    CursorRecord(dbf::TableSet& tables, QString pageAlias);
    dbf::Value get(const QString& field) const override;
    void set(const QString& field, const dbf::Value& value) override;
    bool goLast(const QString& alias) override;

private:
    std::pair<QString, QString> split(const QString& field) const;
    dbf::TableSet& m_tables;
    QString m_pageAlias;
};

}  // namespace veld::ui
