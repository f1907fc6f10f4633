#include "foundation/XmlRpcReader.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <pugixml.hpp>
#include <string>

namespace boutique::XmlRpcReader {
namespace {

using XmlRpcCodec::kMaxDepth;

constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

enum class Tag : std::uint8_t {
    Unknown,
    MethodResponse,
    Params,
    Param,
    Value,
    Struct,
    Member,
    Name,
    Array,
    Data,
    Fault,
    Int,
    I8,
    Boolean,
    Double,
    String,
    Base64,
    DateTime,
    Nil,
};

// The XML-RPC elements of a reply; any other name is left to the library.
Tag tagNamed(std::string_view name) {
    switch (name.size()) {
        case 2:
            return name == "i4" ? Tag::Int : name == "i8" ? Tag::I8 : Tag::Unknown;
        case 3:
            return name == "int" ? Tag::Int : name == "nil" ? Tag::Nil : Tag::Unknown;
        case 4:
            return name == "name" ? Tag::Name : name == "data" ? Tag::Data : Tag::Unknown;
        case 5:
            if (name == "value") return Tag::Value;
            if (name == "param") return Tag::Param;
            if (name == "array") return Tag::Array;
            if (name == "fault") return Tag::Fault;
            return name == "ex:i8" ? Tag::I8 : Tag::Unknown;
        case 6:
            if (name == "member") return Tag::Member;
            if (name == "string") return Tag::String;
            if (name == "struct") return Tag::Struct;
            if (name == "double") return Tag::Double;
            if (name == "base64") return Tag::Base64;
            if (name == "params") return Tag::Params;
            return name == "ex:nil" ? Tag::Nil : Tag::Unknown;
        case 7:
            return name == "boolean" ? Tag::Boolean : Tag::Unknown;
        case 14:
            return name == "methodResponse" ? Tag::MethodResponse : Tag::Unknown;
        case 16:
            return name == "dateTime.iso8601" ? Tag::DateTime : Tag::Unknown;
        default:
            return Tag::Unknown;
    }
}

Tag tagOf(pugi::xml_node node) {
    return tagNamed(node.name());
}

// --- The document's plain form -------------------------------------------------------

// Length of the UTF-8 sequence at `at` (a lead byte of 0x80 or more) when it is well
// formed and a character XML allows, else 0.
std::size_t utf8Length(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) -> unsigned {
        return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u;
    };
    const auto follows = [&](std::size_t i) { return (byte(i) & 0xC0u) == 0x80u; };
    const unsigned lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!follows(1) || !follows(2)) return 0;
        const unsigned second = byte(1);
        if (lead == 0xE0 && second < 0xA0) return 0;                      // overlong
        if (lead == 0xED && second >= 0xA0) return 0;                     // surrogate halves
        if (lead == 0xEF && second == 0xBF && byte(2) >= 0xBE) return 0;  // U+FFFE, U+FFFF
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!follows(1) || !follows(2) || !follows(3)) return 0;
        const unsigned second = byte(1);
        if (lead == 0xF0 && second < 0x90) return 0;   // overlong
        if (lead == 0xF4 && second >= 0x90) return 0;  // beyond U+10FFFF
        return 4;
    }
    return 0;
}

bool isXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Length of the entity or character reference at `at` ('&') when it is one of the five
// named entities or a reference to a character XML allows, else 0.
std::size_t referenceLength(std::string_view s, std::size_t at) {
    const std::string_view rest = s.substr(at);
    for (const std::string_view named : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        if (rest.starts_with(named)) return named.size();
    }
    if (!rest.starts_with("&#")) return 0;
    std::size_t i = 2;
    const bool hex = i < rest.size() && rest[i] == 'x';
    if (hex) ++i;
    const std::size_t digits = i;
    std::uint32_t c = 0;
    for (; i < rest.size() && i - digits < 8; ++i) {
        const char d = rest[i];
        if (isDigit(d))
            c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(d - '0');
        else if (hex && d >= 'a' && d <= 'f')
            c = c * 16 + static_cast<std::uint32_t>(d - 'a' + 10);
        else if (hex && d >= 'A' && d <= 'F')
            c = c * 16 + static_cast<std::uint32_t>(d - 'A' + 10);
        else
            break;
    }
    if (i == digits || i >= rest.size() || rest[i] != ';' || !isXmlChar(c)) return 0;
    return i + 1;
}

