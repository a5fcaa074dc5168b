#pragma once
// The save flag table BEGTRANS, which programs sharing the data folder
// consult so that only one of them saves a table at a time: one row per
// table alias (ALIAS, or else the first text field) with TRFLG (a save is in
// progress) and TRERR (a save gave up waiting). Nothing of ours creates the
// table; a window's save looks at it only while the window's set holds it.

#include "ui/app_services.h"

#include <QString>
#include <QtGlobal>

namespace veld::dbf {
class TableSet;
class Table;
}

namespace veld::ui {

inline const QString SaveFlagAlias = QStringLiteral("BEGTRANS");
inline constexpr int SaveFlagWaitSeconds = 60;

// The pause between two looks at a flag another program holds; a service so
// that tests can let their clock run instead.
class SaveWait {
public:
    virtual ~SaveWait() = default;
    virtual void pause();
    static SaveWait& standard();
};

class SaveFlag {
public:
    SaveFlag(dbf::TableSet& set, const QString& alias);
    ~SaveFlag();  // a flag still held is given back
    SaveFlag(const SaveFlag&) = delete;
    SaveFlag& operator=(const SaveFlag&) = delete;

    // Waits up to a minute for the flag and takes it; without a row for the
    // alias there is nothing to wait for. False after the wait ran out (the
    // user has been told and TRERR is set).
    bool take();
    void release();

private:
    void write(const char* field, bool value);

    dbf::Table* m_table = nullptr;
    quint32 m_row = 0;
    bool m_held = false;
};

}  // namespace veld::ui
