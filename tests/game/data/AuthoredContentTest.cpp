// Loads the catalogue the game ships and checks what the code and the other lists rely on.

#include <gtest/gtest.h>

#include <set>

#include "engine/ParticleSystem.h"
#include "engine/SpriteFrameCache.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "game/data/CatalogueEnvironment.h"
#include "game/data/CatalogueResources.h"
#include "game/data/GameProfile.h"
#include "game/data/ItemProfile.h"
#include "game/data/QuorSettings.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

// Tests over the shipped catalogue, with helpers that decide whether some catalogue record could
// meet a quest objective; a TestWorld member lives for each test.
class AuthoredContentTest : public ::testing::Test {
protected:
    // Whether a reported id counts for a quest objective's kind code (the quest engine's
    // kind test), for the codes the authored quests use.
    bool matchesKind(const GameProfile& profile, int id, int code) {
        // Both ends are inclusive, so in(19000, 19999) accepts 19000 and 19999 alike.
        auto in = [&](int lo, int hi) { return id >= lo && id <= hi; };
        // Yields the item's merchClass only when the id is in the machine range and the item
        // exists; otherwise -1, which none of the class tests below accept.
        auto machineClass = [&] {
            auto machine = profile.getItemWithId(id);
            return in(31000, 31999) && machine ? machine->merchClass() : -1;
        };
        // Same rule for merchandise: ids from 9000 to 10999 that name a piece give its merchClass,
        // anything else gives -1.
        auto merchClass = [&] {
            auto piece = profile.getMerchandiseWithId(id);
            return in(9000, 10999) && piece ? piece->merchClass() : -1;
        };
        // Codes not listed, such as 17, fall to default and never match.
        switch (code) {
            case 1:
                return in(19000, 19999);
            case 2:
                return in(20000, 20999);
            case 3:
                return in(27000, 27999);
            case 4:
                return in(33000, 33999);
            case 5:
                return in(40000, 40999);
            case 6:
                return in(25000, 25999);
            case 7:
                return in(31000, 31999);
            case 8:
                return machineClass() == 2;
            case 9:
                return machineClass() == 3;
            case 10:
                // Classes 0 and 1 both count, so a machine of either class meets code 10.
                return machineClass() == 0 || machineClass() == 1;
            case 11:
                return in(32000, 32999);
            case 12:
                return in(22000, 22999);
            case 13: {
                auto item = profile.getItemWithId(id);
                // Beyond the range, the item must exist and be in the "furniture" category; an id
                // of 22001 whose item is in another category does not match.
                return in(22000, 22999) && item && item->category() == "furniture";
            }
            case 14:
                return in(51000, 51499);
            case 15:
                // A fixed set of six ids rather than a range; EveryIdTheGameNamesExists checks
                // that all six exist.
                return id == 22025 || id == 22040 || id == 22041 || id == 22042 || id == 22093 ||
                       id == 22094;
            case 16:
                return in(45000, 45999);
            case 18:
                return merchClass() == 2;
            case 19:
                return merchClass() == 3;
            case 20:
                return merchClass() == 0 || merchClass() == 1;
            case 21:
                return in(9000, 10999);
            case 22:
                return in(30000, 30009);
            case 23:
                return in(23000, 23099);
            case 24:
                return machineClass() == 4;
            default:
                return false;
        }
    }

    // Something the player can buy (or sew) by `level` counts for the objective.
    bool reachable(const GameProfile& profile, int action, int object, int level) {
        // Items, tiles, walls and merchandise are pooled as ProfileObject so one loop can test
        // them all.
        std::vector<std::shared_ptr<ProfileObject>> candidates;
        for (const auto& item : profile.items()) candidates.push_back(item);
        for (const auto& tile : profile.tiles()) candidates.push_back(tile);
        for (const auto& wall : profile.walls()) candidates.push_back(wall);
        for (const auto& piece : profile.merchandise()) candidates.push_back(piece);
        for (const auto& record : candidates) {
            // A record unlocking at exactly `level` is kept; higher unlocks and hidden records are
            // skipped.
            if (record->unlockLevel() > level || record->isHidden()) continue;
            int id = record->objectId();
            bool isPiece = profile.getMerchandiseWithId(id) != nullptr;
            // Action 3 can only be met by a merchandise piece and every other action only by a
            // non-piece; for action 1, a merchandise id is skipped even when it matches.
            if ((action == 3) != isPiece) continue;
            // object -1 accepts any kept record, an exact id accepts only that record, and values
            // below 3000 are read as kind codes; for example, object 2 accepts any kept record
            // from 20000 to 20999.
            if (object == -1 || id == object ||
                (object < 3000 && matchesKind(profile, id, object))) {
                return true;
            }
        }
        // No kept record fits, so the objective cannot be met by this level.
        return false;
    }

