/*
 * Implements Value's conversions, lookups and copy-on-write containers over a variant whose
 * alternatives follow the Type enum's order, so type() is the variant index. Readers never fail: a
 * missing key, a wrong type or an index out of range answers a shared static empty or null object,
 * so the references they return stay valid for any input. Writers go through array() or
 * dictionary(), which unshare a container another Value still holds before it changes.
 */
#include "foundation/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace boutique {

namespace {
// These shared empties let the const accessors return references even when the value holds
// something else; they are never handed out mutably.
const Data kEmptyData;
const Array kEmptyArray;
const Dictionary kEmptyDictionary;
const Value kNull;
}  // namespace

const Value& Value::null() {
    return kNull;
}

bool Value::asBool() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_);
        case Type::Integer:
            return std::get<std::int64_t>(v_) != 0;
        case Type::Real:
            return std::get<double>(v_) != 0;
        case Type::String: {
            // The platform's boolValue: YES for strings starting with Y, y, T, t or a non-zero
            // digit.
            const auto& s = std::get<std::string>(v_);
            // Leading spaces, tabs and newlines are skipped, and an empty or all-blank string is
            // NO; after the letter test atoll reads the leading number, so "12abc" and "-3" are
            // YES while "0" and "N" are NO.
            std::size_t i = s.find_first_not_of(" \t\n");
            if (i == std::string::npos) return false;
            char c = s[i];
            if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
            return std::atoll(s.c_str() + i) != 0;
        }
        default:
            return false;
    }
}

std::int64_t Value::asInt() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Type::Integer:
            return std::get<std::int64_t>(v_);
        case Type::Real: {
            double d = std::get<double>(v_);
            // Reals truncate toward zero (2.9 gives 2, -2.9 gives -2); NaN gives 0, and anything
            // from 9.2e18 outward saturates at the int64 limit of its sign instead of overflowing
            // the cast.
            if (std::isnan(d)) return 0;
            if (d >= 9.2e18) return INT64_MAX;
            if (d <= -9.2e18) return INT64_MIN;
            return static_cast<std::int64_t>(d);
        }
        case Type::String:
            return std::strtoll(std::get<std::string>(v_).c_str(), nullptr, 10);
        default:
            return 0;
    }
}

float Value::asFloat() const {
    const double d = asDouble();
    constexpr double kMax = std::numeric_limits<float>::max();
    // These comparisons keep the double-to-float cast within range, so 1e300 reads as the largest
    // float.
    if (d > kMax) return std::numeric_limits<float>::max();
    if (d < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);  // NaN stays NaN
}

double Value::asDouble() const {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Type::Integer:
            return static_cast<double>(std::get<std::int64_t>(v_));
        case Type::Real:
            return std::get<double>(v_);
        case Type::String:
            return std::strtod(std::get<std::string>(v_).c_str(), nullptr);
        case Type::Date:
            // Dates read as their seconds since the reference date here, while asInt has no Date
            // case and reads them as 0.
            return std::get<Date>(v_).sinceReference;
        default:
            return 0;
    }
}

std::string Value::asString() const {
    switch (type()) {
        case Type::String:
            return std::get<std::string>(v_);
        case Type::Bool:
            return std::get<bool>(v_) ? "1" : "0";
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(v_));
        case Type::Real: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", std::get<double>(v_));
            // Prefer the shortest text that reads back the same.
            for (int precision = 6; precision < 17; ++precision) {
                char shorter[64];
                std::snprintf(shorter, sizeof shorter, "%.*g", precision, std::get<double>(v_));
                if (std::strtod(shorter, nullptr) == std::get<double>(v_)) return shorter;
            }
            return buf;
        }
        default:
            return {};
    }
}

const Data& Value::asData() const {
    return isData() ? std::get<Data>(v_) : kEmptyData;
}
Date Value::asDate() const {
    return isDate() ? std::get<Date>(v_) : Date{};
}
Uid Value::asUid() const {
    return isUid() ? std::get<Uid>(v_) : Uid{};
}

const Array& Value::asArray() const {
    return isArray() ? *std::get<std::shared_ptr<Array>>(v_) : kEmptyArray;
}

const Dictionary& Value::asDictionary() const {
    return isDictionary() ? *std::get<std::shared_ptr<Dictionary>>(v_) : kEmptyDictionary;
}

Array& Value::array() {
    // A value of another type is replaced by an empty array and loses its content; a container
    // held by more than one Value is cloned first, so the returned reference changes only this
    // Value.
    if (!isArray()) v_ = std::make_shared<Array>();
    auto& p = std::get<std::shared_ptr<Array>>(v_);
    if (p.use_count() > 1) p = std::make_shared<Array>(*p);
    return *p;
}

