#pragma once
// Starting outside programs without waiting for them. The program and each
// argument go to the system separately; no shell ever reads a command line.

#include "ui/app_services.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace veld::ui::shell {

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // True when the program was started.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) = 0;
    static ProcessStarter& standard();
};

// Stand-in for tests: records each start and answers as told.
class RecordingProcessStarter : public ProcessStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) override
    {
        m_starts.append({program, arguments, workingFolder});
        return m_answer;
    }
    void answer(bool ok) { m_answer = ok; }
    const QList<Start>& starts() const { return m_starts; }

private:
    QList<Start> m_starts;
    bool m_answer = true;
};

}  // namespace veld::ui::shell
