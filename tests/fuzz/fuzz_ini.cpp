// Any bytes as a settings file: reading never fails, a write followed by a
// read gives back what was written without disturbing other sections, and a
// delete removes just the line written.

#include "core/profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace veld::core;

namespace {

const QString& iniPath()
{
    static const QString path = QDir::temp().filePath(
        QStringLiteral("veld_fuzz_ini_%1.ini").arg(QCoreApplication::applicationPid()));
    return path;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString& path = iniPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QString section = QStringLiteral("WindowPositions");
    const QString other = QStringLiteral("Defaults");
    getPrivateProfileString(section, QStringLiteral("DAN"), QStringLiteral("x"), 255, path);
    readWindowPosition(path, QStringLiteral("danpu"));
    getPrivateProfileInt(other, QStringLiteral("ShowIntroForm"), 1, path);
    const QString before = getPrivateProfileString(other, QStringLiteral("ShowIntroForm"), QString(), 1000, path);

    check(writeWindowPosition(path, QStringLiteral("DAN"), {120, 45, 800, 600}));
    check(readWindowPosition(path, QStringLiteral("dan")) == WindowPosition{120, 45, 800, 600});
    check(getPrivateProfileString(other, QStringLiteral("ShowIntroForm"), QString(), 1000, path) == before);

    // deleting takes away that one line (a later duplicate of the key may remain)
    const qint64 written = QFileInfo(path).size();
    check(deleteProfileKey(section, QStringLiteral("Dan"), path));
    const qint64 removed = written - QFileInfo(path).size();
    check(removed >= 18 && removed <= 20);  // "DAN=120,45,800,600" and its line ending
    check(getPrivateProfileString(other, QStringLiteral("ShowIntroForm"), QString(), 1000, path) == before);
    QFile::remove(path);
    return 0;
}
