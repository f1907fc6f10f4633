#pragma once
// Property lists in XML and binary form (through libplist), to and from Value.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace boutique {

enum class PlistFormat { Xml, Binary };

namespace PropertyList {

// Reads XML or binary (detected from the bytes). Refuses truncated or hostile
// input with a reason in *error (also logged); never crashes.
std::optional<Value> parse(const Data& bytes, std::string* error = nullptr);
std::optional<Value> readFile(const std::filesystem::path& path, std::string* error = nullptr);

Data serialize(const Value& value, PlistFormat format);
// Writes atomically: a temporary file beside the target, flushed, then renamed.
bool writeFile(const std::filesystem::path& path, const Value& value,
               PlistFormat format = PlistFormat::Xml);
// The same atomic write for bytes already serialised (keyed archives).
bool writeBytesAtomically(const std::filesystem::path& path, const Data& bytes);
// Removes the temporary files that atomic writes of this target left behind when the
// process was killed before their rename ("<name>.XXXXXX"); answers how many went.
int removeStaleTemporaries(const std::filesystem::path& path);
// The same for every target in `dir` whose name ends in `ending` (a folder of pictures, each
// written atomically under a name of its own).
int removeStaleTemporariesEndingIn(const std::filesystem::path& dir, std::string_view ending);

}  // namespace PropertyList
}  // namespace boutique
