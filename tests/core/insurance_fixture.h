#pragma once
// The year records of the two insurance overviews in memory, laid out as the
// schema lays out their tables, and a table form for hand-worked line cases.

#include "core/recordaccess.h"
#include "core/schema/layouts.h"
#include "golden_fixture.h"

#include <QHash>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace veld::fixture {

using Fields = std::vector<std::pair<const char*, dbf::Value>>;

// The record the form inserts for 2017 (17DANSOC also has RADOPR and TYPBUD
// 1 by default), with the given fields set.
inline core::MemoryRecord yearRecord(QStringView table, const Fields& values = {})
{
    core::MemoryRecord r(core::schema::tableLayout(table).fields);
    r.set(u"ROK", 2017);
    r.set(u"TYP", 1);
    if (table == u"17DANSOC") {
        r.set(u"RADOPR", 1);
        r.set(u"TYPBUD", 1);
    }
    for (const auto& [f, v] : values)
        r.set(QString::fromLatin1(f), v);
    return r;
}

// A field among both the inputs and the results with the same value is one
// the method must leave alone.
struct LineCase {
    const char* name;
    const char* method;
    Fields inputs;
    std::vector<std::pair<const char*, long long>> expected;
};

using LineMethod = void (*)(core::RecordAccess&);

inline void expectLines(QStringView table, const QHash<QString, LineMethod>& methods, const LineCase& c)
{
    core::MemoryRecord r = yearRecord(table, c.inputs);
    const LineMethod method = methods.value(QString::fromLatin1(c.method).toLower());
    ASSERT_NE(method, nullptr) << c.method;
    method(r);
    for (const auto& [f, v] : c.expected)
        EXPECT_EQ(r.number(QString::fromLatin1(f)), dbf::Decimal(v)) << c.name << ": " << f;
}

// No method writes anything into a locked record.
inline void expectNothingWrittenLocked(QStringView table, const QHash<QString, LineMethod>& methods, Fields inputs)
{
    inputs.emplace_back("BLOKZ", true);
    for (auto it = methods.cbegin(); it != methods.cend(); ++it) {
        core::MemoryRecord r = yearRecord(table, inputs);
        const int before = r.writes();
        it.value()(r);
        EXPECT_EQ(r.writes(), before) << it.key().toStdString();
    }
}

}  // namespace veld::fixture