    // Constructed for each test and destroyed after it.
    TestWorld world;
};

TEST_F(AuthoredContentTest, EveryIdTheGameNamesExists) {
    GameProfile& profile = GameProfile::get();
    // Each id is looked up as an item and streamed into the failure message so a missing one is
    // named.
    for (int id : {20000, 19001, 25005, 32003, 31001, 31002, 31008, 31018, 30001,
                   27013, 26001, 21001, 23001, 22020, 22025, 22035, 22040, 22041,
                   22042, 22093, 22094, 35001, 35002, 36000, 51001, 51002, 83005}) {
        EXPECT_NE(profile.getItemWithId(id), nullptr) << id;
    }
    for (int id : {10010, 10013, 10030, 10051, 16001, 16004, 16007, 16008, 16055, 16076, 16116}) {
        EXPECT_NE(profile.getMerchandiseWithId(id), nullptr) << id;
    }
    EXPECT_NE(profile.getTileWithId(40001), nullptr);
    EXPECT_NE(profile.getWallWithId(45020), nullptr);
    EXPECT_NE(profile.getWallWithId(45060), nullptr);
    // Six customers, 50002 to 50007 inclusive.
    for (int id = 50002; id <= 50007; ++id) EXPECT_NE(profile.getCustomerWithId(id), nullptr);
    for (int id : {1, 2, 3, 4, 5, 37, 48, 133})
        EXPECT_NE(profile.getQuestWithId(id), nullptr) << id;
    EXPECT_GE(profile.getQuestWithId(48)->objectives().size(), 3u);
    // Quest 2's first two objectives are expected to have actions 9 and 12, in that order.
    EXPECT_EQ(profile.getQuestWithId(2)->objectives()[0]->action(), 9);
    EXPECT_EQ(profile.getQuestWithId(2)->objectives()[1]->action(), 12);
    EXPECT_EQ(profile.getQuestWithId(133)->objectives()[0]->action(), 15);
    EXPECT_EQ(profile.getQuestWithId(133)->questGroup(), 2);
}

// Checks that category lists and the pieces' own collectionId agree both ways.
TEST_F(AuthoredContentTest, EveryCollectionListsItsPieces) {
    GameProfile& profile = GameProfile::get();
    const auto& categories = profile.merchCategories();
    ASSERT_FALSE(categories.empty());
    std::size_t listed = 0;
    for (const auto& category : categories) {
        auto pieces = profile.getAllMerchandiseWithCategoryId(category->objectId());
        // Every category must yield a list, even an empty one.
        ASSERT_TRUE(pieces.has_value());
        for (const auto& piece : *pieces) {
            EXPECT_EQ(piece->collectionId(), category->objectId()) << piece->objectId();
        }
        listed += pieces->size();
    }
    std::size_t inCollections = 0;
    for (const auto& piece : profile.merchandise()) {
        for (const auto& category : categories) {
            inCollections += piece->collectionId() == category->objectId() ? 1 : 0;
        }
    }
    EXPECT_GT(listed, 0u);
    // Each side counts (piece, category) pairs: a piece missing from its category's list lowers
    // `listed` only, and a listed piece with a different collectionId fails the check above. For
    // example, lists of 3 and 2 pieces against 5 matching pieces gives 5 and 5.
    EXPECT_EQ(listed, inCollections);
}

