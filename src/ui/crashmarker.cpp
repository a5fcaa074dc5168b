#include "crashmarker.h"

#include "msgbox.h"

#include "dbf/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace veld::ui {

namespace {

using dbf::SharedFile;

// Deletes the marker when no running instance holds it; a marker that cannot
// be had for writing for any other reason stays as if held.
bool removeLeftover(const QString& path)
{
    if (SharedFile::heldOpenElsewhere(path))
        return false;
    std::shared_ptr<SharedFile> probe;
    try {
        probe = SharedFile::open(path, SharedFile::Access::ReadWrite, true);
    } catch (const dbf::Error&) {
        return false;
    }
    // Deleted while still held, so that no other instance's probe finds it free.
    return QFile::remove(path);
}

QString uniqueName()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name;
    for (int i = 0; i < 8; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
    return name + QStringLiteral(".IND");
}

}  // namespace

CrashMarker::~CrashMarker() = default;

int CrashMarker::begin(const QString& dataFolder, const std::function<void()>& rebuildIndexes)
{
    const QDir folder(dataFolder);
    int removed = 0;
    const QStringList markers = folder.entryList({QStringLiteral("*.IND")}, QDir::Files);
    for (const QString& name : markers) {
        const QString path = folder.filePath(name);
        if (held() && QFileInfo(path) == QFileInfo(m_path))
            continue;
        if (removeLeftover(path))
            ++removed;
    }
    if (removed > 0) {
        MsgBoxOK(QString::fromUtf16(CrashMessage), QString::fromUtf16(CrashTitle));
        if (rebuildIndexes)
            rebuildIndexes();
    }

    if (held())
        return removed;
    // A marker that cannot be made leaves this instance without one, silently.
    for (int attempt = 0; attempt < 100 && !held(); ++attempt) {
        const QString path = folder.filePath(uniqueName());
        if (QFileInfo::exists(path))
            continue;
        try {
            m_file = SharedFile::create(path);
            m_path = path;
        } catch (const dbf::Error& e) {
            if (e.kind() != dbf::ErrorKind::ExclusiveRefused)  // not a name taken by a live marker
                break;
        }
    }
    return removed;
}

void CrashMarker::end()
{
    if (!held())
        return;
    // Deleted before the handle goes, so that no instance starting meanwhile
    // takes it for a leftover.
    QFile::remove(m_path);
    m_file.reset();
    m_path.clear();
}

CrashMarker& crashMarker()
{
    static CrashMarker marker;
    return marker;
}

void REINDEXA(const QString& step, const QString& dataFolder, const std::function<void()>& rebuildIndexes)
{
    if (step.startsWith(QStringLiteral("BEGIN")))
        crashMarker().begin(dataFolder, rebuildIndexes);
    else
        crashMarker().end();
}

}  // namespace veld::ui
