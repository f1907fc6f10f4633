#include "foundation/XmlRpcCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>
#include <xmlrpc-c/base.hpp>
#include <xmlrpc-c/xml.hpp>

#include "foundation/DateSpan.h"
#include "foundation/Log.h"
#include "foundation/Utf8.h"
#include "foundation/XmlRpcReader.h"

namespace boutique {

XmlRpcReply XmlRpcReply::success(Value result) {
    XmlRpcReply reply;
    reply.kind = Kind::Success;
    reply.result = std::move(result);
    return reply;
}

XmlRpcReply XmlRpcReply::fault(int code, std::string text) {
    XmlRpcReply reply;
    reply.kind = Kind::Fault;
    reply.faultCode = code;
    reply.message = std::move(text);
    return reply;
}

XmlRpcReply XmlRpcReply::failure(std::string reason) {
    XmlRpcReply reply;
    reply.kind = Kind::Failure;
    reply.message = std::move(reason);
    return reply;
}

namespace XmlRpcCodec {
namespace {

struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each level of nested values costs at most three elements (value, struct, member or
// value, array, data); the envelope adds a few more.
constexpr int kMaxElementDepth = 3 * (kMaxDepth + 2) + 8;

void setLibraryLimits() {
    // Once for the process, from two threads: the main thread encodes requests and decodes
    // small replies while the worker of a large reply (XmlRpcClient) may be decoding, and the
    // first of them to reach the library sets its limits before either one uses it.
    static std::once_flag once;
    std::call_once(once, [] {
        // The library's limits are process-wide; ours are checked per document before
        // it sees one, so its size limit only has to stay out of the way.
        xmlrpc_limit_set(XMLRPC_XML_SIZE_LIMIT_ID, std::numeric_limits<std::size_t>::max());
        xmlrpc_limit_set(XMLRPC_NESTING_LIMIT_ID, kMaxDepth + 2);
    });
}

// xmlrpc-c 1.33 refuses every character beyond U+FFFF (emoji in a player's name would
// make a whole reply unreadable) and reads an escaped carriage return as a line feed.
// Around the library such characters travel as an escape of private-use characters:
// U+E000 (the marker) followed by U+E000 for a literal marker, by U+E001 for a carriage
// return, or by two characters U+E400..U+E7FF carrying the 20 bits of a character
// beyond the plane. The escape is applied to our strings before the library sees them
// and to a received document before it is parsed, and undone afterwards.
constexpr char32_t kMarker = 0xE000;
constexpr char32_t kCarriageReturn = 0xE001;
constexpr char32_t kHalfBase = 0xE400;

void appendEscaped(std::string& out, char32_t c) {
    Utf8::append(out, kMarker);
    if (c == kMarker || c == kCarriageReturn) {
        Utf8::append(out, c);
    } else {
        const char32_t bits = c - 0x10000;
        Utf8::append(out, kHalfBase + (bits >> 10));
        Utf8::append(out, kHalfBase + (bits & 0x3FF));
    }
}

// The character of a well-formed four-byte sequence at `at`, or 0.
char32_t fourByteCharAt(std::string_view text, std::size_t at) {
    if (at + 3 >= text.size()) return 0;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if (b(0) < 0xF0 || b(0) > 0xF4) return 0;
    for (int i = 1; i < 4; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
    }
    const char32_t c =
        ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
    return c >= 0x10000 && c <= 0x10FFFF ? c : 0;
}

bool isMarkerAt(std::string_view text, std::size_t at) {
    return text.substr(at, 3) == "\xEE\x80\x80";
}

// Escapes the characters the library cannot hold. Answers whether anything changed.
bool escapeText(std::string& text) {
    if (text.find_first_of("\xEE\xF0\xF1\xF2\xF3\xF4") == std::string::npos) return false;
    std::string out;
    out.reserve(text.size() + 16);
    bool changed = false;
    for (std::size_t at = 0; at < text.size();) {
        if (const char32_t c = fourByteCharAt(text, at)) {
            appendEscaped(out, c);
            at += 4;
            changed = true;
        } else if (isMarkerAt(text, at)) {
            appendEscaped(out, kMarker);
            at += 3;
            changed = true;
        } else {
            out += text[at++];
        }
    }
    if (changed) text = std::move(out);
    return changed;
}

// The numeric character reference at `at` ("&#...;"): its character and length, or
// {0, 0} when there is none.
std::pair<char32_t, std::size_t> referenceAt(std::string_view xml, std::size_t at) {
    if (xml.substr(at, 2) != "&#") return {0, 0};
    std::size_t i = at + 2;
    int base = 10;
    if (i < xml.size() && xml[i] == 'x') {
        base = 16;
        ++i;
    }
    std::uint32_t value = 0;
    const std::size_t digits = i;
    for (; i < xml.size() && i - digits < 8; ++i) {
        const char c = xml[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) break;
        value = value * base + digit;
    }
    if (i == digits || i >= xml.size() || xml[i] != ';' || value > 0x10FFFF) return {0, 0};
    return {value, i + 1 - at};
}

// Escapes a received document: raw characters beyond the plane and markers, and
// references to them or to a carriage return (outside CDATA, where "&#" is plain text).
bool shieldDocument(std::string& xml) {
    std::string out;
    bool changed = false;
    std::size_t copied = 0;
    auto replace = [&](std::size_t at, std::size_t length, char32_t c) {
        if (!changed) out.reserve(xml.size() + 64);
        changed = true;
        out.append(xml, copied, at - copied);
        appendEscaped(out, c);
        copied = at + length;
    };
    for (std::size_t at = 0; at < xml.size();) {
        const unsigned char byte = static_cast<unsigned char>(xml[at]);
        if (byte == '<' && std::string_view(xml).substr(at, 9) == "<![CDATA[") {
            const std::size_t end = xml.find("]]>", at);
            const std::size_t stop = end == std::string::npos ? xml.size() : end;
            for (at += 9; at < stop;) {
                if (const char32_t c = fourByteCharAt(xml, at)) {
                    replace(at, 4, c);
                    at += 4;
                } else if (isMarkerAt(xml, at)) {
                    replace(at, 3, kMarker);
                    at += 3;
                } else {
                    ++at;
                }
            }
        } else if (byte == '&') {
            const auto [c, length] = referenceAt(xml, at);
            if (c > 0xFFFF || c == kMarker || c == '\r') {
                replace(at, length, c == '\r' ? kCarriageReturn : c);
                at += length;
            } else {
                ++at;
            }
        } else if (byte >= 0xF0) {
            const char32_t c = fourByteCharAt(xml, at);
            if (c) replace(at, 4, c);
            at += c ? 4 : 1;
        } else if (byte == 0xEE && isMarkerAt(xml, at)) {
            replace(at, 3, kMarker);
            at += 3;
        } else {
            ++at;
        }
    }
    if (!changed) return false;
    out.append(xml, copied, std::string::npos);
    xml = std::move(out);
    return true;
}

// The private-use character (U+E000..U+E7FF) at `at`, or 0.
char32_t escapeCharAt(std::string_view text, std::size_t at) {
    if (at + 2 >= text.size() || static_cast<unsigned char>(text[at]) != 0xEE) return 0;
    const auto b1 = static_cast<unsigned char>(text[at + 1]);
    const auto b2 = static_cast<unsigned char>(text[at + 2]);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
    const char32_t c = 0xE000 | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    return c <= 0xE7FF ? c : 0;
}

void unescapeText(std::string& text) {
    if (text.find("\xEE\x80\x80") == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (escapeCharAt(text, at) != kMarker) {
            out += text[at++];
            continue;
        }
        const char32_t next = escapeCharAt(text, at + 3);
        if (next == kMarker) {
            Utf8::append(out, kMarker);
            at += 6;
        } else if (next == kCarriageReturn) {
            out += '\r';
            at += 6;
        } else if (next >= kHalfBase && escapeCharAt(text, at + 6) >= kHalfBase) {
            const char32_t low = escapeCharAt(text, at + 6);
            Utf8::append(out, 0x10000 + (((next - kHalfBase) << 10) | (low - kHalfBase)));
            at += 9;
        } else {
            out.append(text, at, 3);  // a stray marker stays as it came
            at += 3;
        }
    }
    text = std::move(out);
}

// Whether the strings met while converting need their escape undone (decoding), or
// whether the generated document does (encoding).
struct Escapes {
    bool active = false;
};

void checkText(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            throw Refused("text holds a control character XML cannot carry");
    }
}

xmlrpc_c::value dateToXml(const Date& date) {
    const double unix = std::floor(date.toUnix());
    if (!std::isfinite(unix) || unix < double(DateSpan::kFirstSecond) ||
        unix > double(DateSpan::kLastSecond))
        throw Refused("date outside the years 1 to 9999");
    const std::time_t seconds = static_cast<std::time_t>(unix);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    xmlrpc_datetime dt{};
    dt.Y = static_cast<unsigned>(parts.tm_year + 1900);
    dt.M = static_cast<unsigned>(parts.tm_mon + 1);
    dt.D = static_cast<unsigned>(parts.tm_mday);
    dt.h = static_cast<unsigned>(parts.tm_hour);
    dt.m = static_cast<unsigned>(parts.tm_min);
    dt.s = static_cast<unsigned>(parts.tm_sec);
    return xmlrpc_c::value_datetime(dt);
}

Date dateFromXml(const xmlrpc_c::value& value) {
    const xmlrpc_datetime dt = xmlrpc_c::value_datetime(value);
    if (dt.Y < 1 || dt.Y > 9999 || dt.M < 1 || dt.M > 12 || dt.D < 1 || dt.D > 31 || dt.h > 23 ||
        dt.m > 59 || dt.s > 60 || dt.u > 999999)
        throw Refused("dateTime.iso8601 out of range");
    std::tm parts{};
    parts.tm_year = static_cast<int>(dt.Y) - 1900;
    parts.tm_mon = static_cast<int>(dt.M) - 1;
    parts.tm_mday = static_cast<int>(dt.D);
    parts.tm_hour = static_cast<int>(dt.h);
    parts.tm_min = static_cast<int>(dt.m);
    parts.tm_sec = static_cast<int>(dt.s);
    const double seconds = static_cast<double>(timegm(&parts));
    return Date::fromUnix(seconds + dt.u / 1e6);
}

// `depth` counts the arrays and structs around `value`.
xmlrpc_c::value toXml(const Value& value, int depth, Escapes& escapes) {
    switch (value.type()) {
        case Value::Type::Null:
            return xmlrpc_c::value_nil();
        case Value::Type::Bool:
            return xmlrpc_c::value_boolean(value.asBool());
        case Value::Type::Integer: {
            const std::int64_t i = value.asInt();
            if (i >= INT32_MIN && i <= INT32_MAX) return xmlrpc_c::value_int(static_cast<int>(i));
            return xmlrpc_c::value_i8(i);
        }
        case Value::Type::Real: {
            const double d = value.asDouble();
            if (!std::isfinite(d)) throw Refused("XML-RPC has no infinite or NaN double");
            return xmlrpc_c::value_double(d);
        }
        case Value::Type::String: {
            std::string text = value.asString();
            checkText(text);
            if (escapeText(text)) escapes.active = true;
            // nlCode_lf keeps a carriage return as it is instead of turning it into a line feed.
            return xmlrpc_c::value_string(text, xmlrpc_c::value_string::nlCode_lf);
        }
        case Value::Type::Data: {
            const Data& bytes = value.asData();
            return xmlrpc_c::value_bytestring(xmlrpc_c::cbytestring(bytes.begin(), bytes.end()));
        }
        case Value::Type::Date:
            return dateToXml(value.asDate());
        case Value::Type::Array: {
            if (depth >= kMaxDepth) throw Refused("values nested deeper than the limit");
            std::vector<xmlrpc_c::value> items;
            items.reserve(value.size());
            for (const Value& item : value.asArray())
                items.push_back(toXml(item, depth + 1, escapes));
            return xmlrpc_c::value_array(items);
        }
        case Value::Type::Dictionary: {
            if (depth >= kMaxDepth) throw Refused("values nested deeper than the limit");
            std::map<std::string, xmlrpc_c::value> members;
            for (const auto& [key, item] : value.asDictionary()) {
                std::string name = key;
                checkText(name);
                if (escapeText(name)) escapes.active = true;
                members.emplace(std::move(name), toXml(item, depth + 1, escapes));
            }
            return xmlrpc_c::value_struct(members);
        }
        case Value::Type::Uid:
            break;
    }
    throw Refused("a keyed-archive UID has no XML-RPC form");
}

Value fromXml(const xmlrpc_c::value& value, int depth, const Escapes& escapes) {
    switch (value.type()) {
        case xmlrpc_c::value::TYPE_NIL:
            return Value();
        case xmlrpc_c::value::TYPE_BOOLEAN:
            return Value(xmlrpc_c::value_boolean(value).cvalue());
        case xmlrpc_c::value::TYPE_INT:
            return Value(xmlrpc_c::value_int(value).cvalue());
        case xmlrpc_c::value::TYPE_I8:
            return Value(static_cast<long long>(xmlrpc_c::value_i8(value).cvalue()));
        case xmlrpc_c::value::TYPE_DOUBLE:
            return Value(xmlrpc_c::value_double(value).cvalue());
        case xmlrpc_c::value::TYPE_STRING: {
            std::string text = xmlrpc_c::value_string(value).cvalue();
            if (escapes.active) unescapeText(text);
            return Value(std::move(text));
        }
        case xmlrpc_c::value::TYPE_BYTESTRING: {
            const auto bytes = xmlrpc_c::value_bytestring(value).vectorUcharValue();
            return Value(Data(bytes.begin(), bytes.end()));
        }
        case xmlrpc_c::value::TYPE_DATETIME:
            return Value(dateFromXml(value));
        case xmlrpc_c::value::TYPE_ARRAY: {
            if (depth >= kMaxDepth) throw Refused("values nested deeper than the limit");
            Array items;
            const auto xmlItems = xmlrpc_c::value_array(value).vectorValueValue();
            items.reserve(xmlItems.size());
            for (const auto& item : xmlItems) items.push_back(fromXml(item, depth + 1, escapes));
            return Value(std::move(items));
        }
        case xmlrpc_c::value::TYPE_STRUCT: {
            if (depth >= kMaxDepth) throw Refused("values nested deeper than the limit");
            Dictionary members;
            for (const auto& [key, item] : xmlrpc_c::value_struct(value).cvalue()) {
                std::string name = key;
                if (escapes.active) unescapeText(name);
                members.emplace(std::move(name), fromXml(item, depth + 1, escapes));
            }
            return Value(std::move(members));
        }
        default:
            break;
    }
    throw Refused("unknown XML-RPC value type");
}

// Position just past `end` searched from `from`, or npos.
std::size_t skipPast(std::string_view xml, std::size_t from, std::string_view end) {
    const std::size_t at = xml.find(end, from);
    return at == std::string_view::npos ? at : at + end.size();
}

// What the screening of a reply found: the stretches to leave out (the elements of an array
// past kMaxArrayElements) and how much is read.
struct Shape {
    std::vector<std::pair<std::size_t, std::size_t>> cuts;  // [from, to) byte ranges
    std::size_t values = 0;                                 // <value> elements outside the cuts
    std::size_t longestArray = 0;
};

// The name of the element whose tag starts at `at` ("<name ...>" or "</name>").
std::string_view tagName(std::string_view xml, std::size_t at) {
    std::size_t from = at + 1;
    if (from < xml.size() && xml[from] == '/') ++from;
    std::size_t to = from;
    while (to < xml.size() && xml[to] != '>' && xml[to] != '/' && xml[to] != ' ' &&
           xml[to] != '\t' && xml[to] != '\n' && xml[to] != '\r')
        ++to;
    return xml.substr(from, to - from);
}

// Checks a document from outside before the parser sees it. The parser builds the
// whole element tree and walks it recursively, so a deep enough tree overflows the
// stack, and it expands entities declared inline. Answers why it is refused, or "".
// With `shape` (replies), the elements of an array past kMaxArrayElements are marked to be
// left out, so that no parser ever builds them, and the values kept are counted.
std::string screen(std::string_view xml, std::size_t maxBytes, Shape* shape = nullptr) {
    if (xml.size() > maxBytes)
        return "document of " + std::to_string(xml.size()) + " bytes exceeds the limit of " +
               std::to_string(maxBytes);
    int depth = 0;
    // Per open element, when a shape is asked for: its name and the values met directly inside
    // it (for a <data>).
    struct Open {
        std::string_view name;
        std::size_t values;
    };
    std::vector<Open> open;
    constexpr std::size_t kNoCut = std::string_view::npos;
    std::size_t cutFrom = kNoCut;
    std::size_t cutDepth = 0;
    std::size_t valuesCut = 0;
    bool inOrder = true;  // every element closed by its own name
    std::size_t at = 0;
    while ((at = xml.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(at);
        if (rest.starts_with("<?")) {
            at = skipPast(xml, at, "?>");
        } else if (rest.starts_with("<!--")) {
            at = skipPast(xml, at, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at = skipPast(xml, at, "]]>");
        } else if (rest.starts_with("<!")) {
            return "document type declarations are not accepted";
        } else if (rest.starts_with("</")) {
            --depth;
            if (shape && !open.empty()) {
                if (open.back().name != tagName(xml, at)) inOrder = false;
                if (cutFrom != kNoCut && open.size() == cutDepth) {
                    shape->cuts.emplace_back(cutFrom, at);
                    cutFrom = kNoCut;
                }
                open.pop_back();
            }
            at = skipPast(xml, at, ">");
        } else {
            // Find the end of the tag, stepping over quoted attribute values.
            std::size_t end = at + 1;
            char quote = 0;
            for (; end < xml.size(); ++end) {
                const char c = xml[end];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (end >= xml.size()) return "document ends inside a tag";
            const bool empty = xml[end - 1] == '/';
            if (!empty && ++depth > kMaxElementDepth)
                return "elements nested deeper than the limit";
            if (shape) {
                const std::string_view name = tagName(xml, at);
                if (name == "value") {
                    if (!open.empty() && open.back().name == "data") {
                        const std::size_t count = ++open.back().values;
                        shape->longestArray = std::max(shape->longestArray, count);
                        if (count > kMaxArrayElements && cutFrom == kNoCut) {
                            cutFrom = at;
                            cutDepth = open.size();
                        }
                    }
                    ++(cutFrom == kNoCut ? shape->values : valuesCut);
                }
                if (!empty) open.push_back({name, 0});
            }
            at = end + 1;
        }
        if (at == std::string_view::npos) return "document ends inside markup";
    }
    // A document cut off inside an array, or with elements out of order, keeps its text (the
    // parser refuses it as it is) and is counted whole.
    if (shape && (cutFrom != kNoCut || !inOrder) && (valuesCut > 0 || !shape->cuts.empty())) {
        shape->cuts.clear();
        shape->values += valuesCut;
    }
    return {};
}

// The document with the cuts left out.
std::string withoutCuts(std::string_view xml, const Shape& shape) {
    std::size_t cutBytes = 0;
    for (const auto& [from, to] : shape.cuts) cutBytes += to - from;
    std::string kept;
    kept.reserve(xml.size() - cutBytes);
    std::size_t copied = 0;
    for (const auto& [from, to] : shape.cuts) {
        kept.append(xml, copied, from - copied);
        copied = to;
    }
    kept.append(xml, copied);
    return kept;
}

void logRefusal(std::string_view what, const std::string& reason) {
    log("XML-RPC " + std::string(what) + " refused: " + reason);
}

}  // namespace

std::optional<std::string> encodeCall(std::string_view method, const Array& params,
                                      std::string* error) {
    setLibraryLimits();
    try {
        Escapes escapes;
        xmlrpc_c::paramList list;
        for (const Value& param : params) list.add(toXml(param, 0, escapes));
        std::string xml;
        xmlrpc_c::xml::generateCall(std::string(method), list, &xml);
        if (escapes.active) unescapeText(xml);
        return xml;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        logRefusal("call " + std::string(method), e.what());
        return std::nullopt;
    }
}

XmlRpcReply decodeResponse(std::string_view xml, std::size_t maxBytes) {
    Shape shape;
    std::string reason = screen(xml, maxBytes, &shape);
    if (reason.empty() && shape.values > kMaxValues) {
        reason = "reply holds " + std::to_string(shape.values) +
                 " values, more than the limit of " + std::to_string(kMaxValues);
    }
    if (reason.empty()) {
        std::string cut;
        if (!shape.cuts.empty()) {
            log("XML-RPC reply: " + std::to_string(shape.cuts.size()) +
                (shape.cuts.size() == 1 ? " array" : " arrays") + " of more than " +
                std::to_string(kMaxArrayElements) + " elements (the longest holds " +
                std::to_string(shape.longestArray) + ") read in part: the first " +
                std::to_string(kMaxArrayElements) + " of each are kept, the rest skipped");
            cut = withoutCuts(xml, shape);
            xml = cut;
        }
        // Plain replies are read directly; the library reads the rest, and gives the
        // reasons of its refusals.
        if (std::optional<XmlRpcReply> reply = XmlRpcReader::readResponse(xml)) {
            if (reply->failed()) logRefusal("reply", reply->message);
            return std::move(*reply);
        }
        setLibraryLimits();
        try {
            std::string document(xml);
            Escapes escapes{shieldDocument(document)};
            xmlrpc_c::rpcOutcome outcome;
            xmlrpc_c::xml::parseResponse(document, &outcome);
            if (!outcome.succeeded()) {
                const xmlrpc_c::fault fault = outcome.getFault();
                std::string text = fault.getDescription();
                if (escapes.active) unescapeText(text);
                return XmlRpcReply::fault(static_cast<int>(fault.getCode()), std::move(text));
            }
            return XmlRpcReply::success(fromXml(outcome.getResult(), 0, escapes));
        } catch (const std::exception& e) {
            reason = e.what();
        }
    }
    logRefusal("reply", reason);
    return XmlRpcReply::failure(reason);
}

std::optional<XmlRpcCall> decodeCall(std::string_view xml, std::string* error,
                                     std::size_t maxBytes) {
    setLibraryLimits();
    std::string reason = screen(xml, maxBytes);
    if (reason.empty()) {
        try {
            std::string document(xml);
            const Escapes escapes{shieldDocument(document)};
            XmlRpcCall call;
            xmlrpc_c::paramList list;
            xmlrpc_c::xml::parseCall(document, &call.method, &list);
            for (unsigned i = 0; i < list.size(); ++i)
                call.params.push_back(fromXml(list[i], 0, escapes));
            return call;
        } catch (const std::exception& e) {
            reason = e.what();
        }
    }
    if (error) *error = reason;
    logRefusal("call", reason);
    return std::nullopt;
}

std::optional<std::string> encodeResponse(const Value& result, std::string* error) {
    setLibraryLimits();
    try {
        Escapes escapes;
        std::string xml;
        xmlrpc_c::xml::generateResponse(xmlrpc_c::rpcOutcome(toXml(result, 0, escapes)), &xml);
        if (escapes.active) unescapeText(xml);
        return xml;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        logRefusal("response", e.what());
        return std::nullopt;
    }
}

std::string encodeFault(int code, std::string_view text) {
    std::string xml;
    try {
        std::string description(text);
        checkText(description);
        const bool escaped = escapeText(description);
        xmlrpc_c::fault fault(description, static_cast<xmlrpc_c::fault::code_t>(code));
        xmlrpc_c::xml::generateResponse(xmlrpc_c::rpcOutcome(fault), &xml);
        if (escaped) unescapeText(xml);
    } catch (const std::exception&) {
        // The text cannot travel; the code still can.
        xmlrpc_c::fault fault("", static_cast<xmlrpc_c::fault::code_t>(code));
        xmlrpc_c::xml::generateResponse(xmlrpc_c::rpcOutcome(fault), &xml);
    }
    return xml;
}

}  // namespace XmlRpcCodec
}  // namespace boutique
