/*
 * Lays out menu items as pages of a grid and moves the whole grid node to show them: by swipe, by
 * nextPage/previousPage, or, with paging off, by free dragging with a glide along y after release.
 * Children sit in page space, one window width (or height) per page. Page moves go through
 * moveToCurrentPage, which slides the grid, tells the delegate (the parent, when it implements
 * SlidingMenuDelegate) and schedules stopMoving. One finger is followed at a time through state_.
 * A touch that never moves the grid fires the item under it. While clipping is on, drawing is cut
 * to the window rect.
 */
#include "game/kit/ui/SlidingMenuGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "engine/TouchDispatcher.h"
#include "game/kit/services/GameServices.h"

namespace boutique {

namespace {

constexpr const char* kGridGlideKey = "moveBecauseAcceleration";
constexpr const char* kStopMovingKey = "stopMoving";

// Children tagged in this range are skipped by GetItemWithinTouch, so they show but are never
// selected or fired.
bool isUntouchable(const Node& node) {
    return node.getTag() >= SlidingMenuGrid::kFirstUntouchableTag &&
           node.getTag() <= SlidingMenuGrid::kLastUntouchableTag;
}

bool inTutorial() {
    return GameServices::get().progression().isInTutorial();
}

}  // namespace

SlidingMenuGrid::SlidingMenuGrid(const Items& items, int cols, int rows, Point position,
                                 Point padding, Size size, Point offset, bool verticalPaging,
                                 int zStart, bool bounce)
    : padding_(padding),
      menuOrigin_(position),
      menuSize_(size),
      menuOffset_(offset),
      bVerticalPaging_(verticalPaging),
      bounceEnabled_(bounce),
      numColumns_(cols),
      numRows_(rows) {
    setIsTouchEnabled(true);
    // Children get consecutive z orders from zStart in array order; null entries are skipped and
    // use no z value. Each keeps its own tag, which removePage matches on.
    int z = zStart;
    for (const auto& item : items) {
        if (item) addChild(item, z++, item->getTag());
    }
    if (bVerticalPaging_) {
        buildGridVertical();
    } else {
        buildGrid(0);
    }
    setPosition(menuOrigin_);
    menuCurrentPosition_ = menuOrigin_;
}

std::shared_ptr<SlidingMenuGrid> SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffset(
    const Items& items, int cols, int rows, Point position, Point padding, Size size,
    Point offset) {
    return std::make_shared<SlidingMenuGrid>(items, cols, rows, position, padding, size, offset,
                                             false, 1, true);
}

std::shared_ptr<SlidingMenuGrid>
SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffsetVerticalPaging(
    const Items& items, int cols, int rows, Point position, Point padding, Size size, Point offset,
    bool verticalPaging) {
    return std::make_shared<SlidingMenuGrid>(items, cols, rows, position, padding, size, offset,
                                             verticalPaging, 1, true);
}

std::shared_ptr<SlidingMenuGrid>
SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffsetPage(const Items& items, int cols,
                                                                    int rows, Point position,
                                                                    Point padding, Size size,
                                                                    Point offset, int page) {
    // Example: cols 3, page 2 → zStart 4; page 0 or 1 → 1. Grids built here start with bounce off.
    int zStart = cols * std::max(page - 1, 0) + 1;
    return std::make_shared<SlidingMenuGrid>(items, cols, rows, position, padding, size, offset,
                                             false, zStart, false);
}

bool SlidingMenuGrid::isGliding() const {
    return isScheduled(kGridGlideKey);
}

// --- Layout ---------------------------------------------------------------------------------

void SlidingMenuGrid::placeHorizontally(const std::vector<std::shared_ptr<Node>>& nodes,
                                        int startPage) {
    // Items fill a page row by row, with row 0 highest and each row left to right, then continue
    // one window width over. Offset and padding are scaled by e; the page stride w is not.
    // Example: 2×2 from page 0 → the fifth item is at c 0, r 0 of page 1, x = w + e·offset.x.
    const float w = Director::get().getWinSize().width;
    const float e = ScreenProfile::getEnlargingScaleFactor();
    int c = 0, r = 0, p = startPage;
    for (const auto& node : nodes) {
        node->setPosition(
            Point(w * static_cast<float>(p) + e * (menuOffset_.x + padding_.x * c),
                  e * (menuOffset_.y + padding_.y * static_cast<float>(numRows_ - 1 - r))));
        if (++c == numColumns_) {
            c = 0;
            if (++r == numRows_) {
                r = 0;
                ++p;
            }
        }
    }
}

void SlidingMenuGrid::buildGrid(int startPage) {
    placeHorizontally(getChildren(), startPage);
    int perPage = numColumns_ * numRows_;
    int count = static_cast<int>(getChildrenCount());
    // Ceiling division: 7 items at 3 per page → 3 pages. Zero columns or rows give 0 pages rather
    // than a division by zero.
    iPageCount_ = perPage > 0 ? (count + perPage - 1) / perPage : 0;
}

void SlidingMenuGrid::buildGridVertical() {
    const float h = Director::get().getWinSize().height;
    int c = 0, r = 0, p = 0;
    std::shared_ptr<Node> last;
    for (const auto& node : getChildren()) {
        // Items hang from their top centre. Pages stack downwards one window height apart. Padding
        // and offset are not scaled here.
        node->setAnchorPoint(Point(0.5f, 1.0f));
        node->setPosition(
            Point(menuOffset_.x + menuSize_.width * 0.5f + padding_.x * c,
                  menuSize_.height + menuOffset_.y - padding_.y * r - h * static_cast<float>(p)));
        last = node;
        if (++c == numColumns_) {
            c = 0;
            if (++r == numRows_) {
                r = 0;
                ++p;
            }
        }
    }
    int perPage = numColumns_ * numRows_;
    int count = static_cast<int>(getChildrenCount());
    iPageCount_ = perPage > 0 ? (count + perPage - 1) / perPage : 0;
    // The negated y of menuPossitionBottom_ is the highest point the grid rests at; bounce and
    // moveToEndOfPage read it. With no children it keeps its old value.
    if (last) {
        Point bottom = last->getPosition();
        menuPossitionBottom_ = Point(bottom.x, bottom.y - padding_.y + menuOffset_.y * 0.5f);
    }
}

void SlidingMenuGrid::repositionItemsWithCurrentPage(int page) {
    // The page number is taken as 1-based: both 1 and 0 place the first child on page index 0.
    placeHorizontally(getChildren(), std::max(page - 1, 0));
}

void SlidingMenuGrid::addExtraPageFromArray(int page, const Items& items) {
    std::vector<std::shared_ptr<Node>> added;
    int z = numColumns_ * page + 1;
    for (const auto& item : items) {
        if (!item) continue;
        addChild(item, z++, item->getTag());
        added.push_back(item);
    }
    // Only the new items are placed, from the given page on; existing children keep their
    // positions.
    placeHorizontally(added, page);
}

// Removes children tagged page·perPage + i for each slot i of the page, repeating while a tag
// still matches, so duplicates go too. Example: 3×2 grid, page 2 → tags 12 to 17.
void SlidingMenuGrid::removePage(int page) {
    if (page < 0) return;
    int perPage = numColumns_ * numRows_;
    for (int i = 0; i < perPage; ++i) {
        while (getChildByTag(page * perPage + i)) removeChildByTag(page * perPage + i, true);
    }
}

// Horizontal pages lie to the right, so the grid moves left one window width per page; vertical
// ones lie below, so it moves up. Example: page 2, width 480 → x = origin.x − 960.
Point SlidingMenuGrid::GetPositionOfCurrentPage() const {
    Size win = Director::get().getWinSize();
    if (bVerticalPaging_) {
        return Point(menuOrigin_.x, menuOrigin_.y + win.height * static_cast<float>(iCurrentPage_));
    }
    return Point(menuOrigin_.x - win.width * static_cast<float>(iCurrentPage_), menuOrigin_.y);
}

Point SlidingMenuGrid::GetPositionOfCurrentPageWithOffset(float offset) const {
    // With paging off, the drag offset is added to the free resting position instead.
    Point base = pagingEnabled_ ? GetPositionOfCurrentPage() : menuCurrentPosition_;
    if (bVerticalPaging_) return Point(base.x, base.y + offset);
    return Point(base.x + offset, base.y);
}

// --- Moves ----------------------------------------------------------------------------------

void SlidingMenuGrid::adoptParentAsDelegate() {
    // Adoption happens only while no delegate is set. The aliasing shared_ptr shares the parent's
    // ownership, so the weak reference expires with the parent.
    if (!delegate_.expired() || !getParent()) return;
    if (auto* owner = dynamic_cast<SlidingMenuDelegate*>(getParent())) {
        delegate_ = std::shared_ptr<SlidingMenuDelegate>(getParent()->shared_from_this(), owner);
    }
}

void SlidingMenuGrid::refreshDelegate() {
    if (auto delegate = delegate_.lock()) delegate->refreshNavigationButtons();
}

void SlidingMenuGrid::slideTo(Point target, float seconds) {
    // The earlier slide is stopped first so two moves never run together. A duration of zero or
    // less jumps at once.
    stopActionByTag(kSlideActionTag);
    if (seconds <= 0) {
        setPosition(target);
        return;
    }
    auto move = MoveTo::create(seconds, target);
    move->setTag(kSlideActionTag);
    runAction(move);
}

void SlidingMenuGrid::scheduleStopMoving(float delay) {
    // Rescheduling restarts the timer, so only the latest call's delay counts.
    unschedule(kStopMovingKey);
    scheduleOnce(
        kStopMovingKey, [this](float) { stopMoving(); }, delay);
}

void SlidingMenuGrid::moveToCurrentPage() {
    adoptParentAsDelegate();
    slideTo(GetPositionOfCurrentPage(), fAnimSpeed_ * kSlideTime);
    // keep holds the grid alive through refreshDelegate, even if the delegate drops its own
    // reference.
    auto keep = shared_from_this();
    refreshDelegate();
    scheduleStopMoving(fAnimSpeed_ * kSlideTime);
}

void SlidingMenuGrid::nextPage() {
    // Both page steps do nothing at the ends; with 0 pages, nextPage returns at once too.
    if (iCurrentPage_ >= iPageCount_ - 1) return;
    ++iCurrentPage_;
    moveToCurrentPage();
}

void SlidingMenuGrid::previousPage() {
    if (iCurrentPage_ <= 0) return;
    --iCurrentPage_;
    moveToCurrentPage();
}

// No stopMoving is scheduled here, so bMoving_ and the scroll wait stay as they are.
void SlidingMenuGrid::moveToCurrentPageWithDuration(double seconds) {
    adoptParentAsDelegate();
    slideTo(GetPositionOfCurrentPage(), static_cast<float>(seconds));
    auto keep = shared_from_this();
    refreshDelegate();
}

void SlidingMenuGrid::moveToEndOfPage() {
    adoptParentAsDelegate();
    // The far end: y = −menuPossitionBottom_.y, with x unchanged.
    slideTo(Point(menuCurrentPosition_.x, -menuPossitionBottom_.y), kSlideTime);
    auto keep = shared_from_this();
    refreshDelegate();
    scheduleStopMoving(kSlideTime);
}

void SlidingMenuGrid::stopMoving() {
    bMoving_ = false;
    // With the wait back on, the next drag must cross the dead zone again before the grid follows.
    waitWithScroll_ = true;
    waitPixels_ = 0;
    unschedule(kStopMovingKey);
}

// --- Glide ----------------------------------------------------------------------------------

void SlidingMenuGrid::scheduleGlide() {
    schedule(
        kGridGlideKey, [this](float) { moveBecauseAcceleration(); },
        ScreenProfile::idealInterval());
}

void SlidingMenuGrid::unscheduleGlide() {
    unschedule(kGridGlideKey);
}

void SlidingMenuGrid::moveBecauseAcceleration() {
    // Each frame the speed drops by 1 and the grid moves half the speed along direction_. Example:
    // release speed 6 → steps of 2.5, 2, 1.5, 1, 0.5, 0, and it stops at speed 0.
    speedFactor_ -= 1;
    menuCurrentPosition_.y += speedFactor_ * static_cast<float>(direction_) * 0.5f;
    setPosition(menuCurrentPosition_);
    float y = menuCurrentPosition_.y;
    // The glide also ends once it is past either end by more than kGlideAllowance; bounce then
    // brings it back if enabled.
    if (y < menuOrigin_.y - kGlideAllowance || y > kGlideAllowance - menuPossitionBottom_.y ||
        speedFactor_ < 1) {
        unscheduleGlide();
        if (bounceEnabled_) bounce();
    }
    // Every step pushes stopMoving later, so it fires kSlideTime after the last step.
    scheduleStopMoving(kSlideTime);
}

void SlidingMenuGrid::bounce() {
    float y = menuCurrentPosition_.y;
    // Past the start the grid slides to the current page, past the far end to the end position.
    // menuCurrentPosition_ takes its new value at once, not when the slide finishes.
    if (y < menuOrigin_.y) {
        unscheduleGlide();
        moveToCurrentPage();
        menuCurrentPosition_ = menuOrigin_;
    } else if (y > -menuPossitionBottom_.y) {
        unscheduleGlide();
        moveToEndOfPage();
        menuCurrentPosition_.y = -menuPossitionBottom_.y;
    } else {
        scheduleStopMoving(kSlideTime);
    }
}

// --- Touches --------------------------------------------------------------------------------

Rect SlidingMenuGrid::windowRect() const {
    // The window lies in the parent's space, wherever the parent's anchor puts it.
    Rect window(menuOrigin_, menuSize_);
    return getParent() ? getParent()->nodeToWorldTransform().apply(window) : window;
}

std::shared_ptr<MenuItem> SlidingMenuGrid::GetItemWithinTouch(const Touch& touch) {
    Point location = touch.getLocation();
    // What the clip hides cannot be touched.
    bool reachable = !bClipEnabled_ || windowRect().containsPoint(location);
    const auto& children = getChildren();
    // Children are tested from last to first, so the latest child in order wins. Only MenuItem
    // children are returned; a hit on another node lets the search go on.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node& child = **it;
        if (isUntouchable(child) || !child.isVisible() || !reachable) continue;
        Point local = child.convertToNodeSpace(location);
        if (Rect(Point(), child.getContentSize()).containsPoint(local)) {
            if (auto item = std::dynamic_pointer_cast<MenuItem>(*it)) return item;
        }
    }
    // touchInMenu_ is refreshed only on a miss, the only case in which ccTouchBeganWithEvent reads
    // it.
    touchInMenu_ = windowRect().containsPoint(location);
    return nullptr;
}

