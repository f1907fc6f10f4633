/*
 * Builds and animates the floor menu's buttons. makeFloorButtons empties the menu and adds one
 * button per floor, up to kFloors, tagged with the floor's index. floorButton finds a button again
 * by that tag, and rise, settle and sink each skip any index with no button. rise slides the
 * buttons up from the menu's origin while the menu fades in, and settle puts them in place at
 * once. sink disables them, slides them back down and runs the caller's callback after the
 * fade-out.
 */
#include "game/play/FloorMenu.h"

#include <string>

#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/ScreenProfile.h"
#include "game/store/Level.h"

namespace boutique {

namespace {

constexpr Color3B kLabelColor{112, 75, 105};

std::string picture(const std::string& name) {
    // The HD name puts "-hd" before the last dot, so "active_floor_button.png" gives
    // "active_floor_button-hd.png"; the screen profile chooses between the two.
    const auto dot = name.rfind('.');
    return ScreenProfile::chooseResourceHdImage(name,
                                                name.substr(0, dot) + "-hd" + name.substr(dot));
}

}  // namespace

std::shared_ptr<FloorMenu> FloorMenu::create() {
    auto menu = std::make_shared<FloorMenu>();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(Point(30 * e, 82 * e));
    menu->setScale(ScreenProfile::getImageScaleFactor());
    return menu;
}

Point FloorMenu::risenPosition(int floor) {
    // Floor 2, for example, rises to (0, 110·Y), so each floor stands 50·Y above the one below.
    return Point(0, (50 * float(floor) + 10) * ScreenProfile::getVerticalScaleFactor());
}

void FloorMenu::makeFloorButtons(const std::vector<std::shared_ptr<Level>>& floors,
                                 const std::shared_ptr<Level>& shown,
                                 std::function<void(MenuItem*)> choose) {
    removeAllChildren(true);
    // The buttons live in a menu scaled by the image factor in create, so dividing by that factor
    // keeps label offsets in enlarged units on screen.
    const float s = ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
    const std::string font = ScreenProfile::chooseFontResourceHdImage(
        "Cooper Std_black_white_22.fnt", "Cooper Std_black_white_42.fnt");
    // Bounded by both kFloors and the list's size; a null floor is skipped, leaving its tag
    // without a button.
    for (int i = 0; i < kFloors && std::size_t(i) < floors.size(); ++i) {
        const auto& floor = floors[std::size_t(i)];
        if (!floor) continue;
        std::string image = "locked_floor_button.png";
        Point labelAt(19 * s, 16 * s);
        // The floor on screen takes the active picture before its lock state is looked at; a floor
        // neither shown nor unlocked keeps the locked picture.
        if (floor == shown) {
            image = "active_floor_button.png";
            labelAt = Point(23 * s, 18 * s);
        } else if (floor->isUnlocked()) {
            image = "unlocked_floor_button.png";
            labelAt = Point(19 * s, 15 * s);
        }
        std::shared_ptr<MenuItem> button =
            ImageMenuItem::itemFromNormalImage(picture(image), "", choose);
        // A missing picture leaves a bare button, so the floor can still be chosen.
        if (!button) button = MenuItem::create(choose);
        if (auto label = BitmapFontLabel::labelWithStringFntFile(std::to_string(i), font)) {
            label->setColor(kLabelColor);
            label->setAnchorPoint(Point(0.5f, 0.5f));
            label->setPosition(labelAt);
            button->addChild(label);
        }
        button->setPosition(Point(0, 40 * float(i) * ScreenProfile::getVerticalScaleFactor()));
        button->setOpacity(0);
        // The tag is the floor index that floorButton looks up.
        addChild(button, 1, i);
    }
}

std::shared_ptr<MenuItem> FloorMenu::floorButton(int floor) const {
    // Answers null when no child has that tag or the child is not a MenuItem.
    return std::dynamic_pointer_cast<MenuItem>(getChildByTag(floor));
}

void FloorMenu::rise() {
    for (int i = 0; i < kFloors; ++i) {
        auto button = floorButton(i);
        if (!button) continue;
        button->setIsEnabled(true);
        button->setPosition(Point(0, 0));
        button->runAction(MoveTo::create(kSlideSeconds, risenPosition(i)));
    }
    // Starting from zero makes the fade-in begin unseen whatever opacity a previous sink left.
    setOpacity(0);
    runAction(FadeIn::create(kSlideSeconds));
}

void FloorMenu::settle() {
    for (int i = 0; i < kFloors; ++i) {
        auto button = floorButton(i);
        if (!button) continue;
        button->setIsEnabled(true);
        button->setPosition(risenPosition(i));
        button->setOpacity(255);
    }
}

void FloorMenu::sink(std::function<void()> done) {
    for (int i = 0; i < kFloors; ++i) {
        auto button = floorButton(i);
        if (!button) continue;
        button->setIsEnabled(false);
        button->runAction(MoveTo::create(kSlideSeconds, Point(0, 0)));
    }
    // The callback is queued after the fade, so it runs only once the menu has faded out.
    runAction(
        Sequence::create({FadeOut::create(kSlideSeconds), CallFunc::create(std::move(done))}));
}

}  // namespace boutique
