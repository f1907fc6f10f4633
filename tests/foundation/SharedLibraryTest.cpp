/*
 * Checks SharedLibrary, which opens a shared library by name and binds its functions with bind().
 * Each bind sets the given function pointer or leaves it null; usable() is false once anything is
 * missing, and error() names the first thing missing. zlib serves as an installed library with a
 * known function that takes no arguments.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/SharedLibrary.h"

namespace boutique {
namespace {

using VersionFunction = const char* (*)();

TEST(SharedLibraryTest, AnInstalledLibraryGivesFunctionsThatWork) {
    // zlib is on every machine the game runs on; its version function takes nothing.
    SharedLibrary zlib("libz.so.1");
    VersionFunction version = nullptr;
    // bind fills version through the reference it is given.
    zlib.bind(version, "zlibVersion");
    ASSERT_TRUE(zlib.usable()) << zlib.error();
    ASSERT_NE(version, nullptr);
    // Only the major version is checked, so any 1.x zlib passes.
    EXPECT_EQ(std::string(version()).substr(0, 2), "1.");
}

TEST(SharedLibraryTest, WhatIsMissingMakesTheLibraryUnusableAndSaysWhat) {
    struct Case {
        const char* name;
        const char* library;
        const char* function;
        const char* named;  // what the error must mention
    };
    const Case cases[] = {
        {"a library that is not installed", "libboutique-nowhere.so.7", "zlibVersion",
         "libboutique-nowhere.so.7"},
        {"a function the library lacks", "libz.so.1", "boutiqueNoSuchFunction",
         "boutiqueNoSuchFunction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SharedLibrary library(c.library);
        VersionFunction function = nullptr;
        library.bind(function, c.function);
        EXPECT_FALSE(library.usable());
        // A failed bind leaves the pointer null, so a caller can test it before calling.
        EXPECT_EQ(function, nullptr);
        EXPECT_NE(library.error().find(c.named), std::string::npos) << library.error();
    }
}

TEST(SharedLibraryTest, TheFirstMissingFunctionIsTheOneReported) {
    SharedLibrary zlib("libz.so.1");
    VersionFunction first = nullptr;
    VersionFunction found = nullptr;
    VersionFunction second = nullptr;
    zlib.bind(first, "boutiqueFirstMissing");
    zlib.bind(found, "zlibVersion");
    zlib.bind(second, "boutiqueSecondMissing");
    EXPECT_FALSE(zlib.usable());
    // A function found after a failed bind is still bound; only usable() and the error tell of the
    // earlier miss.
    EXPECT_NE(found, nullptr);
    EXPECT_NE(zlib.error().find("boutiqueFirstMissing"), std::string::npos) << zlib.error();
    EXPECT_EQ(zlib.error().find("boutiqueSecondMissing"), std::string::npos) << zlib.error();
}

}  // namespace
}  // namespace boutique
