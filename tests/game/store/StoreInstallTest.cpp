// The store's install step: real floors and the simulation's kinds of items come with it and
// leave with its uninstall.

#include "game/data/GameStateBase.h"
#include "game/data/StoreFloor.h"
#include "game/store/Install.h"
#include "game/store/ItemClasses.h"
#include "support/FloorFixture.h"

namespace boutique::test {
namespace {

class StoreInstallTest : public FloorFixture {
protected:
    // The game as it stands before the store comes: the test installs it itself.
    void SetUp() override {
        FloorFixture::SetUp();
        boutique::store::uninstall();
    }
    static bool realFloors() {
        return std::dynamic_pointer_cast<Level>(
                   StoreFloorFactory::get().makeFloor(1, liveItemKeys())) != nullptr;
    }
    static bool savesNameFloors() {
        // The stand-in's floors go by "Level" too; only real ones bring their size record
        // and their items.
        auto classes = GameStateBase::allowedClasses();
        return classes.find("NSSize") != nullptr && classes.find("Machine") != nullptr;
    }
    static constexpr const char* kSimulationKinds[] = {"Machine", "Seller", "Stairs", "Elevator"};
};

TEST_F(StoreInstallTest, FloorsAndKindsComeAndGoWithTheStore) {
    EXPECT_FALSE(realFloors());
    EXPECT_FALSE(savesNameFloors());
    for (const char* name : kSimulationKinds) EXPECT_FALSE(ItemClasses::isRegistered(name)) << name;

    boutique::store::install();
    EXPECT_TRUE(realFloors());
    EXPECT_TRUE(savesNameFloors());
    for (const char* name : kSimulationKinds) EXPECT_TRUE(ItemClasses::isRegistered(name)) << name;

    boutique::store::uninstall();
    EXPECT_FALSE(realFloors());
    EXPECT_FALSE(savesNameFloors());
    for (const char* name : kSimulationKinds) EXPECT_FALSE(ItemClasses::isRegistered(name)) << name;
    // The store's own kinds are not the install's to take.
    EXPECT_TRUE(ItemClasses::isRegistered("Cashier"));
}

}  // namespace
}  // namespace boutique::test