// Pins the ids and classes the first-run tutorial relies on.
TEST_F(AuthoredContentTest, TheFirstRunTutorialFindsWhatItPointsAt) {
    GameProfile& profile = GameProfile::get();
    EXPECT_EQ(profile.getItemWithId(31001)->merchClass(), 0);
    EXPECT_EQ(profile.getItemWithId(31002)->merchClass(), 2);
    EXPECT_EQ(profile.getItemWithId(31008)->merchClass(), 3);
    EXPECT_EQ(profile.getItemWithId(31018)->merchClass(), 4);
    // Red Pants: the first card of the clothing machine's default (casual) tab, for a rack.
    auto casual = profile.getAllMerchandiseWithMerchClassOccasionTypeGender(0, 0, -1);
    ASSERT_TRUE(casual.has_value());
    EXPECT_EQ(GameProfile::removeHiddenObjects(*casual).front()->objectId(), 10051);
    EXPECT_EQ(profile.getMerchandiseWithId(10051)->type(), 1);
    EXPECT_EQ(profile.getMerchandiseWithId(10051)->unlockLevel(), 1);
    EXPECT_EQ(profile.getItemWithId(19001)->className(), "Rack");
    EXPECT_EQ(profile.getItemWithId(19001)->unlockLevel(), 1);
    EXPECT_EQ(profile.getMerchandiseWithId(10030)->merchClass(), 0);
}

TEST_F(AuthoredContentTest, ShopsMachinesAndCustomersHaveWhatTheyNeed) {
    GameProfile& profile = GameProfile::get();
    std::set<int> machineClasses;
    // A missing category becomes an empty list, so the failure shows up as a mismatched class set
    // rather than a crash.
    auto machines = profile.getAllItemsOfCategory("machines").value_or(GameProfile::ItemList{});
    for (const auto& machine : machines) {
        machineClasses.insert(machine->merchClass());
    }
    EXPECT_EQ(machineClasses, (std::set<int>{0, 1, 2, 3, 4}));
    // 4 classes by 5 occasions by 2 genders: 40 combinations, each of which must yield a list.
    for (int merchClass = 0; merchClass <= 3; ++merchClass) {
        for (int occasion = 0; occasion <= 4; ++occasion) {
            for (int gender = 0; gender <= 1; ++gender) {
                EXPECT_TRUE(profile
                                .getAllMerchandiseWithMerchClassOccasionTypeGender(merchClass,
                                                                                   occasion, gender)
                                .has_value())
                    << merchClass << " " << occasion << " " << gender;
            }
        }
    }
    // Class 4 is asked for through the class-only call, since the loop above stops at 3.
    EXPECT_FALSE(profile.getAllMerchandiseWithMerchClass(4).empty());
    std::set<int> genders;
    for (const auto& customer : profile.customers()) genders.insert(customer->gender());
    EXPECT_EQ(genders, (std::set<int>{0, 1}));
    for (const char* category :
         {"tables",  "racks",        "mirrors",     "try",     "elevators", "stairs",
          "sellers", "cashiers",     "machines",    "windows", "doors",     "giftType",
          "chests",  "airFreshener", "saleBooster", "pets",    "catwalks",  "furniture",
          "misc",    "gifts",        "mystery",     "box"}) {
        EXPECT_TRUE(profile.getAllItemsOfCategory(category).has_value()) << category;
    }
    // Gift sizes 0 to 2 each need at least one gift.
    for (int size = 0; size <= 2; ++size) {
        EXPECT_GT(profile.numberOfGiftsForSize(size), 0) << size;
    }
    auto boxes = profile.getAllItemsOfCategory("box").value_or(GameProfile::ItemList{});
    auto chests = profile.getAllItemsOfCategory("chests").value_or(GameProfile::ItemList{});
    EXPECT_FALSE(boxes.empty());
    // Every box's gift size must have a non-empty mystery array; chests get the same check, and an
    // empty chest list simply skips that loop.
    for (const auto& box : boxes) {
        EXPECT_FALSE(profile.getMysteryArray(box->giftSize()).empty()) << box->objectId();
    }
    for (const auto& chest : chests) {
        EXPECT_FALSE(profile.getMysteryArray(chest->giftSize()).empty()) << chest->objectId();
    }
    EXPECT_TRUE(profile.getMerchandiseForShow().has_value());
    EXPECT_TRUE(profile.getAllFeaturedItems().has_value());
    // Every item's className must name a class the current catalogue environment can place.
    for (const auto& item : profile.items()) {
        EXPECT_TRUE(CatalogueEnvironment::current()->placeableClassExists(item->className()))
            << item->objectId() << " " << item->className();
    }
}

