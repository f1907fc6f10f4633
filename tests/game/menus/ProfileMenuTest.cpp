// The profile menu: renaming through the keyboard with the 120-point width limit, the quest
// count when the typing ends, an empty name, and a field that reaches nobody once the menu
// has closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/ImageMenuItem.h"
#include "engine/TextLabel.h"
#include "engine/TextWidth.h"
#include "game/data/GameProfile.h"
#include "game/menus/ProfileMenu.h"
#include "game/menus/StartMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/Quests.h"
#include "platform/fake/FakeTextInput.h"
#include "support/MenuTestSupport.h"
#include "support/PlayFixture.h"
#include "support/QuestPlan.h"

namespace boutique::test {
namespace {

// Exactly 120 points wide in the system font's stand-in at 14 points.
constexpr const char* kWidest = "Boutique Chicaci";

class ProfileMenuTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        TextInput::set(keyboard);
        scene = startScene();
        // A quest whose one objective counts renames (action 9), of ten.
        GameProfile::get().setQuests({questOf({10, 0, {{9, -1, 10}}})});
        state->questBook = QuestBook();
    }
    void TearDown() override {
        TextInput::set(nullptr);
        PlayFixture::TearDown();
    }

    // The profile as the title menu opens it.
    std::shared_ptr<ProfileMenu> openProfile() {
        title = StartMenu::create();
        // Over the running game, as the HUD's main-menu button shows it.
        HudLayer::get()->addChild(title, StartMenu::kTagInGame);
        title->showProfile();
        Director::get().step(0);
        for (const auto& child : title->getChildren()) {
            if (auto menu = std::dynamic_pointer_cast<ProfileMenu>(child)) return menu;
        }
        return nullptr;
    }

    void tapPlate(const ProfileMenu& menu) {
        auto plate = menu.namePlate();
        tapAt(plate->convertToWorldSpace(Point(20, 20)));
    }

    int renames() const { return Quests::objectiveCount(*state, 0, 0); }

    std::shared_ptr<FakeTextInput> keyboard = std::make_shared<FakeTextInput>();
    std::shared_ptr<GameScene> scene;
    std::shared_ptr<StartMenu> title;
};

TEST_F(ProfileMenuTest, ANameUpTo120PointsIsTakenTheNextCharacterIsStrippedAndDoneCountsOnce) {
    ASSERT_EQ(textWidthInPoints(kWidest, ProfileMenu::kNameFont, ProfileMenu::kNameFontSize), 120);
    state->profile.boutiqueName = "Old";
    auto menu = openProfile();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->boutiqueNameLabel()->getString(), "Old");

    tapPlate(*menu);
    EXPECT_TRUE(keyboard->keyboardUp());
    for (int i = 0; i < 3; ++i) keyboard->deleteBackward();
    keyboard->insertText(kWidest);
    EXPECT_EQ(*state->profile.boutiqueName, kWidest);
    keyboard->insertText("x");
    EXPECT_EQ(menu->nameField()->text(), kWidest);
    EXPECT_EQ(*state->profile.boutiqueName, kWidest);
    EXPECT_EQ(menu->boutiqueNameLabel()->getString(), kWidest);
    EXPECT_EQ(renames(), 0);  // every keystroke stored, none counted yet

    keyboard->pressReturn();
    EXPECT_FALSE(keyboard->keyboardUp());
    EXPECT_EQ(renames(), 1);

    // Typing again and ending with the same name counts nothing more.
    tapPlate(*menu);
    keyboard->deleteBackward();
    keyboard->insertText("i");
    keyboard->pressReturn();
    EXPECT_EQ(*state->profile.boutiqueName, kWidest);
    EXPECT_EQ(renames(), 1);
}

TEST_F(ProfileMenuTest, AnEmptyNameIsStoredAndCountsNothing) {
    state->profile.boutiqueName = "Shop";
    auto menu = openProfile();
    tapPlate(*menu);
    for (int i = 0; i < 6; ++i) keyboard->deleteBackward();
    EXPECT_EQ(state->profile.boutiqueName, std::optional<std::string>(""));
    menu->exitMenu();
    EXPECT_EQ(state->profile.boutiqueName, std::optional<std::string>(""));
    EXPECT_EQ(renames(), 0);
}

// The name's plate lies on the cream panel beside the avatar.
TEST_F(ProfileMenuTest, TheNamePlateStaysOnThePanel) {
    auto menu = openProfile();
    std::shared_ptr<Sprite> panel;
    std::function<void(const Node&)> find = [&](const Node& node) {
        for (const auto& child : node.getChildren()) {
            auto sprite = std::dynamic_pointer_cast<Sprite>(child);
            if (sprite && sprite->getPictureName() == "bg-comunitiy.png") panel = sprite;
            find(*child);
        }
    };
    find(*menu);
    ASSERT_TRUE(panel);
    auto box = [](const Node& node) {
        const Size size = node.getContentSize();
        const Point a = node.convertToWorldSpace(Point(0, 0));
        const Point b = node.convertToWorldSpace(Point(size.width, size.height));
        return std::pair{a, b};
    };
    const auto [panelMin, panelMax] = box(*panel);
    const auto [plateMin, plateMax] = box(*menu->namePlate());
    EXPECT_GE(plateMin.x, panelMin.x);
    EXPECT_LE(plateMax.x, panelMax.x);
    EXPECT_LE(plateMax.y, panelMax.y);
}

TEST_F(ProfileMenuTest, ClosingEndsTheTypingAndTheFieldNoLongerReachesTheMenu) {
    state->profile.boutiqueName = "";
    auto menu = openProfile();
    tapPlate(*menu);
    keyboard->insertText("Chic");
    auto field = menu->nameField();
    menu->exitMenu();
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_FALSE(keyboard->keyboardUp());
    EXPECT_EQ(renames(), 1);

    // The field outlives the menu: whatever still reaches it changes nothing.
    EXPECT_FALSE(field->onEditingChanged);
    EXPECT_FALSE(field->onShouldReturn);
    keyboard->becomeFirstResponder(field);
    keyboard->insertText("xyz");
    keyboard->pressReturn();
    EXPECT_EQ(*state->profile.boutiqueName, "Chic");
    EXPECT_EQ(renames(), 1);
}

}  // namespace
}  // namespace boutique::test
