#pragma once
// The dressing room: the avatar's preview on the left and, on the right, three rows of pieces
// of the chosen tab (body: eyes and mouths, hair, bodies; clothes: tops, bottoms, shoes;
// accessories: face, neck and arm, hands, bags, legs). A tap puts a piece on or takes it off
// a working copy of the player's parts, and the preview follows at once; the four base parts
// (hair, mouth, eyes, body) can be exchanged but never taken off. A piece with a price that
// is not unlocked yet opens the early-unlock pop-up instead. Save stores the working copy in
// the player state, counts the quest action "change the avatar" once, writes the save (which
// draws the avatar picture), has the host draw the avatar again and closes; the close button
// drops the edits.
//
// Closing (by Save or the close button) happens once: the flag is tested and set at the
// start of each, so a second Save, or a Save during the slide away, does nothing at all.

#include <array>
#include <memory>
#include <vector>

#include "game/kit/ui/MenuLayer.h"
#include "game/kit/ui/SlidingMenuDelegate.h"

namespace boutique {

class AvatarModel;
class AvatarPartsObject;
class ImageMenuItem;
class Menu;
class MenuItem;
class MerchandiseObject;
class SlidingMenuGrid;
class Sprite;

class AvatarMenu : public MenuLayer, public SlidingMenuDelegate {
public:
    enum Tab { kBodyTab = 0, kClothesTab = 1, kAccessoriesTab = 2 };
    enum Row { kTopRow = 0, kMiddleRow = 1, kBottomRow = 2 };
    static constexpr int kRowCount = 3;
    static constexpr int kColumns = 3;
    static constexpr int kMarkTag = 10;
    static constexpr int kUnlockZ = 65;
    static constexpr float kCloseSeconds = 0.5f;

    using Pieces = std::vector<std::shared_ptr<MerchandiseObject>>;
    using Tiles = std::vector<std::shared_ptr<ImageMenuItem>>;

    // On a copy of the player's parts, the body tab on page 0 of each row.
    static std::shared_ptr<AvatarMenu> create();

    // The row a piece of that slot code stands in on a tab, -1 when the tab does not offer it.
    static int rowOf(int tab, int code);
    // Locked: priced in coins or gems and not unlocked yet.
    static bool isLocked(const MerchandiseObject& piece);

    void selectBodyTab();
    void selectClothesTab();
    void selectAccessoriesTab();
    // Rebuilds the rows of the current tab on their kept pages (after an early unlock).
    void loadData();

    // A tile of a row tapped (the tile's tag is the piece's index in its row).
    void selectTop(MenuItem* tile);
    void selectMiddle(MenuItem* tile);
    void selectBottom(MenuItem* tile);
    void selectPiece(int row, int index);

    // The working copy: puts the piece on its slot / takes it off (base parts stay on).
    void updateTempAvatar(const MerchandiseObject& piece);
    void removeTempAvatar(const MerchandiseObject& piece);

    // Page arrows by tag: 1 and 2 the top row back and on, 3 and 4 the middle, 5 and 6 the
    // bottom.
    void arrowTapped(MenuItem* arrow);
    void arrowTappedWithTag(int tag);
    void refreshNavigationButtons() override;

    // Save.
    void changeAvatar();
    // Writes the avatar picture of the working copy.
    void createAvatarThumb();
    // The close button.
    void exitMenu();

    int currentTab() const { return currentTab_; }
    const AvatarPartsObject& tempAvatar() const { return *tempAvatar_; }
    const std::shared_ptr<AvatarModel>& model() const { return model_; }
    const Pieces& row(int r) const { return rows_[r]; }
    const Tiles& tiles(int r) const { return tiles_[r]; }
    const std::shared_ptr<SlidingMenuGrid>& grid(int r) const { return grids_[r]; }
    int savedPage(int r) const { return savedPages_[r]; }
    // The page arrow of a tag (1 to 6).
    std::shared_ptr<MenuItem> arrow(int tag) const;
    const std::shared_ptr<ImageMenuItem>& tabButton(int tab) const { return tabButtons_[tab]; }
    const std::shared_ptr<ImageMenuItem>& closeButton() const { return closeButton_; }
    const std::shared_ptr<ImageMenuItem>& saveButton() const { return saveButton_; }
    bool exitInProgress() const { return exitInProgress_; }

private:
    void setAppearance();
    void selectTab(int tab);
    std::shared_ptr<ImageMenuItem> makeTile(int row, int index, const MerchandiseObject& piece);
    void refreshMarks(int row);
    // Tests and sets the closing flag: YES for the first close only.
    bool beginExit();
    void slideAway();
    void removeAfterClosing();

    std::array<Pieces, kRowCount> rows_;
    std::array<Tiles, kRowCount> tiles_;
    std::array<std::shared_ptr<SlidingMenuGrid>, kRowCount> grids_;
    std::array<int, kRowCount> savedPages_{};
    std::array<std::shared_ptr<ImageMenuItem>, 3> tabButtons_;
    std::shared_ptr<AvatarModel> model_;
    std::shared_ptr<AvatarPartsObject> tempAvatar_;
    std::shared_ptr<Menu> arrowsMenu_;
    std::shared_ptr<ImageMenuItem> closeButton_;
    std::shared_ptr<ImageMenuItem> saveButton_;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<Sprite> bgRight_;
    int currentTab_ = kBodyTab;
    bool reading_ = false;
    bool exitInProgress_ = false;
};

}  // namespace boutique
