#pragma once
// The library procedures' context over a folder of tables of its own.

#include "core/services/procedures.h"
#include "core/services/prompts.h"
#include "dbf/tableset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace veld::core::test {

class LibraryFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    dbf::TableSet set;
    RecordingPrompts prompts;
    LibraryContext context{set, prompts, QString(), QString()};

    void SetUp() override { context.programFolder = dir.path(); }
};

}  // namespace veld::core::test
