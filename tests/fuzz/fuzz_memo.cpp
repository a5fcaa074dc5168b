// Any bytes as a memo file of each kind: reading blocks either gives a value or
// the engine's error.
#include "dbf/error.h"
#include "dbf/memo.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace veld::dbf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M.FPT"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    for (auto kind : {MemoFile::Kind::Fpt, MemoFile::Kind::Dbt3, MemoFile::Kind::Dbt4}) {
        try {
            auto memo = MemoFile::open(path, kind, SharedFile::Access::ReadOnly, false);
            for (quint32 block = 0; block < 16; ++block) {
                try {
                    quint32 type = 0;
                    (void)memo->read(block, &type);
                } catch (const Error&) {
                }
            }
        } catch (const Error&) {
        }
    }
    return 0;
}
