#pragma once
// Two settings records hold the same named settings (the nine unnamed bytes never reach a button).

#include <gtest/gtest.h>

#include "controller/ParameterTable.h"

namespace ostrel::cli::testing {

inline void ExpectSameSettings(const TDeviceSettings& a, const TDeviceSettings& b) {
    for (const TParamRow& row : ParamTable) {
        if (row.Kind == pkString)
            EXPECT_EQ(a.text(row), b.text(row)) << row.Name;
        else
            EXPECT_EQ(a.number(row), b.number(row)) << row.Name;
    }
}

}  // namespace ostrel::cli::testing