Dictionary& Value::dictionary() {
    if (!isDictionary()) v_ = std::make_shared<Dictionary>();
    auto& p = std::get<std::shared_ptr<Dictionary>>(v_);
    if (p.use_count() > 1) p = std::make_shared<Dictionary>(*p);
    return *p;
}

const Value& Value::operator[](std::string_view key) const {
    // A miss returns the static null by reference, so no temporary is made and lookups chain, as
    // in v["a"]["b"].
    if (!isDictionary()) return kNull;
    const auto& d = asDictionary();
    auto it = d.find(key);
    return it == d.end() ? kNull : it->second;
}

bool Value::contains(std::string_view key) const {
    return isDictionary() && asDictionary().find(key) != asDictionary().end();
}

bool Value::getBool(std::string_view key, bool fallback) const {
    // The fallback covers only an absent key; a present key of another type is converted, so the
    // string "abc" under getInt gives 0, not the fallback.
    return contains(key) ? (*this)[key].asBool() : fallback;
}

std::int64_t Value::getInt(std::string_view key, std::int64_t fallback) const {
    return contains(key) ? (*this)[key].asInt() : fallback;
}

double Value::getDouble(std::string_view key, double fallback) const {
    return contains(key) ? (*this)[key].asDouble() : fallback;
}

std::string Value::getString(std::string_view key, std::string_view fallback) const {
    return contains(key) ? (*this)[key].asString() : std::string(fallback);
}

Value& Value::set(std::string key, Value value) {
    // dictionary() first turns a non-dictionary into an empty one; the reference returned is the
    // element that insert_or_assign created or overwrote.
    auto& d = dictionary();
    return d.insert_or_assign(std::move(key), std::move(value)).first->second;
}

void Value::erase(std::string_view key) {
    // The type test keeps erase from turning a non-dictionary into an empty one; a shared
    // container is still unshared before the lookup, even when the key is absent.
    if (!isDictionary()) return;
    auto& d = dictionary();
    auto it = d.find(key);
    if (it != d.end()) d.erase(it);
}

const Value& Value::operator[](std::size_t index) const {
    const auto& a = asArray();
    // A non-array reads as the empty array, so every index gives null.
    return index < a.size() ? a[index] : kNull;
}

std::size_t Value::size() const {
    switch (type()) {
        case Type::Array:
            return asArray().size();
        case Type::Dictionary:
            return asDictionary().size();
        case Type::Data:
            return asData().size();
        default:
            return 0;
    }
}

void Value::push(Value value) {
    array().push_back(std::move(value));
}

const void* Value::sharedContainer() const {
    if (auto a = std::get_if<std::shared_ptr<Array>>(&v_)) return a->get();
    if (auto d = std::get_if<std::shared_ptr<Dictionary>>(&v_)) return d->get();
    return nullptr;
}

bool Value::operator==(const Value& other) const {
    // Containers compare by content, since comparing the variants would compare shared_ptr
    // addresses. Other values compare through the variant, so Integer 1 and Real 1.0 differ by
    // type, and a Real NaN never equals itself.
    if (type() != other.type()) return false;
    switch (type()) {
        case Type::Array:
            return asArray() == other.asArray();
        case Type::Dictionary:
            return asDictionary() == other.asDictionary();
        default:
            return v_ == other.v_;
    }
}

std::string Value::describe() const {
    switch (type()) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return asBool() ? "true" : "false";
        case Type::Integer:
        case Type::Real:
            return asString();
        case Type::String:
            return "\"" + asString() + "\"";
        case Type::Data:
            return "<" + std::to_string(asData().size()) + " bytes>";
        case Type::Date:
            // Dates print their raw seconds since the reference date with std::to_string's six
            // decimals.
            return "@" + std::to_string(asDate().sinceReference);
        case Type::Uid:
            return "uid(" + std::to_string(asUid().index) + ")";
        case Type::Array: {
            std::string s = "(";
            bool first = true;
            for (const auto& v : asArray()) {
                if (!first) s += ", ";
                first = false;
                s += v.describe();
            }
            return s + ")";
        }
        case Type::Dictionary: {
            std::string s = "{";
            bool first = true;
            for (const auto& [k, v] : asDictionary()) {
                if (!first) s += ", ";
                first = false;
                s += k + " = " + v.describe();
            }
            return s + "}";
        }
    }
    return {};
}

}  // namespace boutique
