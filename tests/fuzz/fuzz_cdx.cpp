// Any bytes read as a compound index give its tags or a clean error.
#include "dbf/cdx.h"
#include "dbf/error.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.cdx"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        for (const veld::dbf::CdxTag& tag : veld::dbf::readCdxTags(path))
            (void)tag.name.size();
    } catch (const veld::dbf::Error&) {
    }
    return 0;
}
