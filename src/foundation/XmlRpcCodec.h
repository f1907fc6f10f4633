#pragma once
// XML-RPC documents to and from Value, through xmlrpc-c; replies in the plain form servers
// write are read by XmlRpcReader instead, with the same results (see XmlRpcReader.h).
//
// Types on the wire: struct <-> Dictionary, array <-> Array, boolean <-> Bool,
// i4 <-> Integer (an integer outside 32 bits goes out as i8, which xmlrpc-c and
// Python read), double <-> Real, string <-> String, base64 <-> Data,
// dateTime.iso8601 <-> Date, nil <-> Null.
//
// What the format cannot carry is refused rather than bent: non-finite reals, control
// characters other than tab and line breaks, text that is not UTF-8, keyed-archive
// UIDs, years outside 1..9999. Dates travel in whole seconds (the fraction is dropped,
// as peers read only "YYYYMMDDTHH:MM:SS"). Reals keep about 14 significant digits:
// xmlrpc-c writes and reads decimals with its own routines. Text beyond U+FFFF (emoji),
// which the library refuses, is carried all the same.
//
// Documents from outside are checked before the parser sees them: a size cap, no
// document type declaration (its entities could expand without end), at most
// kMaxDepth levels of nested values, and for replies a bound on the values they bring
// (kMaxArrayElements, kMaxValues below).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace boutique {

struct XmlRpcReply {
    enum class Kind { Success, Fault, Failure };

    Kind kind = Kind::Failure;
    Value result;         // Success: the returned value
    int faultCode = 0;    // Fault: the server's code
    std::string message;  // Fault: the server's text; Failure: why there is no answer
    long httpStatus = 0;  // set by the client when the reply came over HTTP
    bool timedOut = false;

    bool succeeded() const { return kind == Kind::Success; }
    bool isFault() const { return kind == Kind::Fault; }
    bool failed() const { return kind == Kind::Failure; }

    static XmlRpcReply success(Value result);
    static XmlRpcReply fault(int code, std::string text);
    static XmlRpcReply failure(std::string reason);
};

struct XmlRpcCall {
    std::string method;
    Array params;
};

namespace XmlRpcCodec {

constexpr int kMaxDepth = 64;
constexpr std::size_t kDefaultMaxDocumentBytes = 64u << 20;
// What one reply may bring, whatever its size on the wire: a value costs far more once read
// than its text does (a pending gift of 380 bytes is a few kilobytes as an element tree and
// values). The largest honest replies, a neighbour list or a queue of pending messages, hold
// a few hundred elements, and the social client handles at most 200 messages and keeps at
// most 500 entries of a list per reply. An array past kMaxArrayElements keeps its first
// elements and skips the rest before any parser builds them, with one log line; a reply of
// more than kMaxValues values kept in all (arrays nested in arrays) is refused.
constexpr std::size_t kMaxArrayElements = 5000;
constexpr std::size_t kMaxValues = 200000;

// Our requests. Nothing on failure, with the reason in *error.
std::optional<std::string> encodeCall(std::string_view method, const Array& params,
                                      std::string* error = nullptr);
// A server's reply: its result, its fault, or a Failure naming why it was refused
// (also logged).
XmlRpcReply decodeResponse(std::string_view xml, std::size_t maxBytes = kDefaultMaxDocumentBytes);

// The other side, for peers that stand in for the game's servers in tests.
std::optional<XmlRpcCall> decodeCall(std::string_view xml, std::string* error = nullptr,
                                     std::size_t maxBytes = kDefaultMaxDocumentBytes);
std::optional<std::string> encodeResponse(const Value& result, std::string* error = nullptr);
std::string encodeFault(int code, std::string_view text);

}  // namespace XmlRpcCodec
}  // namespace boutique
