#pragma once
// JSON text to and from Value (remote settings and statistics arrive as JSON text; the
// event reporter speaks JSON to its server).

#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace boutique {

class Json {
public:
    // Nesting deeper than this is refused: no reply of ours comes near it, and it keeps
    // hostile text from exhausting the stack of whoever walks the result.
    static constexpr std::size_t kMaxDepth = 256;

    // Objects become dictionaries, arrays arrays, whole numbers integers (beyond 64 bits,
    // reals), other numbers reals. Malformed text (also invalid UTF-8 or trailing
    // garbage) answers nothing, with the reason logged and put in *error.
    static std::optional<Value> parse(std::string_view text, std::string* error = nullptr);

    // Compact text. Kinds JSON has no form for (data, dates, archive references) and
    // non-finite reals are written as null, with a log line; invalid UTF-8 in strings is
    // replaced by U+FFFD.
    static std::string serialize(const Value& value);
};

}  // namespace boutique
