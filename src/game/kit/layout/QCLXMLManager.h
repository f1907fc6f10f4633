#pragma once
// Reads the XML form of a layout into the same entries as the property-list form: every
// element but the root and "Settings" is a node entry whose "class" is the element's name,
// whose attributes are its XML attributes, whose "children" are the elements inside it and
// whose "content" is its text without blanks at either end.

#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/Value.h"
#include "game/kit/layout/QCLSettings.h"

namespace boutique {

class QCLXMLManager {
public:
    // Deeper nesting than this is refused: a layout may come with a content update.
    static constexpr int kMaxDepth = 64;

    QCLXMLManager() = default;

    // Without `fromBundle`, the file at `path` when there is one; otherwise the resource of
    // that name (".xml" added when missing). False, with the reason in error(), when no
    // file results or it does not parse.
    bool readFileFromBundle(const std::string& path, bool fromBundle);
    // Empties the entries and the settings and parses the text.
    bool readData(std::string_view xml);

    const QCLSettings& settings() const { return settings_; }
    // The top-level entries, in document order.
    const Array& children() const { return children_; }
    const std::string& error() const { return error_; }

private:
    QCLSettings settings_;
    Array children_;
    std::string error_;
};

}  // namespace boutique
