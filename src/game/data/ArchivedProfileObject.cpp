/*
 * Maps record kinds to archive class names and back through one table, whose entries each give a
 * name, a factory for a blank record and a type test. Encoding wraps a record under the name
 * kindOf finds; decoding creates a blank record of the named kind and lets it read its own fields.
 */
#include "game/data/ArchivedProfileObject.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "foundation/KeyedArchiver.h"
#include "game/data/CategoryObject.h"
#include "game/data/ExpandObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/TileWallObject.h"

namespace boutique {

namespace {

struct Kind {
    const char* name;
    std::shared_ptr<ProfileObject> (*make)();
    bool (*is)(const ProfileObject&);  // null: any record
};

template <class T>
constexpr Kind kind(const char* name) {
    return {name,
            [] { return std::shared_ptr<ProfileObject>(std::make_shared<T>(Value(Dictionary{}))); },
            [](const ProfileObject& p) { return dynamic_cast<const T*>(&p) != nullptr; }};
}

// The base kind has no type test, so it matches any record, and kindOf always stops at the last
// entry at the latest.
template <>
constexpr Kind kind<ProfileObject>(const char* name) {
    return {name, [] { return std::make_shared<ProfileObject>(Value(Dictionary{})); }, nullptr};
}

// The base comes last: every record is one.
const Kind kKinds[] = {
    kind<ItemObject>("ItemObject"),         kind<MerchandiseObject>("MerchandiseObject"),
    kind<CategoryObject>("CategoryObject"), kind<ExpandObject>("ExpandObject"),
    kind<TileWallObject>("TileWallObject"), kind<ProfileObject>("ProfileObject")};

// Exact name match; an unknown name falls back to the base kind, so a decoder still gets a plain
// record.
const Kind& kindNamed(std::string_view name) {
    for (const Kind& k : kKinds)
        if (name == k.name) return k;
    return kKinds[std::size(kKinds) - 1];
}

// Returns the first entry whose test passes; dynamic_cast also accepts subclasses, so a kind must
// come before any kind it derives from.
const Kind& kindOf(const ProfileObject& record) {
    for (const Kind& k : kKinds)
        if (!k.is || k.is(record)) return k;
    return kKinds[std::size(kKinds) - 1];
}

}  // namespace

ArchivedProfileObject::ArchivedProfileObject(std::string kind)
    : kind_(std::move(kind)), record_(kindNamed(kind_).make()) {}

ArchivedProfileObject::ArchivedProfileObject(std::shared_ptr<ProfileObject> record)
    : kind_(record ? kindOf(*record).name : "ProfileObject"), record_(std::move(record)) {}

void ArchivedProfileObject::allowIn(KeyedUnarchiver::AllowedClasses& classes) {
    for (const Kind& k : kKinds) {
        std::string name = k.name;
        classes.add(name, [name] { return std::make_shared<ArchivedProfileObject>(name); });
    }
}

std::vector<std::string> ArchivedProfileObject::classChain() const {
    // For "ItemObject" the chain is ItemObject, ProfileObject, NSObject; the base kind lists
    // itself once.
    if (kind_ == "ProfileObject") return {kind_, "NSObject"};
    return {kind_, "ProfileObject", "NSObject"};
}

void ArchivedProfileObject::encodeWithCoder(KeyedArchiver& coder) const {
    if (record_) record_->encodeWithCoder(coder);
}

void ArchivedProfileObject::initWithCoder(KeyedUnarchiver& coder) {
    record_->initWithCoder(coder);
}

}  // namespace boutique