void SlidingMenuGrid::registerWithTouchDispatcher() {
    auto delegate = asTargetedDelegate();
    if (!delegate) return;
    TouchDispatcher::get().addTargetedDelegate(delegate, touchDepthPriority(), true);
}

bool SlidingMenuGrid::ccTouchBeganWithEvent(Touch* touch, TouchEvent*) {
    // A second finger while one is down is ignored wholly: taking its place as the origin
    // would make the first finger's next move jump the grid by the distance between them.
    if (state_ != 0) return false;
    touchOrigin_ = touch->getLocation();
    // Whether this touch is a swipe is the touch's own business, not the last one's.
    bMoving_ = false;
    fMoveDelta_ = 0;
    selectedItem_ = GetItemWithinTouch(*touch);
    // The item lights up at once, before any move decides between a tap and a swipe.
    if (selectedItem_) selectedItem_->selected();
    // With swipe-only-on-menu, a touch on neither an item nor the window is refused, and state_
    // stays 0.
    if (bSwipeOnlyOnMenu_ && !selectedItem_ && !touchInMenu_) return false;
    if (accelerateMenu_) {
        // Both glide samples start at the touch and a running glide stops, so the finger catches
        // the grid where it is.
        touchStartPossition_ = touchEndPossition_ = touchOrigin_;
        unscheduleGlide();
    }
    state_ = 1;
    return true;
}

