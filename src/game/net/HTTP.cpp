/*
 * Fetches one XML document by GET over a Transport, keeps the raw reply bytes, turns the reply
 * into a Dictionary with pugixml and hands it to the delegate, which is held weakly. The request
 * id in running_ lets a new get() or the destructor cancel the request in flight. The reply
 * call-back holds a weak copy of self_, so a reply that arrives after the object is gone finds
 * nothing to lock and does nothing.
 */
#include "game/net/HTTP.h"

#include <pugixml.hpp>

#include "foundation/Log.h"

namespace boutique {

namespace {

// Only where the request goes: a URL may carry ids in its path or query.
std::string hostOf(const std::string& url) {
    const std::size_t start = url.find("://");
    if (start == std::string::npos) return "an address that is no URL";
    const std::size_t end = url.find_first_of("/?#", start + 3);
    return url.substr(0, end);
}

// Strips spaces, tabs, CR and LF from both ends, so "  hi\n" gives "hi". Empty or all-blank input
// gives an empty string.
std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Attributes go in first, so a child element named like an attribute turns that entry into an
// array that starts with the attribute's string.
bool readElement(const pugi::xml_node& node, int depth, Value* out) {
    // The root comes in at depth 1, so an element nested more than kMaxDepth levels deep fails the
    // whole parse: the false travels up through every enclosing call.
    if (depth > HTTP::kMaxDepth) return false;
    Dictionary record;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        record[attribute.name()] = std::string(attribute.value());
    }
    std::string text;
    for (const pugi::xml_node& child : node.children()) {
        // Text pieces are joined across the child elements between them, so "a<b/>c" yields "ac".
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
            continue;
        }
        if (child.type() != pugi::node_element) continue;
        Value value;
        if (!readElement(child, depth + 1, &value)) return false;
        auto found = record.find(child.name());
        if (found == record.end()) {
            record.emplace(child.name(), std::move(value));
        } else {
            // The second child of a name wraps the first record in a one-element array before it
            // appends. Later ones just append.
            if (!found->second.isArray()) found->second = Array{found->second};
            found->second.array().push_back(std::move(value));
        }
    }
    text = trimmed(text);
    // Written after attributes and children, so "text" overwrites an attribute or child of that
    // name.
    if (!text.empty()) record["text"] = text;
    *out = Value(std::move(record));
    return true;
}

}  // namespace

HTTP::HTTP(std::shared_ptr<Transport> transport)
    : transport_(transport ? std::move(transport) : Transport::shared()) {}

HTTP::~HTTP() {
    if (running_) transport_->cancel(*running_);
}

void HTTP::get(const std::string& url) {
    log("HTTP GET to " + hostOf(url));
    // The buffer is cleared as well, so receivedData never mixes two replies.
    if (running_) transport_->cancel(*running_);
    receivedData_.clear();
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.timeoutSeconds = kTimeoutSeconds;
    // Never a cached copy: ask the server itself.
    request.headers = {{"Cache-Control", "no-cache"}};
    std::weak_ptr<HTTP*> self = self_;
    running_ = transport_->send(std::move(request), [self](const HttpResponse& response) {
        auto alive = self.lock();
        if (!alive) return;
        HTTP& me = **alive;
        // Reset first, so neither a later get nor the destructor cancels an id that has already
        // finished.
        me.running_.reset();
        if (!response.succeeded()) {
            log("HTTP GET failed: " + (response.error.empty()
                                           ? "status " + std::to_string(response.status)
                                           : response.error));
            return;
        }
        // The raw bytes are kept even when the body turns out to be no XML.
        me.receivedData_.assign(response.body.begin(), response.body.end());
        std::optional<Dictionary> document = dictionaryOfXml(response.body);
        if (!document) {
            log("HTTP GET: the reply is no XML document");
            return;
        }
        if (auto delegate = me.delegate_.lock()) delegate->didFinishDownload(*document);
    });
}

std::optional<Dictionary> HTTP::dictionaryOfXml(std::string_view text) {
    pugi::xml_document document;
    // No document type processing: entities beyond the five predefined ones stay unexpanded.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!parsed) return std::nullopt;
    const pugi::xml_node root = document.document_element();
    if (!root) return std::nullopt;
    Value record;
    if (!readElement(root, 1, &record)) return std::nullopt;
    // The top level holds one entry: the root's name mapped to its record.
    return Dictionary{{root.name(), std::move(record)}};
}

}  // namespace boutique