TEST_F(AuthoredContentTest, EveryLevelUpToTwentyUnlocksSomething) {
    GameProfile& profile = GameProfile::get();
    // Levels 2 to 20 inclusive, 19 levels; level 1 is not checked.
    for (int level = 2; level <= 20; ++level) {
        EXPECT_TRUE(profile.getAllMerchAndItemsWithUnlockLevel(level).has_value()) << level;
    }
}

TEST_F(AuthoredContentTest, ExpansionsShowsAndCollections) {
    GameProfile& profile = GameProfile::get();
    // Both expansion sizes need a coins and a gems offer.
    for (auto [w, h] : {std::pair{18.f, 22.f}, std::pair{24.f, 28.f}}) {
        EXPECT_NE(profile.getCoinsExpandObjectWithSize(w, h), nullptr) << w;
        EXPECT_NE(profile.getGemsExpandObjectWithSize(w, h), nullptr) << w;
    }
    // Grades 0 to 10 inclusive, each with at least three comments.
    for (int grade = 0; grade <= 10; ++grade) {
        auto comments = profile.getFashionShowCommentsForGrade(grade);
        ASSERT_TRUE(comments.has_value()) << grade;
        EXPECT_GE(comments->size(), 3u) << grade;
    }
    EXPECT_GE(profile.fashionShowThemes().size(), 5u);
    for (const auto& theme : profile.fashionShowThemes())
        EXPECT_FALSE(theme->occasionTypes().empty());
    EXPECT_FALSE(profile.invitations().empty());
    ASSERT_FALSE(profile.rewardGroups().empty());
    for (const auto& group : profile.rewardGroups()) {
        EXPECT_GE(group->requirements().size(), 3u);
        // Reward ids are looked up as items, so a prize that is a piece or a tile would fail.
        for (int prize : group->rewards()) EXPECT_NE(profile.getItemWithId(prize), nullptr);
    }
}