void SlidingMenuGrid::ccTouchMovedWithEvent(Touch* touch, TouchEvent*) {
    // Tutorial drags are ignored, but the touch still ends; with bMoving_ false, it counts as a
    // tap.
    if (inTutorial()) return;
    touchStop_ = touch->getLocation();
    fMoveDelta_ = bVerticalPaging_ ? touchStop_.y - touchOrigin_.y : touchStop_.x - touchOrigin_.x;

    // Without bounce or acceleration, dragging outward from the first or last page is refused. A
    // positive x delta heads to earlier pages; vertically, a negative y delta does.
    if (!bounceEnabled_ && !accelerateMenu_) {
        bool first = iCurrentPage_ == 0;
        bool last = iCurrentPage_ == iPageCount_ - 1;
        if (bVerticalPaging_) {
            if ((first && fMoveDelta_ < 0) || (last && fMoveDelta_ > 0)) return;
        } else {
            if ((first && fMoveDelta_ > 0) || (last && fMoveDelta_ < 0)) return;
        }
    }
    if (accelerateMenu_) {
        // Each move adds the absolute total delta from the origin, not the step. Example at scale
        // 1: deltas 4 then 7 → 11 > 10, and following starts. After that the wait stays off until
        // stopMoving.
        waitPixels_ += std::fabs(fMoveDelta_);
        if (waitPixels_ > 10 * ScreenProfile::getEnlargingScaleFactor()) {
            waitWithScroll_ = false;
            waitPixels_ = 0;
        }
        if (waitWithScroll_) return;
        // The last two move locations are kept; their y difference becomes the release speed.
        touchStartPossition_ = touchEndPossition_;
        touchEndPossition_ = touchStop_;
    }
    setPosition(GetPositionOfCurrentPageWithOffset(fMoveDelta_));
    bMoving_ = true;
}

