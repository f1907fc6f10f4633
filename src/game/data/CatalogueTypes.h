#pragma once
// The codes that catalogue words turn into. Records keep them as plain integers,
// as the save files and peers do; these names are for the code that reads them.

namespace boutique {

enum MerchClass : int {
    kMerchClassTops = 0,
    kMerchClassBottoms = 1,
    kMerchClassShoes = 2,
    kMerchClassAccessories = 3,
    kMerchClassPerfume = 4,
};

enum OccasionType : int {
    kOccasionCasual = 0,
    kOccasionFormal = 1,
    kOccasionSport = 2,
    kOccasionGlamour = 3,
    kOccasionOther = 4,
};

enum MerchUsage : int {
    kMerchUsageStore = 20,
    kMerchUsageFashionShow = 21,
    kMerchUsageAvatar = 22,
};

enum MerchColor : int {
    kMerchColorBlue = 0,
    kMerchColorBlack,
    kMerchColorOrange,
    kMerchColorYellow,
    kMerchColorGreen,
    kMerchColorRed,
    kMerchColorPurple,
    kMerchColorWhite,
    kMerchColorPink,
    kMerchColorBrown,
    kMerchColorGray,
};

enum AvatarPartCode : int {
    kAvatarPartHair = 100,
    kAvatarPartEyeglasses = 101,
    kAvatarPartHats = 102,
    kAvatarPartGloves = 103,
    kAvatarPartEarrings = 104,
    kAvatarPartBracelets = 105,
    kAvatarPartNecklaces = 106,
    kAvatarPartBags = 107,
    kAvatarPartOther = 108,
    kAvatarPartTops = 109,
    kAvatarPartBottoms = 110,
    kAvatarPartShoes = 111,
    kAvatarPartMouth = 112,
    kAvatarPartEyes = 113,
    kAvatarPartBody = 114,
    kAvatarPartLegTattoos = 115,
    kAvatarPartArmTattoos = 116,
    kAvatarPartBelts = 117,
    kAvatarPartSocks = 118,
};

// Id ranges that tell the kind of a catalogue id.
struct CatalogueIds {
    static constexpr int kFirstCatalogueId = 3000;  // below: kind codes in quest objectives
    static constexpr int kFirstGiftItem = 98000;
    static constexpr int kLastGiftItem = 98999;
    static constexpr int kFirstGiftMerchandise = 99000;
    static constexpr int kLastGiftMerchandise = 99999;
};

}  // namespace boutique