TEST_F(AuthoredContentTest, EveryQuestCanBeCompletedWithTheCatalogue) {
    GameProfile& profile = GameProfile::get();
    // The only objective actions the quests may use; any other action fails here.
    const std::set<int> reportable{1, 3, 4, 6, 8, 9, 11, 12, 13, 15, 16, 17, 18};
    std::set<int> groups;
    std::set<int> questIds;
    for (const auto& quest : profile.quests()) {
        // Attaches the quest id to every failure inside the loop.
        SCOPED_TRACE(quest->questId());
        // insert().second is false on a repeated quest id.
        EXPECT_TRUE(questIds.insert(quest->questId()).second);
        groups.insert(quest->questGroup());
        EXPECT_FALSE(quest->objectives().empty());
        // A reward of 0 or less is treated as no reward and is not looked up.
        if (quest->rewardItem() > 0) {
            EXPECT_NE(profile.getItemWithId(quest->rewardItem()), nullptr);
        }
        for (const auto& objective : quest->objectives()) {
            int action = objective->action();
            int object = objective->object();
            EXPECT_TRUE(reportable.count(action)) << action;
            EXPECT_GE(objective->quantity(), 1);
            EXPECT_TRUE(objective->objectiveType() == 0 || objective->objectiveType() == 1);
            // Actions 1, 3, 11 and 18 must be reachable by the quest's own unlock level; action 6
            // takes only objects 17, 25 or 26; action 17 takes an invitation id; every other
            // action requires object -1.
            switch (action) {
                case 1:
                case 3:
                case 11:
                case 18:
                    EXPECT_TRUE(reachable(profile, action, object, quest->unlockLevel()))
                        << action << " " << object;
                    break;
                case 6:
                    EXPECT_TRUE(object == 17 || object == 25 || object == 26) << object;
                    break;
                case 17:
                    EXPECT_NE(profile.getInvitationWithId(object), nullptr) << object;
                    break;
                default:
                    EXPECT_EQ(object, -1);
            }
        }
    }
    // The quests must cover exactly groups 0 to 3, with none missing and none extra.
    EXPECT_EQ(groups, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(AuthoredContentTest, EveryItemPieceAndCharacterHasItsArt) {
    GameProfile& profile = GameProfile::get();
    // The frame cache is emptied first so every frame is loaded during this test, and a missing
    // one is logged while the capture runs.
    SpriteFrameCache::purge();
    LogCapture captured;
    std::vector<std::string> items;
    for (const auto& item : profile.items()) {
        auto art = ItemProfile::profileWithName("item" + std::to_string(item->objectId()));
        EXPECT_FALSE(art->sizes().empty()) << item->objectId();
        // All four directions need a standing frame.
        for (std::uint32_t direction = 0; direction < 4; ++direction) {
            EXPECT_NE(art->getSpriteFrameIndex("standing", direction), nullptr) << item->objectId();
        }
        if (item->className() == "Elevator") {
            EXPECT_NE(art->getSpriteFrameIndex("door_closed", 0), nullptr);
        }
        if (item->className() == "Pet") {
            EXPECT_EQ(art->getAnimationIndex("move", 0)->frames().size(), 2u);
        }
        if (item->className() == "Seller") {
            EXPECT_EQ(art->getAnimationIndex("walk", 3)->frames().size(), 2u);
        }
    }
    for (const auto& piece : profile.merchandise()) {
        // Pieces of class 4 and pieces not marked for usage 20 have no art to check; those also
        // marked for usage 21 must have a standalone "item<id>.png" frame as well.
        if (piece->merchClass() == 4 || !piece->isForMerchUsage(20)) continue;
        auto art = ItemProfile::profileWithName("item" + std::to_string(piece->objectId()));
        EXPECT_NE(art->getSpriteFrameIndex("standing", 1), nullptr) << piece->objectId();
        if (piece->isForMerchUsage(21)) {
            EXPECT_TRUE(SpriteFrameCache::get().hasSpriteFrame(
                "item" + std::to_string(piece->objectId()) + ".png"));
        }
    }
    for (const auto& customer : profile.customers()) {
        auto art = CharacterProfile::profileWithName("item" + std::to_string(customer->objectId()));
        EXPECT_NE(art->getSpriteFrameIndex("thinking", 2), nullptr);
        EXPECT_EQ(art->getAnimationIndex("die", 1)->frames().size(), 2u);
    }
    EXPECT_NE(CharacterProfile::profileWithName("elevator_shaft")->getSpriteFrameIndex("front", 0),
              nullptr);
    std::string log = captured.stop();
    // Only the first 400 characters of the log are shown on failure.
    EXPECT_EQ(log.find("Missing sprite frame"), std::string::npos) << log.substr(0, 400);
    // The caches are purged afterwards so the frames loaded here do not carry into later tests.
    CharacterProfile::purge();
    ItemProfile::purge();
    SpriteFrameCache::purge();
}

// What doors, wall items and air fresheners show beyond their standing picture: a door's open
// picture, a wall item's lift onto its wall and a freshener's puff.
TEST_F(AuthoredContentTest, DoorsOpenWallItemsHangAndFreshenersPuff) {
    GameProfile& profile = GameProfile::get();
    SpriteFrameCache::purge();
    LogCapture captured;
    std::set<std::string> kinds;
    for (const auto& item : profile.items()) {
        const std::string& kind = item->className();
        // Wall items, wall mirrors and doors get the wall-height checks; air fresheners get only
        // the puff checks.
        bool onWall = kind == "WallItem" || kind == "WallMirror" || kind == "Doors";
        if (!onWall && kind != "AirFreshener") continue;
        kinds.insert(kind);
        int id = item->objectId();
        SCOPED_TRACE(std::to_string(id) + " " + kind);
        auto art = ItemProfile::profileWithName("item" + std::to_string(id));
        // Asking a profile for what it lacks stops the program, so each look-up is guarded.
        if (kind == "Doors") {
            EXPECT_TRUE(art->hasSpriteFrame("open"));
        }
        // The open frames are read only after hasSpriteFrame confirms them, since the check above
        // does not stop the test.
        if (kind == "Doors" && art->hasSpriteFrame("open")) {
            for (std::uint32_t direction = 0; direction < 4; ++direction) {
                auto open = art->getSpriteFrameIndex("open", direction);
                EXPECT_NE(open, nullptr) << direction;
                // The open frame must be a different frame from the standing one, not just
                // present.
                EXPECT_NE(open, art->getSpriteFrameIndex("standing", direction)) << direction;
            }
        }
        if (onWall) {
            // The item's picture stands 16 * (depth + 1) below its tile's middle, lifted by the
            // offset; the wall meets the floor 8 above that middle, half a tile aside.
            Point offset = art->spriteOffset();
            EXPECT_EQ(art->sizes().size(), 4u);
            // Only directions 0 and 1 are checked, and the bound on sizes() keeps a short list
            // from being indexed past its end.
            for (std::size_t direction = 0; direction < 2 && direction < art->sizes().size();
                 ++direction) {
                // Even directions hang on the right wall, odd ones on the left.
                Point size = art->sizes()[direction];
                float depth = direction % 2 == 0 ? size.x : size.y;
                // For example, depth 1 with offset.y 40 gives 40 - 32 = 8, exactly the floor line
                // a door needs; offset.y 48 gives 16, which a wall item may use but a door may
                // not.
                float foot = offset.y - (16 * depth + 16);
                if (kind == "Doors") {
                    EXPECT_EQ(foot, 8.0f) << "a door reaches down to the floor";
                } else {
                    EXPECT_GE(foot, 8.0f) << "hangs below where the wall meets the floor";
                }
            }
            EXPECT_EQ(offset.x, -16.0f);
        }
        if (kind == "AirFreshener") {
            EXPECT_TRUE(art->hasAnimation("work"));
            if (art->hasAnimation("work")) {
                EXPECT_FALSE(art->getAnimation("work")->frames().empty());
            }
            // Each freshener's puff comes from a particle file named after its id.
            auto puff =
                ParticleSystem::particleWithFile("particle" + std::to_string(id) + ".plist");
            EXPECT_NE(puff, nullptr);
            if (puff) {
                EXPECT_NE(puff->getTexture(), nullptr);
            }
        }
    }
    // Each of the four kinds must appear at least once in the catalogue.
    EXPECT_EQ(kinds, (std::set<std::string>{"WallItem", "WallMirror", "Doors", "AirFreshener"}));
    std::string log = captured.stop();
    EXPECT_EQ(log.find("Missing sprite frame"), std::string::npos) << log.substr(0, 400);
    ItemProfile::purge();
    SpriteFrameCache::purge();
}

TEST_F(AuthoredContentTest, DefaultSettingsHoldEveryKeyTheGameReads) {
    // The settings file must be found and parsed as a dictionary.
    auto file = CatalogueResources::readDictionary("settings.plist");
    ASSERT_TRUE(file.has_value());
    for (const char* key :
         {"kSortingType", "kIgnoreFriendsRequirement", "alwaysCheckForUpdates", "chartBoostDelay",
          "mysteryStartLevel", "isCrossPromotionEnabled", "activeCrossPromotions",
          "kOfferWallMinLevel", "kReportQuorEvents", "_offers_inAppOfferHasPriority",
          "_offers_offerFetchPeriodHours", "_offers_daysToFirstInAppOffer",
          "_offers_offerShowPeriodHours", "_offers_offerHoursPerPeriod",
          "_offers_resetFlowAfterNormalPurchase"}) {
        // Only presence is checked; a key's value may be anything.
        EXPECT_TRUE(file->contains(key)) << key;
    }
}

}  // namespace
}  // namespace boutique::test
