/*
 * Defines four archivable records that mirror a save game, each writing its fields under string
 * keys in encodeWithCoder and reading them back under the same keys in initWithCoder, so a renamed
 * key must change in both. sampleClasses registers the class names the unarchiver accepts, one per
 * record. makeItem, tileData and benchmarkSave build the large graph the benchmark archives.
 * Objects are held by shared_ptr so one item can be reached both from a floor and from byPK.
 */
#pragma once
// A small save-game graph in the shape of the real one (a root record holding floors that
// hold items and a size record; dictionaries keyed by numbers and strings; a set, a date, a
// shared object), shared by the archive tests and the archive benchmark.

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Archivable.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"

namespace boutique::test {

// Written under the class name NSSize, the same name sampleClasses registers for it.
struct SizeRecord : Archivable {
    float width = 0, height = 0;
    std::string className() const override { return "NSSize"; }
    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encodeFloat(width, "width");
        c.encodeFloat(height, "height");
    }
    void initWithCoder(KeyedUnarchiver& c) override {
        width = c.decodeFloat("width");
        height = c.decodeFloat("height");
    }
};

struct ItemRecord : Archivable {
    std::int32_t objectId = 0;
    std::int64_t price = 0;
    float rotation = 0;
    bool onSale = false;
    std::string label;
    Array tags;
    std::string className() const override { return "Item"; }
    std::vector<std::string> classChain() const override { return {"Item", "CCNode", "NSObject"}; }
    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encodeInt32(objectId, "objectId");
        c.encodeInteger(price, "price");
        c.encodeFloat(rotation, "rotation");
        c.encodeBool(onSale, "onSale");
        c.encodeValue(label, "label");
        // Tags are written as a set but read back through decodeValue as an array.
        c.encodeSet(tags, "tags");
    }
    void initWithCoder(KeyedUnarchiver& c) override {
        objectId = c.decodeInt32("objectId");
        price = c.decodeInteger("price");
        rotation = c.decodeFloat("rotation");
        onSale = c.decodeBool("onSale");
        label = c.decodeValue("label").asString();
        tags = c.decodeValue("tags").asArray();
    }
};

struct FloorRecord : Archivable {
    std::shared_ptr<SizeRecord> size;
    std::vector<std::shared_ptr<ItemRecord>> items;
    Data tiles;
    std::int64_t floor = 0;
    bool unlocked = false;
    double lastEarningsTime = 0;
    std::string className() const override { return "Level"; }
    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encodeObjects(items, "map_items");
        c.encodeValue(tiles, "map_tiles");
        c.encodeObject(size, "map_size");
        c.encodeInteger(floor, "floor");
        c.encodeBool(unlocked, "isUnlocked");
        c.encodeDouble(lastEarningsTime, "lastEarningsTime");
    }
    void initWithCoder(KeyedUnarchiver& c) override {
        // Keys are read in a different order from the one they were written in; each field is
        // found by its key, not its position.
        size = c.decodeObjectOfClass<SizeRecord>("map_size");
        items = c.decodeObjects<ItemRecord>("map_items");
        tiles = c.decodeValue("map_tiles").asData();
        floor = c.decodeInteger("floor");
        unlocked = c.decodeBool("isUnlocked");
        lastEarningsTime = c.decodeDouble("lastEarningsTime", -std::numeric_limits<double>::max(),
                                          std::numeric_limits<double>::max(), 0);
    }
};