void SlidingMenuGrid::ccTouchEndedWithEvent(Touch*, TouchEvent*) {
    // An item's call-back may drop the last owner of this grid.
    auto keep = shared_from_this();
    std::shared_ptr<MenuItem> item = std::move(selectedItem_);
    selectedItem_.reset();
    // A touch that never moved the grid is a tap: the item is unhighlighted, then fired.
    if (!bMoving_) {
        if (item) {
            item->unselected();
            item->activate();
        }
    } else if (pagingEnabled_) {
        if (item) item->unselected();
        // A page change needs two or more pages and a delta, cut to whole points, beyond
        // fMoveDeadZone_. Example: horizontal, page 1 of 3, delta −80, dead zone 50 → page 2. On
        // the last page the page stays and the grid slides back.
        if (iPageCount_ >= 2 && std::abs(static_cast<int>(fMoveDelta_)) > fMoveDeadZone_) {
            int page = iCurrentPage_;
            if (bVerticalPaging_) {
                page += fMoveDelta_ < 0 ? -1 : 1;
            } else {
                page += fMoveDelta_ < 0 ? 1 : -1;
            }
            if (page >= 0 && page < iPageCount_) iCurrentPage_ = page;
        }
        moveToCurrentPage();
    } else {
        if (item) item->unselected();
        // Free dragging: where the grid stopped becomes its resting position.
        menuCurrentPosition_ = getPosition();
        if (accelerateMenu_) {
            // Only y glides: the release speed is the y gap between the last two samples.
            float step = touchEndPossition_.y - touchStartPossition_.y;
            speedFactor_ = std::fabs(step);
            direction_ = step < 0 ? -1 : 1;
            scheduleGlide();
        }
        // When the grid already lies past an end, bounce cancels the glide just scheduled and
        // slides back.
        if (bounceEnabled_) bounce();
    }
    state_ = 0;
}

void SlidingMenuGrid::ccTouchCancelledWithEvent(Touch*, TouchEvent*) {
    // A cancelled touch fires nothing and leaves the position, page and bMoving_ as they were.
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_.reset();
    state_ = 0;
}

// --- Drawing --------------------------------------------------------------------------------

void SlidingMenuGrid::beforeDraw(DrawContext& context) {
    // clipPushed_ records this draw's push, so afterDraw pops exactly once even if bClipEnabled_
    // changes in between.
    clipPushed_ = bClipEnabled_;
    if (!clipPushed_) return;
    adoptParentAsDelegate();
    context.pushClip(windowRect());
}

void SlidingMenuGrid::afterDraw(DrawContext& context) {
    if (clipPushed_) context.popClip();
    clipPushed_ = false;
}

}  // namespace boutique
