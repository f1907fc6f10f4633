// Stores, storage entries and the avatar record.

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "support/StateFixture.h"

namespace boutique::test {
namespace {

using StoreRecords = StateTest;

// Casts floor n to PlaceholderFloor; for any other floor type the result is null, and the callers
// below dereference it without checking.
std::shared_ptr<PlaceholderFloor> floorOf(const StoreObject& store, int n) {
    return std::dynamic_pointer_cast<PlaceholderFloor>(store.levelFloors()[n]);
}

TEST_F(StoreRecords, BuyingMakesFourFloorsWithTheGroundFloorOpen) {
    GameState s;
    auto park = s.stores[1];
    park->buy();
    ASSERT_EQ(park->levelFloors().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(park->levelFloors()[i]->floor(), i);
        EXPECT_EQ(park->levelFloors()[i]->isUnlocked(), i == 0);
        EXPECT_EQ(floorOf(*park, i)->backgroundType(), 1);
    }
    auto ground = park->levelFloors()[0];
    // Calling buy a second time must leave the floors as they are.
    park->buy();  // bought already: nothing changes
    // The same pointer shows that the second buy did not rebuild the ground floor.
    EXPECT_EQ(park->levelFloors()[0], ground);
}

TEST_F(StoreRecords, FloorPricesOnlyForFloorsOneToThree) {
    // Each row gives a floor, its coin price and its gem price: floor 1 costs only coins, floors 2
    // and 3 cost only gems, and floor 0, floor 4 and -1 cost nothing in either.
    const std::tuple<int, float, float> table[] = {{0, 0, 0},  {1, 60000, 0}, {2, 0, 15},
                                                   {3, 0, 25}, {4, 0, 0},     {-1, 0, 0}};
    for (auto [floor, coins, gems] : table) {
        EXPECT_EQ(StoreObject::floorPriceCoins(floor), coins) << floor;
        EXPECT_EQ(StoreObject::floorPriceGems(floor), gems) << floor;
    }
}

TEST_F(StoreRecords, ReachableFloorsFollowDoorsElevatorsAndStairs) {
    StoreObject store("Test", 0, 0, 0, 1);
    store.buy();
    // Every floor is unlocked, so only doors, stairs and the elevator decide which floors can be
    // reached.
    for (auto& f : store.levelFloors()) f->unlock();
    auto reach = [&] {
        std::vector<bool> r;
        for (auto& f : store.levelFloors()) r.push_back(f->isReachable());
        return r;
    };
    // With down stairs on floors 0 and 1, floors 0 to 2 can be reached and floor 3 cannot.
    floorOf(store, 0)->setHasDownStairs(true);
    floorOf(store, 1)->setHasDownStairs(true);
    // Each change is followed by checkFloorAvailability before isReachable is read again.
    store.checkFloorAvailability();
    EXPECT_EQ(reach(), (std::vector<bool>{true, true, true, false}));

    // An elevator on the ground floor adds floor 3, which the stairs could not reach.
    floorOf(store, 0)->setHasElevator(true);
    store.checkFloorAvailability();
    EXPECT_EQ(reach(), (std::vector<bool>{true, true, true, true}));

    // Without a usable ground-floor door no floor can be reached, even though the elevator and the
    // stairs are still there.
    floorOf(store, 0)->setHasUsableDoor(false);
    store.checkFloorAvailability();
    EXPECT_EQ(reach(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(StoreRecords, UnboughtStoresAnswerNothing) {
    // This store is never bought, so it has no floors, and every total and list below is zero or
    // empty.
    StoreObject store("Test", 0, 0, 0, 2);
    EXPECT_EQ(store.calculateTotalEarnings(), 0);
    EXPECT_EQ(store.possibleEarnings(), 0);
    EXPECT_TRUE(store.cashiersInStore().empty());
    EXPECT_TRUE(store.getAllProducingMachinesInStore().empty());
    EXPECT_EQ(store.getTotalPriceForInstantOnAllMachines(), 0);
}

TEST_F(StoreRecords, InstantPriceOfAllMachinesSumsEachOne) {
    StoreObject store("Test", 0, 0, 0, 0);
    store.buy();
    using Kind = StoreFloor::PlacedObject::Kind;
    const double now = Clock::now();
    // The fourth field marks whether a machine is producing and the fifth is when it finishes;
    // machine 31001 is not producing, so it is left out of both results.
    floorOf(store, 0)->setObjects({{Kind::Machine, 31000, {}, true, now + 7200},
                                   {Kind::Machine, 31001, {}, false, now + 99999}});
    floorOf(store, 1)->setObjects({{Kind::Machine, 31000, {}, true, now + 100}});
    EXPECT_EQ(store.getAllProducingMachinesInStore().size(), 2u);
    // The machine finishing 7200 s from now costs 4 and the one finishing 100 s from now costs 1,
    // which gives 5.
    EXPECT_EQ(store.getTotalPriceForInstantOnAllMachines(), 4 + 1);
}

TEST_F(StoreRecords, StorageEntryRoundTrips) {
    auto data = KeyedArchiver::archivedDataWithRootObject(StorageItem::initWithId(20004));
    KeyedUnarchiver::AllowedClasses classes;
    // StorageItem is registered under the class name it is archived with, so the unarchiver can
    // rebuild it.
    classes.add<StorageItem>("StorageItem");
    auto item = std::dynamic_pointer_cast<StorageItem>(
        KeyedUnarchiver::unarchiveObjectWithData(data, classes));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemId(), 20004);
    EXPECT_EQ(item->currentStoreType(), 0);
}

TEST_F(StoreRecords, AvatarDefaultsCopiesAndArchive) {
    AvatarPartsObject avatar;
    const std::pair<int, int> defaults[] = {{109, 16076}, {110, 16055}, {111, 16116}, {113, 16001},
                                            {112, 16007}, {100, 16004}, {114, 16008}};
    for (auto [code, id] : defaults) EXPECT_EQ(*avatar.fieldForPartCode(code), id) << code;
    int empty = 0;
    // Codes 100 to 118 make 19 slots; 7 of them hold the defaults above, so the other 12 start at
    // zero.
    for (int code = 100; code <= 118; ++code) empty += *avatar.fieldForPartCode(code) == 0;
    EXPECT_EQ(empty, 12);

    auto copy = avatar.copy();
    copy->setHatId(16300);
    // Setting the hat on the copy leaves the original's hat at 0, so the two share no field
    // storage.
    EXPECT_EQ(avatar.hatId(), 0);

    // Every field survives, unknown ids and zeros included.
    AvatarPartsObject odd = AvatarPartsObject();
    // Each slot gets code*1000+7, so slot 116 gets 116007, a value that matches no default; eyes
    // is then set to 0 to cover a zero field.
    for (int code = 100; code <= 118; ++code) *odd.fieldForPartCode(code) = code * 1000 + 7;
    odd.setEyesId(0);
    KeyedUnarchiver::AllowedClasses classes;
    // Unarchiving starts from AvatarPartsObject::empty(), so a field missing from the archive
    // keeps the value empty() gave it.
    classes.add("AvatarPartsObject", [] { return AvatarPartsObject::empty(); });
    auto back =
        std::dynamic_pointer_cast<AvatarPartsObject>(KeyedUnarchiver::unarchiveObjectWithData(
            KeyedArchiver::archivedDataWithRootObject(odd), classes));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, odd);
    EXPECT_EQ(back->armTattoId(), 116007);
}

TEST_F(StoreRecords, AvatarMissingKeysReadAsEmptySlots) {
    // A record archived with only the hat: every other slot reads 0, not its default.
    struct HatOnly : Archivable {
        std::string className() const override { return "AvatarPartsObject"; }
        // Writes only the avatarHat key; every other slot has to come from the object the
        // unarchiver starts with.
        void encodeWithCoder(KeyedArchiver& c) const override { c.encodeInt32(16200, "avatarHat"); }
        void initWithCoder(KeyedUnarchiver&) override {}
    };
    KeyedUnarchiver::AllowedClasses classes;
    classes.add("AvatarPartsObject", [] { return AvatarPartsObject::empty(); });
    auto back =
        std::dynamic_pointer_cast<AvatarPartsObject>(KeyedUnarchiver::unarchiveObjectWithData(
            KeyedArchiver::archivedDataWithRootObject(HatOnly()), classes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hatId(), 16200);
    EXPECT_EQ(back->eyesId(), 0);
    EXPECT_EQ(back->topId(), 0);
}

TEST_F(StoreRecords, AvatarWearsOnlyAvatarPiecesInTheirSlot) {
    AvatarPartsObject avatar;
    avatar.setOtherId(16500);
    // The arguments are whether the piece is an avatar piece, the slot code and the item id; the
    // result is true only when the flag is set and that slot holds that id.
    EXPECT_TRUE(avatar.isMerchInAvatar(true, 109, 16076));
    EXPECT_FALSE(avatar.isMerchInAvatar(false, 109, 16076));  // not an avatar piece
    EXPECT_FALSE(avatar.isMerchInAvatar(true, 110, 16076));   // another slot
    EXPECT_FALSE(avatar.isMerchInAvatar(true, 99, 0));        // no such slot
    EXPECT_FALSE(avatar.isMerchInAvatar(true, 119, 0));
    // setOtherId fills slot 108.
    EXPECT_TRUE(avatar.isMerchInAvatar(true, 108, 16500));
}

}  // namespace
}  // namespace boutique::test
