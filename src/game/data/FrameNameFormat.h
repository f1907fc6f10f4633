#pragma once
// Frame names of sprite profiles are written as formats such as "walk_%@_%02d.png".
// Profiles may come with downloaded content, so a format is never handed to a
// formatting function: the placeholders are found and filled here, and a format with
// any other conversion, or with placeholders of other kinds or number than the entry
// calls for, is refused.

#include <optional>
#include <string>
#include <string_view>

namespace boutique {

class FrameNameFormat {
public:
    // Exactly one object placeholder ("%@").
    static std::optional<std::string> withObject(std::string_view format, std::string_view object);
    // Exactly one integer placeholder ("%d", "%i", "%u", with an optional zero flag and
    // width, such as "%02d").
    static std::optional<std::string> withNumber(std::string_view format, long number);
    // An object placeholder followed by an integer placeholder.
    static std::optional<std::string> withObjectAndNumber(std::string_view format,
                                                          std::string_view object, long number);
};

}  // namespace boutique
