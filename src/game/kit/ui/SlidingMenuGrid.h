#pragma once
// The paged grid of menu items: pages of numColumns x numRows items, one page per window
// width (or height when paging vertically). A swipe of more than 10 points slides the grid
// to the next or previous page in 0.5 s and tells the delegate; a tap fires the item under
// the finger. A second mode scrolls a vertical list freely, with a glide after release and a
// slide back at its ends. During the tutorial swipes are ignored, so only taps reach items.
//
// Callers tag each item with its index over all pages (page x columns x rows + index on the
// page). Children tagged 12001 to 12099 are decorations that touches pass over.

#include <memory>
#include <vector>

#include "engine/Layer.h"
#include "game/kit/ui/SlidingMenuDelegate.h"

namespace boutique {

class MenuItem;

class SlidingMenuGrid : public Layer {
public:
    static constexpr int kFirstUntouchableTag = 12001;
    static constexpr int kLastUntouchableTag = 12099;
    static constexpr float kSlideTime = 0.5f;
    static constexpr float kGlideAllowance = 120.0f;
    static constexpr int kSlideActionTag = 0x511DE;

    using Items = std::vector<std::shared_ptr<MenuItem>>;

    // `zStart` is the z order of the first item; the page variant has bounce off.
    SlidingMenuGrid(const Items& items, int cols, int rows, Point position, Point padding,
                    Size size, Point offset, bool verticalPaging, int zStart, bool bounce);

    static std::shared_ptr<SlidingMenuGrid> menuWithArrayColsRowsPositionPaddingSizeOffset(
        const Items& items, int cols, int rows, Point position, Point padding, Size size,
        Point offset);
    static std::shared_ptr<SlidingMenuGrid>
    menuWithArrayColsRowsPositionPaddingSizeOffsetVerticalPaging(const Items& items, int cols,
                                                                 int rows, Point position,
                                                                 Point padding, Size size,
                                                                 Point offset, bool verticalPaging);
    // Callers complete it: set the page count and page, move there with duration 0 and lay
    // out the pages around it.
    static std::shared_ptr<SlidingMenuGrid> menuWithArrayColsRowsPositionPaddingSizeOffsetPage(
        const Items& items, int cols, int rows, Point position, Point padding, Size size,
        Point offset, int page);

    // --- State ----------------------------------------------------------------------------
    // Held weakly; when unset at a slide or a clipped draw, the parent becomes the delegate
    // if it is one.
    std::shared_ptr<SlidingMenuDelegate> getDelegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SlidingMenuDelegate>& delegate) { delegate_ = delegate; }
    int getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    Point getPadding() const { return padding_; }
    void setPadding(Point padding) { padding_ = padding; }
    Point getMenuOrigin() const { return menuOrigin_; }
    void setMenuOrigin(Point origin) { menuOrigin_ = origin; }
    Size getMenuSize() const { return menuSize_; }
    void setMenuSize(Size size) { menuSize_ = size; }
    Point getMenuOffset() const { return menuOffset_; }
    void setMenuOffset(Point offset) { menuOffset_ = offset; }
    bool getTouchInMenu() const { return touchInMenu_; }
    bool getPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    Point getMenuCurrentPosition() const { return menuCurrentPosition_; }
    void setMenuCurrentPosition(Point position) { menuCurrentPosition_ = position; }
    Point getMenuPossitionBottom() const { return menuPossitionBottom_; }
    void setMenuPossitionBottom(Point bottom) { menuPossitionBottom_ = bottom; }
    int getIPageCount() const { return iPageCount_; }
    void setIPageCount(int count) { iPageCount_ = count; }
    int getICurrentPage() const { return iCurrentPage_; }
    void setICurrentPage(int page) { iCurrentPage_ = page; }
    bool getBMoving() const { return bMoving_; }
    bool getBSwipeOnlyOnMenu() const { return bSwipeOnlyOnMenu_; }
    void setBSwipeOnlyOnMenu(bool only) { bSwipeOnlyOnMenu_ = only; }
    bool getBVerticalPaging() const { return bVerticalPaging_; }
    void setBVerticalPaging(bool vertical) { bVerticalPaging_ = vertical; }
    float getFMoveDelta() const { return fMoveDelta_; }
    float getFMoveDeadZone() const { return fMoveDeadZone_; }
    void setFMoveDeadZone(float deadZone) { fMoveDeadZone_ = deadZone; }
    float getFAnimSpeed() const { return fAnimSpeed_; }
    void setFAnimSpeed(float speed) { fAnimSpeed_ = speed; }
    bool getAccelerateMenu() const { return accelerateMenu_; }
    void setAccelerateMenu(bool accelerate) { accelerateMenu_ = accelerate; }
    bool getBounceEnabled() const { return bounceEnabled_; }
    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    float getSpeedFactor() const { return speedFactor_; }
    bool getBClipEnabled() const { return bClipEnabled_; }
    void setBClipEnabled(bool enabled) { bClipEnabled_ = enabled; }
    bool getWaitWithScroll() const { return waitWithScroll_; }
    int getNumColumns() const { return numColumns_; }
    int getNumRows() const { return numRows_; }
    bool isGliding() const;

