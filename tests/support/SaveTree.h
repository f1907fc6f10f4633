#pragma once
// A save file read back as a plain tree: a keyed archive's object graph from its root, with
// references followed and each record's class given by its name. A floor's items come in the
// order of their keys: the floor keeps them by tile, and which of two items on one floor is
// written first does not matter to the save.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "foundation/PropertyList.h"
#include "foundation/Value.h"

namespace boutique::test {

inline Value resolveArchived(const Array& objects, const Value& value, int depth = 0) {
    if (depth > 32) {
        ADD_FAILURE() << "archive nested too deep";
        return {};
    }
    if (value.isUid()) {
        const auto index = value.asUid().index;
        if (index == 0 || index >= objects.size()) return {};
        return resolveArchived(objects, objects[index], depth + 1);
    }
    if (value.isArray()) {
        Array out;
        for (const Value& element : value.asArray()) {
            out.push_back(resolveArchived(objects, element, depth + 1));
        }
        return Value(std::move(out));
    }
    if (!value.isDictionary()) return value;
    Dictionary out;
    for (const auto& [key, element] : value.asDictionary()) {
        out[key] = key == "$class" && element.isUid() && element.asUid().index < objects.size()
                       ? objects[element.asUid().index]["$classname"]
                       : resolveArchived(objects, element, depth + 1);
    }
    if (out["$class"] == Value("Level") && out["map_items"].isDictionary()) {
        Array& items = out["map_items"].dictionary()["NS.objects"].array();
        std::sort(items.begin(), items.end(), [](const Value& a, const Value& b) {
            return a["itemPK"].asInt() < b["itemPK"].asInt();
        });
    }
    return Value(std::move(out));
}

// The save file at `path` as a tree; null when it is not a keyed archive.
inline Value saveTree(const std::filesystem::path& path) {
    auto tree = PropertyList::readFile(path);
    if (!tree || !tree->isDictionary() || !(*tree)["$objects"].isArray()) return {};
    return resolveArchived((*tree)["$objects"].asArray(), (*tree)["$top"]["root"]);
}

// A keyed archive's tree with its root record changed, as a hand-edited or damaged save holds
// it; the bytes of one so changed; a save file so changed in place.
inline void editSaveRootOf(Value& tree, const std::function<void(Dictionary&)>& edit) {
    const auto root = tree["$top"]["root"].asUid().index;
    edit(tree.dictionary()["$objects"].array()[root].dictionary());
}
inline Data editSaveRoot(const Data& archive, const std::function<void(Dictionary&)>& edit) {
    auto tree = PropertyList::parse(archive);
    EXPECT_TRUE(tree);
    if (!tree) return {};
    editSaveRootOf(*tree, edit);
    return PropertyList::serialize(*tree, PlistFormat::Binary);
}
inline bool editSaveFile(const std::filesystem::path& path,
                         const std::function<void(Dictionary&)>& edit) {
    auto tree = PropertyList::readFile(path);
    if (!tree) return false;
    editSaveRootOf(*tree, edit);
    return PropertyList::writeFile(path, *tree, PlistFormat::Binary);
}

}  // namespace boutique::test