struct SaveRecord : Archivable {
    std::int32_t currentPK = 0;
    std::int64_t playerMoney = 0;
    std::vector<std::shared_ptr<FloorRecord>> floors;
    Value activeQuests;     // keyed by quest group numbers
    Value areQuestsViewed;  // keyed by strings
    std::string boutiqueName;
    Value created;  // a date
    Array usedFBItems;
    std::shared_ptr<ItemRecord> favourite;  // one of the floors' items
    std::shared_ptr<ItemRecord> special;    // absent in our saves
    // Pairs of a key and an item; initWithCoder appends to this vector, so it must run on a fresh
    // record.
    std::vector<std::pair<std::int64_t, std::shared_ptr<ItemRecord>>> byPK;
    std::string className() const override { return "SaveGame"; }
    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encodeInt32(currentPK, "currentPK");
        c.encodeObjects(floors, "floors");
        // numberKeys asks for the dictionary's keys to be written as numbers; benchmarkSave fills
        // them with decimal digit strings such as "12".
        c.encodeValue(activeQuests, "activeQuests", {.numberKeys = true});
        c.encodeValue(areQuestsViewed, "areQuestsViewed");
        c.encodeValue(boutiqueName, "boutiqueName", {.mutableStrings = true});
        c.encodeInteger(playerMoney, "playerMoney");
        c.encodeValue(created, "created");
        c.encodeSet(usedFBItems, "usedFBItems");
        c.encodeObject(favourite, "favourite");
        c.encodeObject(special, "special");
        c.encodeObjectDictionary(byPK, "byPK");
    }
    void initWithCoder(KeyedUnarchiver& c) override {
        currentPK = c.decodeInt32("currentPK");
        floors = c.decodeObjects<FloorRecord>("floors");
        activeQuests = c.decodeValue("activeQuests");
        areQuestsViewed = c.decodeValue("areQuestsViewed");
        boutiqueName = c.decodeValue("boutiqueName").asString();
        playerMoney = c.decodeInteger("playerMoney");
        created = c.decodeValue("created");
        usedFBItems = c.decodeValue("usedFBItems").asArray();
        favourite = c.decodeObjectOfClass<ItemRecord>("favourite");
        special = c.decodeObjectOfClass<ItemRecord>("special");
        // Keys come back as Values and are turned into integers with asInt.
        for (auto& [k, item] : c.decodeObjectDictionary<ItemRecord>("byPK"))
            byPK.emplace_back(k.asInt(), item);
    }
};

// Maps each class name to its record type; every name must equal what that record's className
// returns, or the archived graph names a class this list lacks.
inline KeyedUnarchiver::AllowedClasses sampleClasses() {
    KeyedUnarchiver::AllowedClasses classes;
    classes.add<SizeRecord>("NSSize")
        .add<ItemRecord>("Item")
        .add<FloorRecord>("Level")
        .add<SaveRecord>("SaveGame");
    return classes;
}

inline std::shared_ptr<ItemRecord> makeItem(std::int32_t id, std::int64_t price, std::string label,
                                            Array tags) {
    auto item = std::make_shared<ItemRecord>();
    item->objectId = id;
    item->price = price;
    item->rotation = 0.5f;
    // Odd ids are on sale and even ones are not; every item gets the same rotation of 0.5.
    item->onSale = id % 2 == 1;
    item->label = std::move(label);
    item->tags = std::move(tags);
    return item;
}

inline Data tileData(int count, std::uint32_t id) {
    // count tiles of four bytes each, every one holding the bytes of id in host order; 900 tiles
    // give 3,600 bytes.
    Data d(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i) std::memcpy(d.data() + 4 * i, &id, 4);  // little-endian host
    return d;
}

// The save the archive benchmark encodes: four floors of 1,900 items, 2,000 quests, about
// 1.4 MB and 100,000 objects once archived (so references take four bytes).
inline std::shared_ptr<SaveRecord> benchmarkSave() {
    auto save = std::make_shared<SaveRecord>();
    save->currentPK = 100000;
    save->boutiqueName = "Benchmark Boutique";
    save->created = Date{400000000};
    Dictionary quests, viewed;
    for (int i = 0; i < 2000; ++i) {
        // Quest keys are the decimal strings 0 to 1999 with value i times 3; viewed marks the
        // even-numbered quests true.
        quests[std::to_string(i)] = i * 3;
        viewed["quest-" + std::to_string(i)] = i % 2 == 0;
    }
    save->activeQuests = std::move(quests);
    save->areQuestsViewed = std::move(viewed);
    for (int f = 0; f < 4; ++f) {
        auto floor = std::make_shared<FloorRecord>();
        floor->size = std::make_shared<SizeRecord>();
        floor->size->width = 30;
        floor->size->height = 30;
        // 900 tiles, one for each cell of the 30 by 30 floor size set above.
        floor->tiles = tileData(900, 40001);
        floor->floor = f;
        floor->unlocked = true;
        for (int i = 0; i < 1900; ++i) {
            // Ids are f times 10000 plus i, so no two floors share an id: floor 3 runs from 30000
            // to 31899, each priced at seven times its id.
            const int id = f * 10000 + i;
            floor->items.push_back(
                makeItem(id, id * 7, "item-" + std::to_string(id), Array{"tag", i % 40}));
        }
        save->floors.push_back(floor);
    }
    // The first 500 items of floor 0 are entered under their index and are the very objects the
    // floor holds, so the graph contains shared objects.
    for (int i = 0; i < 500; ++i) save->byPK.emplace_back(i, save->floors[0]->items[i]);
    return save;
}

}  // namespace boutique::test
