#pragma once
// A test run on each device is named after its device ("pad-retina" as pad_retina) rather than
// numbered: a filter then names the devices it leaves out (the sanitizer build keeps the screen
// checks to the phone), and a device added to the list renames none of the others.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace boutique::test {

inline std::string deviceTestName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

}  // namespace boutique::test
