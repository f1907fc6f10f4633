/*
 * Reads the street backgrounds from the streets file into StreetBackground values and hands them
 * out by store type. Small readers turn "{x, y}" texts, quads and decorations into values.
 * streetOf checks one street field by field and streetsOf the whole list, failing as a whole with
 * the first reason found. forType caches the parsed streets in a static keyed by the file's path,
 * size and write time, and quads puts the two ground rectangles every street shares before each
 * street's own.
 */
#include "game/store/StreetBackground.h"

#include <cstdio>
#include <system_error>

#include "foundation/Log.h"
#include "game/data/CatalogueResources.h"

namespace boutique {

namespace {

// A "{x, y}" text, whole: anything else is no point.
std::optional<Point> pointOf(const Value& value) {
    // %n stores how many characters were consumed. "{1, 2}" parses; "{1, 2} x" leaves used short
    // of the length, and "{1, 2" never reaches %n, leaving it at -1, so both are refused.
    if (!value.isString()) return std::nullopt;
    const std::string text = value.asString();
    float x = 0, y = 0;
    int used = -1;
    if (std::sscanf(text.c_str(), " { %f , %f } %n", &x, &y, &used) != 2 || used < 0 ||
        static_cast<std::size_t>(used) != text.size()) {
        return std::nullopt;
    }
    return Point(x, y);
}

std::optional<StreetBackground::Quad> quadOf(const Value& entry) {
    if (!entry.isDictionary()) return std::nullopt;
    // All three points are required; the size point's x and y become the width and the height.
    auto origin = pointOf(entry["origin"]);
    auto size = pointOf(entry["size"]);
    auto repeat = pointOf(entry["repeat"]);
    if (!origin || !size || !repeat) return std::nullopt;
    // "turned" is optional but must be a boolean when given.
    if (entry.contains("turned") && !entry["turned"].isBool()) return std::nullopt;
    return StreetBackground::Quad{*origin, Size(size->x, size->y), *repeat,
                                  entry["turned"].asBool()};
}

std::optional<StreetBackground::Decoration> decorationOf(const Value& entry) {
    if (!entry.isDictionary() || !entry["frame"].isString()) return std::nullopt;
    StreetBackground::Decoration decoration;
    decoration.frame = entry["frame"].asString();
    // At a tile or at the floor's corner, never both.
    decoration.atCorner = entry.contains("corner");
    // With both keys present or both absent the two sides are equal, and the entry is refused.
    if (decoration.atCorner == entry.contains("tile")) return std::nullopt;
    auto position = pointOf(entry[decoration.atCorner ? "corner" : "tile"]);
    if (!position) return std::nullopt;
    decoration.position = *position;
    // The anchor, scale and vertex z are optional and keep their defaults (0.5, 0), 2 and -120
    // when absent; a present one that does not parse refuses the entry.
    if (entry.contains("anchor")) {
        auto anchor = pointOf(entry["anchor"]);
        if (!anchor) return std::nullopt;
        decoration.anchor = *anchor;
    }
    for (auto [key, slot] :
         {std::pair{"scale", &decoration.scale}, std::pair{"vertexZ", &decoration.vertexZ}}) {
        if (!entry.contains(key)) continue;
        if (!entry[key].isInteger() && !entry[key].isReal()) return std::nullopt;
        *slot = static_cast<float>(entry[key].asDouble());
    }
    return decoration;
}

// One street, or the reason it cannot be used.
std::optional<StreetBackground> streetOf(const Value& entry, std::string& reason) {
    // The checks run in order, and the first failure sets reason and refuses the street.
    if (!entry.isDictionary()) {
        reason = "an entry is not a dictionary";
        return std::nullopt;
    }
    StreetBackground street;
    if (!entry["type"].isInteger()) {
        reason = "an entry has no integer type";
        return std::nullopt;
    }
    street.type = static_cast<int>(entry["type"].asInt());
    const std::string which = "street " + std::to_string(street.type);
    if (!entry["facadeFactor"].isInteger() && !entry["facadeFactor"].isReal()) {
        reason = which + " has no facade factor";
        return std::nullopt;
    }
    street.facadeFactor = static_cast<float>(entry["facadeFactor"].asDouble());
    for (auto [key, slot] :
         {std::pair{"facade", &street.facade}, std::pair{"grass", &street.grass},
          std::pair{"sideWalk", &street.sideWalk}, std::pair{"road", &street.road},
          std::pair{"sideWalk2", &street.sideWalk2}, std::pair{"sheet", &street.sheet}}) {
        if (!entry[key].isString() || entry[key].asString().empty()) {
            reason = which + " has no " + key;
            return std::nullopt;
        }
        *slot = entry[key].asString();
    }
    const Value& vertices = entry["verticesPerTexture"];
    if (!vertices.isArray() || vertices.size() != 4) {
        reason = which + " needs four vertex counts";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // Each count must be a non-negative multiple of six, six vertices making one quad: 12
        // passes, while 10 or -6 is refused.
        if (!vertices[i].isInteger() || vertices[i].asInt() < 0 || vertices[i].asInt() % 6 != 0) {
            reason = which + " has a vertex count that is no whole number of quads";
            return std::nullopt;
        }
        street.verticesPerTexture[i] = static_cast<int>(vertices[i].asInt());
    }
    // Both lists must be arrays, though either may be empty.
    if (!entry["quads"].isArray() || !entry["decorations"].isArray()) {
        reason = which + " needs its quads and decorations";
        return std::nullopt;
    }
    for (const Value& q : entry["quads"].asArray()) {
        auto quad = quadOf(q);
        if (!quad) {
            reason = which + " has a quad that cannot be read: " + q.describe();
            return std::nullopt;
        }
        street.ownQuads.push_back(*quad);
    }
    for (const Value& d : entry["decorations"].asArray()) {
        auto decoration = decorationOf(d);
        if (!decoration) {
            reason = which + " has a decoration that cannot be read: " + d.describe();
            return std::nullopt;
        }
        street.decorations.push_back(std::move(*decoration));
    }
    return street;
}

std::optional<std::vector<StreetBackground>> streetsOf(const Value& file, std::string& reason) {
    // A missing list, any unreadable street or two streets of the same type refuses the whole
    // file, so callers get every street or none.
    if (!file["streets"].isArray()) {
        reason = "no list of streets";
        return std::nullopt;
    }
    std::vector<StreetBackground> streets;
    for (const Value& entry : file["streets"].asArray()) {
        auto street = streetOf(entry, reason);
        if (!street) return std::nullopt;
        // Each new type is compared with every street read before it.
        for (const auto& other : streets) {
            if (other.type == street->type) {
                reason = "street " + std::to_string(street->type) + " is given twice";
                return std::nullopt;
            }
        }
        streets.push_back(std::move(*street));
    }
    return streets;
}

// The streets file the resource lookup finds, with its size and time.
std::string fileStamp() {
    auto path = CatalogueResources::fullPath(StreetBackground::kFile);
    // No file found gives an empty stamp. Joining path, size and write time changes the stamp when
    // another file is found or this one is rewritten.
    if (!path) return {};
    std::error_code error;
    const auto size = std::filesystem::file_size(*path, error);
    const auto time = std::filesystem::last_write_time(*path, error);
    return path->string() + " " + std::to_string(size) + " " +
           std::to_string(time.time_since_epoch().count());
}

}  // namespace

std::optional<std::vector<StreetBackground>> StreetBackground::fromValue(const Value& file) {
    std::string reason;
    auto streets = streetsOf(file, reason);
    if (!streets) log(std::string("Streets refused: ") + kFile + ": " + reason);
    return streets;
}

std::shared_ptr<const StreetBackground> StreetBackground::forType(int type) {
    struct Read {
        bool done = false;
        std::string file;  // the file found, with its size and time; empty when none is
        std::vector<std::shared_ptr<const StreetBackground>> streets;
    };
    static Read last;
    // A first call or a changed stamp rebuilds the cache. An unchanged stamp reuses the last
    // result, streets or none, so a failure is logged once per stamp.
    if (!last.done || last.file != fileStamp()) {
        last = Read{true, fileStamp(), {}};
        // A downloaded copy that cannot be used gives way to the bundled one.
        std::string reason;
        // The full street check goes to the resource lookup as its test of a usable file.
        std::optional<Value> file = CatalogueResources::readDictionary(
            kFile, [&reason](const Value& v) { return streetsOf(v, reason).has_value(); });
        std::optional<std::vector<StreetBackground>> streets;
        if (!file) {
            log(std::string("No streets: ") + kFile + " is missing or cannot be read");
        } else {
            streets = fromValue(*file);
        }
        // A file that is missing or refused leaves the list empty, so every type then finds null.
        for (auto& street : streets.value_or(std::vector<StreetBackground>{})) {
            last.streets.push_back(std::make_shared<const StreetBackground>(std::move(street)));
        }
    }
    // A type with no street, or an empty cache, gives null.
    for (const auto& street : last.streets) {
        if (street->type == type) return street;
    }
    return nullptr;
}

std::vector<StreetBackground::Quad> StreetBackground::quads(float W, float H) const {
    // For W = 10, H = 8 the shared quads are one at (0, 8) of 10 x 18 repeating (10, 18) and one
    // at (10, 0) of 18 x 26 repeating (18, 26), neither turned; the street's own quads follow.
    std::vector<Quad> all = {Quad{{0, H}, {W, H + 10}, {W, H + 10}},
                             Quad{{W, 0}, {H + 10, 2 * H + 10}, {H + 10, 2 * H + 10}}};
    all.insert(all.end(), ownQuads.begin(), ownQuads.end());
    return all;
}

}  // namespace boutique
