#pragma once
// UTF-8 text built from code points, for the readers that meet characters one at a time
// (UTF-16 strings in binary property lists, escaped characters around XML-RPC).

#include <string>

namespace boutique {

class Utf8 {
public:
    // Appends the character's one to four bytes; the caller hands in a valid code point.
    static void append(std::string& out, char32_t c);
};

}  // namespace boutique
