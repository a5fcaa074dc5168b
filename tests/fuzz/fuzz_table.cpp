// Any bytes as a table file (and, after a marker, as its memo file): opening
// and reading every record either works or gives the engine's error.
#include "dbf/error.h"
#include "dbf/table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>

using namespace veld::dbf;

namespace {

void writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("T.DBF"));
    // "MEMO" splits the input into table bytes and memo bytes.
    const uint8_t* split = static_cast<const uint8_t*>(memmem(data, size, "MEMO", 4));
    size_t tableSize = split ? static_cast<size_t>(split - data) : size;
    writeFile(table, data, tableSize);
    QFile::remove(dir.filePath(QStringLiteral("T.FPT")));
    QFile::remove(dir.filePath(QStringLiteral("T.DBT")));
    if (split) {
        const size_t memoSize = size - tableSize - 4;
        writeFile(dir.filePath(QStringLiteral("T.FPT")), split + 4, memoSize);
        writeFile(dir.filePath(QStringLiteral("T.DBT")), split + 4, memoSize);
    }
    try {
        OpenOptions options;
        options.mode = OpenMode::ReadOnly;
        options.askCodePage = [](const QString&) { return std::optional<int>(1250); };
        auto t = Table::open(table, options);
        const quint32 n = std::min<quint32>(t->recordCount(), 2000);
        for (quint32 r = 1; r <= n; ++r) {
            (void)t->isDeleted(r);
            for (int f = 0; f < t->fieldCount(); ++f) {
                try {
                    (void)t->value(r, f).toDisplayString();
                } catch (const Error&) {
                }
            }
        }
    } catch (const Error&) {
    }
    return 0;
}
