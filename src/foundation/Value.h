#pragma once
// One dynamic value shared by property lists, user defaults, XML-RPC and JSON.
//
// Getters never throw: a value of another type, or an absent key, answers the
// game's defaults (0, 0.0, NO, "", an empty array or dictionary).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace boutique {

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;
using Data = std::vector<std::uint8_t>;

// A point in time, in seconds since 1 January 2001 UTC (the property-list epoch).
struct Date {
    double sinceReference = 0;
    static constexpr double kUnixOffset = 978307200.0;  // 2001-01-01 in Unix time
    static Date fromUnix(double unixSeconds) { return Date{unixSeconds - kUnixOffset}; }
    double toUnix() const { return sinceReference + kUnixOffset; }
    bool operator==(const Date&) const = default;
};

// A reference inside a keyed archive's object table.
struct Uid {
    std::uint64_t index = 0;
    bool operator==(const Uid&) const = default;
};

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary, Uid };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t{i}) {}
    Value(unsigned i) : v_(std::int64_t{i}) {}
    Value(long i) : v_(std::int64_t{i}) {}
    Value(long long i) : v_(std::int64_t{i}) {}
    Value(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(float d) : v_(double{d}) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Data d) : v_(std::move(d)) {}
    Value(Date d) : v_(d) {}
    Value(Uid u) : v_(u) {}
    Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
    Value(Dictionary d) : v_(std::make_shared<Dictionary>(std::move(d))) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal() || isBool(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isUid() const { return type() == Type::Uid; }

    // Numeric getters convert between bool, integer and real (as the platform's
    // number objects do) and also parse numeric strings; anything else reads 0.
    bool asBool() const;
    std::int64_t asInt() const;
    double asDouble() const;
    // A number beyond a float's range reads as the largest float of its sign.
    float asFloat() const;
    // Strings answer themselves, numbers their decimal text; anything else "".
    std::string asString() const;
    const Data& asData() const;
    Date asDate() const;
    Uid asUid() const;
    const Array& asArray() const;
    const Dictionary& asDictionary() const;

    // Mutable access turns a null value into an empty container first; a value of
    // another type is replaced. Containers are copied on write, so copies of a
    // Value never see each other's changes.
    Array& array();
    Dictionary& dictionary();

    // Dictionary lookups; an absent key or a non-dictionary gives a null value.
    const Value& operator[](std::string_view key) const;
    const Value& get(std::string_view key) const { return (*this)[key]; }
    bool contains(std::string_view key) const;
    bool getBool(std::string_view key, bool fallback = false) const;
    std::int64_t getInt(std::string_view key, std::int64_t fallback = 0) const;
    double getDouble(std::string_view key, double fallback = 0) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    Value& set(std::string key, Value value);
    void erase(std::string_view key);

    // Array access; an index out of range gives a null value.
    const Value& operator[](std::size_t index) const;
    std::size_t size() const;  // elements of an array or dictionary, bytes of data, else 0
    void push(Value value);

    bool operator==(const Value& other) const;

    // The container an array or dictionary shares with its copies (copies made before a
    // change answer the same), or null for any other value: lets a writer store a shared
    // branch once.
    const void* sharedContainer() const;

    // A short readable rendering for logs and test failures.
    std::string describe() const;

    static const Value& null();

private:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Data,
                                 Date, std::shared_ptr<Array>, std::shared_ptr<Dictionary>, Uid>;
    Storage v_;
};

}  // namespace boutique
