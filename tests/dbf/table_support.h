#pragma once
// What the table tests share: values printed readably in failures and
// parameterized cases named by their labels.

#include "dbf/value.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace veld::dbf {
inline void PrintTo(const Value& v, std::ostream* os) { *os << int(v.type()) << ":" << v.toDisplayString().toStdString(); }
}  // namespace veld::dbf

// A label made fit for a test name.
inline std::string testName(std::string label)
{
    for (char& ch : label)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return label;
}

// Readable names for the cases of a parameterized test.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param)
{
    return testName(param.param.label);
}
