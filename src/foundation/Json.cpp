/*
 * Converts JSON text to Value and back with nlohmann's parser run in SAX mode. ValueBuilder
 * receives the parser's events, keeps a stack of open containers with the pending key of each
 * beside it, and folds each container into its parent as it closes. Serialization walks a Value
 * recursively into an nlohmann tree and dumps it.
 */
#include "foundation/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {

using nlohmann::json;

// Builds the Value straight from the parser's events: no intermediate tree, and the
// depth is checked before a container opens.
class ValueBuilder : public nlohmann::json_sax<json> {
public:
    // Set by add only when no container is open, so it holds the top-level value; it stays empty
    // when parsing stops early.
    std::optional<Value> root;
    std::string error;

    bool null() override { return add(Value()); }
    bool boolean(bool b) override { return add(Value(b)); }
    bool number_integer(number_integer_t n) override { return add(Value(n)); }
    bool number_unsigned(number_unsigned_t n) override {
        // Above INT64_MAX, e.g. 18446744073709551615, the number becomes a double near 1.8e19 and
        // loses its low digits instead of wrapping negative.
        if (n > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            return add(Value(static_cast<double>(n)));
        }
        return add(Value(static_cast<std::int64_t>(n)));
    }
    bool number_float(number_float_t d, const string_t&) override { return add(Value(d)); }
    bool string(string_t& s) override { return add(Value(std::move(s))); }
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return open(Value(Dictionary{})); }
    // keys_ runs beside stack_, so back() belongs to the innermost open object; the key waits
    // there until add stores its value.
    bool key(string_t& k) override {
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value(Array{})); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        return fail("at byte " + std::to_string(position) + ": " + ex.what());
    }

private:
    std::vector<Value> stack_;
    // One entry per open container, left empty for arrays.
    std::vector<std::string> keys_;

    bool fail(std::string reason) {
        if (error.empty()) error = std::move(reason);
        return false;
    }
    bool add(Value v) {
        if (stack_.empty()) {
            root = std::move(v);
        } else if (stack_.back().isArray()) {
            stack_.back().array().push_back(std::move(v));
        } else {
            // A repeated key keeps the last value, as the platform's reader does.
            stack_.back().dictionary()[keys_.back()] = std::move(v);
        }
        return true;
    }
    bool open(Value container) {
        // With kMaxDepth 256 the 256th nested container still opens and the 257th is refused;
        // returning false stops the parser.
        if (stack_.size() >= Json::kMaxDepth) return fail("nested too deeply");
        stack_.push_back(std::move(container));
        keys_.emplace_back();
        return true;
    }
    bool close() {
        // Taken off the stack before add, so the finished container becomes a value of its parent,
        // or root when it was outermost.
        Value done = std::move(stack_.back());
        stack_.pop_back();
        keys_.pop_back();
        return add(std::move(done));
    }
};

json toJson(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Bool:
            return value.asBool();
        case Value::Type::Integer:
            return value.asInt();
        case Value::Type::Real: {
            double d = value.asDouble();
            if (std::isfinite(d)) return d;
            log("JSON has no form for " + stringWithFormat("%g", d) + "; writing null");
            return nullptr;
        }
        case Value::Type::String:
            return value.asString();
        case Value::Type::Array: {
            json out = json::array();
            for (const Value& element : value.asArray()) out.push_back(toJson(element));
            return out;
        }
        case Value::Type::Dictionary: {
            json out = json::object();
            for (const auto& [key, element] : value.asDictionary()) out[key] = toJson(element);
            return out;
        }
        case Value::Type::Data:
        case Value::Type::Date:
        case Value::Type::Uid:
            break;
    }
    log("JSON has no form for " + value.describe() + "; writing null");
    return nullptr;
}

}  // namespace

std::optional<Value> Json::parse(std::string_view text, std::string* error) {
    ValueBuilder builder;
    bool ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json,
                              /*strict=*/true);
    // A failure the builder never saw leaves error empty, hence the generic reason.
    if (!ok || !builder.root) {
        std::string reason = builder.error.empty() ? "malformed JSON" : builder.error;
        log("JSON refused: " + reason);
        if (error) *error = std::move(reason);
        return std::nullopt;
    }
    return std::move(builder.root);
}

std::string Json::serialize(const Value& value) {
    return toJson(value).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace boutique
