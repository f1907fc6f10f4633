/*
 * Loads a layout's XML from a path or a bundle resource, parses it with pugixml and turns each
 * element under the root into nested dictionary entries through the recursive readEntry. Settings
 * elements found at any depth replace the shared settings, so the last one read wins. Every read
 * starts from empty entries, default settings and no error, and any failure leaves its reason in
 * error_.
 */
#include "game/kit/layout/QCLXMLManager.h"

#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "engine/FileUtils.h"

namespace boutique {

namespace {

// Text made only of blanks yields an empty string.
std::string trimmed(std::string_view text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// Builds the entry of `element`; false when the nesting runs too deep.
bool readEntry(const pugi::xml_node& element, int depth, Value& entry, QCLSettings& settings) {
    // Top-level entries start at depth 1, so nesting up to 64 levels is accepted and a 65th is
    // refused.
    if (depth > QCLXMLManager::kMaxDepth) return false;
    entry = Value(Dictionary{});
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        // Values stay strings, and "class" is set after the attributes, so an XML attribute named
        // "class" is overwritten.
        entry.set(attribute.name(), Value(std::string(attribute.value())));
    }
    entry.set("class", Value(std::string(element.name())));
    Array children;
    std::string content;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            std::string piece = trimmed(child.value());
            // Only the last non-blank text piece is kept: in "a<b/>c" the content is "c".
            if (!piece.empty()) content = std::move(piece);
        } else if (child.type() == pugi::node_element) {
            // A nested Settings element updates the shared settings and adds no child entry.
            if (std::string_view(child.name()) == "Settings") {
                Value attributes(Dictionary{});
                for (const pugi::xml_attribute& a : child.attributes()) {
                    attributes.set(a.name(), Value(std::string(a.value())));
                }
                settings = QCLSettings(attributes);
                continue;
            }
            Value childEntry;
            if (!readEntry(child, depth + 1, childEntry, settings)) return false;
            children.push_back(std::move(childEntry));
        }
    }
    if (!children.empty()) entry.set("children", Value(std::move(children)));
    if (!content.empty()) entry.set("content", Value(std::move(content)));
    return true;
}

}  // namespace

bool QCLXMLManager::readFileFromBundle(const std::string& path, bool fromBundle) {
    error_.clear();
    std::string file;
    std::error_code ec;
    // Otherwise ".xml" is stripped and added again, so "menu" and "menu.xml" both resolve
    // "menu.xml" through FileUtils.
    if (!fromBundle && std::filesystem::is_regular_file(path, ec)) {
        file = path;
    } else {
        std::string name = path;
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".xml") == 0) {
            name.resize(name.size() - 4);
        }
        std::string resolved = FileUtils::fullPathFromRelativePath(name + ".xml");
        if (!resolved.empty() && std::filesystem::is_regular_file(resolved, ec)) file = resolved;
    }
    if (file.empty()) {
        error_ = "File not found: No file at location: " + path;
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A failed read is reported with the same not-found message.
    if (!in) {
        error_ = "File not found: No file at location: " + path;
        return false;
    }
    return readData(text.str());
}

bool QCLXMLManager::readData(std::string_view xml) {
    // Reset first, so a parse error leaves no entries and default settings.
    children_.clear();
    settings_ = QCLSettings();
    error_.clear();
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size());
    if (!result) {
        error_ = "NSXMLParserError: Parse error with code: " + std::to_string(result.status);
        return false;
    }
    // The root element ("QCL") only wraps the layout.
    pugi::xml_node root = document.document_element();
    // Text, comments and other non-element nodes under the root are skipped.
    for (const pugi::xml_node& element : root.children()) {
        if (element.type() != pugi::node_element) continue;
        if (std::string_view(element.name()) == "Settings") {
            Value attributes(Dictionary{});
            for (const pugi::xml_attribute& a : element.attributes()) {
                attributes.set(a.name(), Value(std::string(a.value())));
            }
            settings_ = QCLSettings(attributes);
            continue;
        }
        Value entry;
        if (!readEntry(element, 1, entry, settings_)) {
            // A depth failure discards the entries read before it, but any settings already read
            // remain.
            children_.clear();
            error_ = "NSXMLParserError: layout nested deeper than " + std::to_string(kMaxDepth) +
                     " levels";
            return false;
        }
        children_.push_back(std::move(entry));
    }
    return true;
}

}  // namespace boutique