// Reads one pseudo-attribute of the XML declaration at `at` (after white space), moving
// `at` past it: 1 when read and accepted, 0 when absent, -1 when present but not
// accepted.
template <typename Accept>
int pseudoAttribute(std::string_view xml, std::size_t& at, std::string_view name, Accept accept) {
    std::size_t i = at;
    if (i >= xml.size() || !isSpace(xml[i])) return 0;
    while (i < xml.size() && isSpace(xml[i])) ++i;
    if (!xml.substr(i).starts_with(name)) return 0;
    i += name.size();
    while (i < xml.size() && isSpace(xml[i])) ++i;
    if (i >= xml.size() || xml[i] != '=') return -1;
    ++i;
    while (i < xml.size() && isSpace(xml[i])) ++i;
    if (i >= xml.size() || (xml[i] != '"' && xml[i] != '\'')) return -1;
    const std::size_t end = xml.find(xml[i], i + 1);
    if (end == std::string_view::npos || !accept(xml.substr(i + 1, end - i - 1))) return -1;
    at = end + 1;
    return 1;
}

bool isUtf8Name(std::string_view encoding) {
    if (encoding.size() != 5) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        const char c = encoding[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != "utf-8"[i]) return false;
    }
    return true;
}

// End of an XML declaration (version 1.0, UTF-8 if it names an encoding) at the start of
// the document, or 0.
std::size_t declarationEnd(std::string_view xml) {
    std::size_t at = 5;  // "<?xml"
    if (pseudoAttribute(xml, at, "version", [](std::string_view v) { return v == "1.0"; }) != 1)
        return 0;
    if (pseudoAttribute(xml, at, "encoding", isUtf8Name) < 0) return 0;
    if (pseudoAttribute(xml, at, "standalone",
                        [](std::string_view v) { return v == "yes" || v == "no"; }) < 0)
        return 0;
    while (at < xml.size() && isSpace(xml[at])) ++at;
    return xml.substr(at).starts_with("?>") ? at + 2 : 0;
}

// Whether the document is in the plain form this reader takes (see the header): every
// character one XML allows, every reference known, one root element, XML-RPC element
// names without attributes, no other markup.
bool plainDocument(std::string_view xml) {
    std::size_t at = 0;
    if (xml.starts_with("<?xml")) {
        at = declarationEnd(xml);
        if (at == 0) return false;
    }
    int depth = 0;
    bool rootSeen = false;
    const std::size_t size = xml.size();
    while (at < size) {
        const char c = xml[at];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '<') {
            const bool closing = at + 1 < size && xml[at + 1] == '/';
            const std::size_t nameStart = at + 1 + (closing ? 1 : 0);
            std::size_t i = nameStart;
            while (i < size && !isSpace(xml[i]) && xml[i] != '>' && xml[i] != '/') ++i;
            if (tagNamed(xml.substr(nameStart, i - nameStart)) == Tag::Unknown) return false;
            while (i < size && isSpace(xml[i])) ++i;
            const bool empty = !closing && i < size && xml[i] == '/';
            if (empty) ++i;
            if (i >= size || xml[i] != '>') return false;
            at = i + 1;
            if (closing) {
                if (depth == 0) return false;
                --depth;
            } else {
                if (depth == 0) {
                    if (rootSeen) return false;
                    rootSeen = true;
                }
                if (!empty) ++depth;
            }
        } else if (byte < 0x80) {
            if (byte < 0x20 && !isSpace(c)) return false;
            if (depth == 0 && !isSpace(c)) return false;
            if (c == '&') {
                const std::size_t length = referenceLength(xml, at);
                if (length == 0) return false;
                at += length;
                continue;
            }
            if (c == ']' && xml.substr(at, 3) == "]]>") return false;
            ++at;
        } else {
            const std::size_t length = utf8Length(xml, at);
            if (length == 0 || depth == 0) return false;
            at += length;
        }
    }
    return rootSeen && depth == 0;
}

// --- From elements to values ---------------------------------------------------------

// The only element inside `node`, or an empty node when it holds none or several.
pugi::xml_node onlyElement(pugi::xml_node node) {
    pugi::xml_node found;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (found) return {};
        found = child;
    }
    return found;
}

// The text of an element holding no elements (in this plain form, at most one run of
// text), or false when it holds anything else.
bool textOf(pugi::xml_node node, std::string_view& text) {
    const pugi::xml_node child = node.first_child();
    if (!child) {
        text = {};
        return true;
    }
    if (child.type() != pugi::node_pcdata || child.next_sibling()) return false;
    text = child.value();
    return true;
}

