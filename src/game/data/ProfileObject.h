#pragma once
// The base record of the shop's things: items, tiles, walls, merchandise, collections
// and store expansions. Prices, unlock level and the hidden flag answer their effective
// values at every call: a running special offer, then the maker's analytics data, then
// the catalogue file.

#include <memory>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace boutique {

class KeyedArchiver;
class KeyedUnarchiver;

class ProfileObject {
public:
    explicit ProfileObject(const Value& dict);
    virtual ~ProfileObject() = default;

    int objectId() const { return objectId_; }
    const std::string& objectName() const { return objectName_; }
    const std::string& objectDescription() const { return objectDescription_; }
    const std::string& shopDescription() const { return shopDescription_; }
    bool hasObjectDescription() const { return !objectDescription_.empty(); }
    bool fbLock() const { return fbLock_; }

    int priceCoins() const;
    int priceGems() const;
    int priceCoinsFromPlist() const;
    int priceGemsFromPlist() const;
    int unlockLevel() const;
    bool isHidden() const;

    // The values of the catalogue file, before any override.
    int cataloguePriceCoins() const { return priceCoins_; }
    int cataloguePriceGems() const { return priceGems_; }
    int catalogueUnlockLevel() const { return unlockLevel_; }
    bool catalogueHidden() const { return isHidden_; }

    // Set by the player state when the player unlocks the record before its level.
    bool unlocked() const { return unlocked_; }
    void setUnlocked(bool unlocked) { unlocked_ = unlocked; }

    // The keyed-archive form, written and read through ArchivedProfileObject (the record
    // itself is no Archivable: an item's `className` is a catalogue field). Only the
    // catalogue values are kept; the shop description, the hidden flag and `unlocked` are
    // not. initWithCoder fills a blank record.
    virtual void encodeWithCoder(KeyedArchiver& coder) const;
    virtual void initWithCoder(KeyedUnarchiver& coder);

protected:
    // Strings are archived as objects; an absent one as null.
    static void encodeString(KeyedArchiver& coder, const std::string& s, std::string_view key);
    static std::string decodeString(KeyedUnarchiver& coder, std::string_view key);

private:
    int objectId_ = 0;
    std::string objectName_;
    std::string objectDescription_;
    std::string shopDescription_;
    int priceCoins_ = 0;
    int priceGems_ = 0;
    int unlockLevel_ = 0;
    bool fbLock_ = false;
    bool isHidden_ = false;
    bool unlocked_ = false;
};

}  // namespace boutique