    // --- Moves ----------------------------------------------------------------------------
    // Slides to the current page in 0.5 s, tells the delegate, stops "moving" 0.5 s later.
    void moveToCurrentPage();
    // Slides there in the time given (0 places the grid at once) and tells the delegate.
    void moveToCurrentPageWithDuration(double seconds);
    // One page on, or one back, sliding there as moveToCurrentPage does; at the last (or
    // first) page nothing moves and the delegate is not told.
    void nextPage();
    void previousPage();
    // Slides a free list to its far end in 0.5 s.
    void moveToEndOfPage();
    void stopMoving();

    // Lay every child out again from page max(page - 1, 0).
    void repositionItemsWithCurrentPage(int page);
    void repositionMerchWithCurrentPage(int page) { repositionItemsWithCurrentPage(page); }
    void repositionItemsAndMerchWithCurrentPage(int page) { repositionItemsWithCurrentPage(page); }
    void addExtraPageFromArray(int page, const Items& items);
    void removePage(int page);

    Point GetPositionOfCurrentPage() const;
    Point GetPositionOfCurrentPageWithOffset(float offset) const;
    // The item under the touch: visible, not a decoration and, with clipping on, inside the
    // window where it is drawn.
    std::shared_ptr<MenuItem> GetItemWithinTouch(const Touch& touch);

    // --- Touches and drawing --------------------------------------------------------------
    void registerWithTouchDispatcher() override;
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchMovedWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchEndedWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchCancelledWithEvent(Touch* touch, TouchEvent* event) override;

    void moveBecauseAcceleration();
    void bounce();

    void beforeDraw(DrawContext& context) override;
    void afterDraw(DrawContext& context) override;

private:
    void buildGrid(int startPage);
    void buildGridVertical();
    void placeHorizontally(const std::vector<std::shared_ptr<Node>>& nodes, int startPage);
    void refreshDelegate();
    void adoptParentAsDelegate();
    void slideTo(Point target, float seconds);
    void scheduleStopMoving(float delay);
    void scheduleGlide();
    void unscheduleGlide();
    Rect windowRect() const;

    std::weak_ptr<SlidingMenuDelegate> delegate_;
    int state_ = 0;
    std::shared_ptr<MenuItem> selectedItem_;
    Point padding_;
    Point menuOrigin_;
    Size menuSize_;
    Point menuOffset_;
    Point touchOrigin_;
    Point touchStop_;
    bool touchInMenu_ = false;
    bool pagingEnabled_ = true;
    Point menuCurrentPosition_;
    Point menuPossitionBottom_;
    int iPageCount_ = 0;
    int iCurrentPage_ = 0;
    bool bMoving_ = false;
    bool bSwipeOnlyOnMenu_ = false;
    bool bVerticalPaging_ = false;
    float fMoveDelta_ = 0;
    float fMoveDeadZone_ = 10;
    float fAnimSpeed_ = 1;
    bool accelerateMenu_ = false;
    bool bounceEnabled_ = true;
    Point touchStartPossition_;
    Point touchEndPossition_;
    int direction_ = 1;
    float speedFactor_ = 0;
    bool bClipEnabled_ = false;
    bool waitWithScroll_ = true;
    float waitPixels_ = 0;
    int numColumns_ = 0;
    int numRows_ = 0;
    bool clipPushed_ = false;
};

}  // namespace boutique
