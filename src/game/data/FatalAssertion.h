#pragma once
// The game's fatal assertions: a missing bundled file or a second main singleton
// leaves the program in a state nothing can repair, so it stops with the message.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace boutique {

[[noreturn]] inline void fatalAssertion(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace boutique
