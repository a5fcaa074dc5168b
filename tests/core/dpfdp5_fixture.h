#pragma once
// The three year records of the personal return in memory, laid out as the
// schema lays out their tables, and a way to read back what the file says.

#include "core/dpfdp5/dpfdp5.h"
#include "core/recordaccess.h"
#include "core/schema/layouts.h"
#include "dbf/codepage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace veld::fixture {

struct ReturnRecords {
    core::MemoryRecord dan{core::schema::tableLayout(u"17DAN").fields};
    core::MemoryRecord pril1{core::schema::tableLayout(u"17D_PRIL1").fields};
    core::MemoryRecord pril2{core::schema::tableLayout(u"17D_PRIL2").fields};

    ReturnRecords()
    {
        dan.set(u"ROK", 2017);
        pril1.set(u"ROK", 2017);
        pril2.set(u"ROK", 2017);
        dan.set(u"D3a", QStringLiteral("řádné   "));
    }
    core::dpfdp5::Sources sources() const { return {dan, pril1, pril2}; }
    QByteArray bytes() const { return core::dpfdp5::fileBytes(sources()); }
};

// The raw (still escaped) value of the attribute in the first line of the
// record; a null string when the record or the attribute is missing.
inline QString attributeOf(const QByteArray& file, const QString& record, const QString& attribute)
{
    const QString text = dbf::decode(file, 1250);
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (!line.startsWith('<' + record + ' '))
            continue;
        const QRegularExpression re(' ' + QRegularExpression::escape(attribute) + QStringLiteral("=\"([^\"]*)\""));
        const auto m = re.match(line);
        return m.hasMatch() ? m.captured(1) : QString();
    }
    return {};
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace veld::fixture