// An integer as strtoll reads it when it is the whole text: an optional sign and digits.
bool readInteger(std::string_view text, std::int64_t& result) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    const std::uint64_t limit =
        negative ? std::uint64_t{1} << 63 : std::uint64_t{std::numeric_limits<std::int64_t>::max()};
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    result =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// A decimal read the way xmlrpc-c reads one, digit by digit, so that the last bits come
// out as they always have: whole digits times ten, then each fraction digit times a tenth
// taken to its place. Forms with an exponent are left to the library.
bool readDouble(std::string_view text, double& result) {
    std::size_t i = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) i = 1;
    const std::size_t wholeStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const std::size_t wholeEnd = i;
    std::size_t fractionStart = i;
    if (i < text.size() && text[i] == '.') {
        fractionStart = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
    }
    const std::size_t fractionEnd = i;
    if (i != text.size() || (wholeStart == wholeEnd && fractionStart == fractionEnd)) return false;
    double accumulated = 0.0;
    for (std::size_t p = wholeStart; p < wholeEnd; ++p) {
        accumulated *= 10;
        accumulated += text[p] - '0';
    }
    double significance = 0.1;
    for (std::size_t p = fractionStart; p < fractionEnd; ++p, significance *= 0.1)
        accumulated += (text[p] - '0') * significance;
    if (std::isinf(accumulated)) return false;
    result = text[0] == '-' ? -accumulated : accumulated;
    return true;
}

struct Base64Table {
    std::int8_t sextet[256];
    constexpr Base64Table() : sextet{} {
        for (int i = 0; i < 256; ++i) sextet[i] = -1;
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            sextet[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
        sextet[static_cast<unsigned char>('=')] = 0;  // padding counts as zero bits, then is cut
    }
};
constexpr Base64Table kBase64;

// Base64 as xmlrpc-c decodes it: line feeds and spaces skipped, a padding character
// anywhere counted and its bytes cut from the end. Other characters are left to the
// library, a carriage return too: here it can only come from a reference ("&#13;"; a
// raw one reads as a line feed), which the library does not skip.
bool readBase64(std::string_view text, Data& bytes) {
    bytes.resize((text.size() + 3) / 4 * 3);
    std::uint8_t* out = bytes.data();
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t padding = 0;
    for (const char c : text) {
        if (c == '\n' || c == ' ') continue;
        const int sextet = kBase64.sextet[static_cast<unsigned char>(c)];
        if (sextet < 0) return false;
        if (c == '=') ++padding;
        bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            *out++ = static_cast<std::uint8_t>(bits >> bitCount);
            bits &= (1u << bitCount) - 1;
        }
    }
    const auto length = static_cast<std::size_t>(out - bytes.data());
    if (bitCount != 0 || padding > length || padding > 2) return false;
    bytes.resize(length - padding);
    return true;
}

