#include "processstarter.h"

#include <QProcess>

namespace veld::ui::shell {

namespace {

class DetachedStarter : public ProcessStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder) override
    {
        return QProcess::startDetached(program, arguments, workingFolder);
    }
};

}  // namespace

ProcessStarter& ProcessStarter::standard()
{
    static DetachedStarter starter;
    return starter;
}

}  // namespace veld::ui::shell