// YYYY[-]MM[-]DDTHH[:]MM[:]SS, then nothing, "Z", or a fraction of a second after a
// point (to the microsecond); other forms are left to the library.
bool readDate(std::string_view text, Date& date) {
    std::size_t i = 0;
    const auto number = [&](int digits, int& value) {
        value = 0;
        for (int k = 0; k < digits; ++k, ++i) {
            if (i >= text.size() || !isDigit(text[i])) return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    const auto skip = [&](char c) {
        if (i < text.size() && text[i] == c) ++i;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!number(4, year)) return false;
    skip('-');
    if (!number(2, month)) return false;
    skip('-');
    if (!number(2, day)) return false;
    if (i >= text.size() || text[i++] != 'T') return false;
    if (!number(2, hour)) return false;
    skip(':');
    if (!number(2, minute)) return false;
    skip(':');
    if (!number(2, second)) return false;
    unsigned micro = 0;
    if (i < text.size() && text[i] == '.') {
        const std::size_t digits = ++i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            if (i - digits < 6) micro = micro * 10 + static_cast<unsigned>(text[i] - '0');
        }
        if (i == digits) return false;
        for (std::size_t k = i - digits; k < 6; ++k) micro *= 10;
    } else if (i < text.size() && text[i] == 'Z') {
        ++i;
    }
    if (i != text.size()) return false;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    const double seconds = static_cast<double>(timegm(&parts));
    date = Date::fromUnix(seconds + micro / 1e6);
    return true;
}

class Walker {
public:
    // Set when the reply is refused here rather than left to the library.
    std::string refusal;

    // `depth` counts the arrays and structs around the value.
    bool readValue(pugi::xml_node node, int depth, Value& out) {
        const pugi::xml_node type = onlyElement(node);
        if (!type) {
            if (node.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
                return false;  // several elements
            std::string_view text;
            if (!textOf(node, text)) return false;
            out = Value(std::string(text));  // no type: a string, white space and all
            return true;
        }
        const Tag tag = tagOf(type);
        if (tag == Tag::Struct || tag == Tag::Array) {
            if (depth >= kMaxDepth) return false;
            return tag == Tag::Struct ? readStruct(type, depth + 1, out)
                                      : readArray(type, depth + 1, out);
        }
        std::string_view text;
        if (!textOf(type, text)) return false;
        switch (tag) {
            case Tag::Int: {
                std::int64_t i = 0;
                if (!readInteger(text, i) || i < std::numeric_limits<std::int32_t>::min() ||
                    i > std::numeric_limits<std::int32_t>::max())
                    return false;
                out = Value(static_cast<int>(i));
                return true;
            }
            case Tag::I8: {
                if (text.empty() || isSpace(text[0])) return false;
                std::int64_t i = 0;
                if (!readInteger(text, i)) {
                    refusal = "<i8> value '" + std::string(text) + "' is not a 64-bit integer";
                    return false;
                }
                out = Value(static_cast<long long>(i));
                return true;
            }
            case Tag::Boolean:
                if (text != "0" && text != "1") return false;
                out = Value(text == "1");
                return true;
            case Tag::Double: {
                double d = 0;
                if (!readDouble(text, d)) return false;
                out = Value(d);
                return true;
            }
            case Tag::String:
                out = Value(std::string(text));
                return true;
            case Tag::Base64: {
                Data bytes;
                if (!readBase64(text, bytes)) return false;
                out = Value(std::move(bytes));
                return true;
            }
            case Tag::DateTime: {
                Date date;
                if (!readDate(text, date)) return false;
                out = Value(date);
                return true;
            }
            case Tag::Nil:
                out = Value();
                return true;
            default:
                return false;
        }
    }

private:
    bool readStruct(pugi::xml_node node, int depth, Value& out) {
        Dictionary members;
        for (pugi::xml_node member = node.first_child(); member; member = member.next_sibling()) {
            if (member.type() != pugi::node_element) continue;
            if (tagOf(member) != Tag::Member) return false;
            pugi::xml_node name, value;
            int elements = 0;
            for (pugi::xml_node part = member.first_child(); part; part = part.next_sibling()) {
                if (part.type() != pugi::node_element) continue;
                ++elements;
                const Tag tag = tagOf(part);
                if (tag == Tag::Name && !name)
                    name = part;
                else if (tag == Tag::Value && !value)
                    value = part;
                else
                    return false;
            }
            std::string_view key;
            if (elements != 2 || !name || !value || !textOf(name, key)) return false;
            Value item;
            if (!readValue(value, depth, item)) return false;
            members.insert_or_assign(std::string(key), std::move(item));  // the last one counts
        }
        out = Value(std::move(members));
        return true;
    }

    bool readArray(pugi::xml_node node, int depth, Value& out) {
        const pugi::xml_node data = onlyElement(node);
        if (!data || tagOf(data) != Tag::Data) return false;
        Array items;
        for (pugi::xml_node item = data.first_child(); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element) continue;
            if (tagOf(item) != Tag::Value) return false;
            items.emplace_back();
            if (!readValue(item, depth, items.back())) return false;
        }
        out = Value(std::move(items));
        return true;
    }
};

// The value element of the last member named `key` of the struct in `value`.
pugi::xml_node memberValue(pugi::xml_node value, std::string_view key) {
    pugi::xml_node found;
    for (pugi::xml_node member : onlyElement(value).children("member")) {
        std::string_view name;
        if (textOf(member.child("name"), name) && name == key) found = member.child("value");
    }
    return found;
}

}  // namespace

std::optional<XmlRpcReply> readResponse(std::string_view xml) {
    if (!plainDocument(xml)) return std::nullopt;
    // Parsed in place: the element tree points into this copy.
    std::string buffer(xml);
    pugi::xml_document document;
    const unsigned options = pugi::parse_escapes | pugi::parse_eol | pugi::parse_ws_pcdata_single;
    if (!document.load_buffer_inplace(buffer.data(), buffer.size(), options, pugi::encoding_utf8))
        return std::nullopt;
    const pugi::xml_node root = document.document_element();
    if (tagOf(root) != Tag::MethodResponse) return std::nullopt;
    const pugi::xml_node body = onlyElement(root);
    Walker walker;
    if (tagOf(body) == Tag::Params) {
        const pugi::xml_node param = onlyElement(body);
        if (tagOf(param) != Tag::Param) return std::nullopt;
        const pugi::xml_node value = onlyElement(param);
        if (tagOf(value) != Tag::Value) return std::nullopt;
        Value result;
        if (walker.readValue(value, 0, result)) return XmlRpcReply::success(std::move(result));
    } else if (tagOf(body) == Tag::Fault) {
        const pugi::xml_node value = onlyElement(body);
        if (tagOf(value) != Tag::Value) return std::nullopt;
        Value fault;
        if (walker.readValue(value, 0, fault)) {
            // The library takes the code only from an <int> or <i4>, and the text only
            // from a string.
            const pugi::xml_node code = memberValue(value, "faultCode");
            const Value& text = fault["faultString"];
            if (!fault.isDictionary() || !code || !text.isString() ||
                tagOf(onlyElement(code)) != Tag::Int)
                return std::nullopt;
            return XmlRpcReply::fault(static_cast<int>(fault["faultCode"].asInt()),
                                      text.asString());
        }
    }
    if (!walker.refusal.empty()) return XmlRpcReply::failure(walker.refusal);
    return std::nullopt;
}

}  // namespace boutique::XmlRpcReader
