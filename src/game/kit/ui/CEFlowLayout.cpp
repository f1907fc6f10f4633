/*
 * Keeps a scrollable, clipped grid of cells that are built from a data source only while they are
 * in view. Every setting that changes the table calls updateDimensions, which measures columns and
 * rows from the data source when it answers dimensions and from the fixed cell size otherwise, and
 * then updateContent. updateContent reads the visible window from the content node's position,
 * builds the missing cells and removes those that left the view, telling the delegate. Touch
 * began, moved and ended drag the content and build an impulse; after release updateForScrolling
 * glides on that impulse and uses tableOffset to pull the table back into range. A tap highlights
 * and activates a menu item in the touched cell, or else reports the row and column to the
 * delegate.
 */
#include "game/kit/ui/CEFlowLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "engine/MenuItem.h"
#include "engine/TouchDispatcher.h"

namespace boutique {

namespace {

// The same key must be used to schedule and to unschedule, so both calls read these constants.
constexpr const char* kScrollKey = "updateForScrolling";
constexpr const char* kHighlightKey = "selectTouchedMenuItem";

// A clamp whose bounds may come in either order.
float clampBetween(float value, float a, float b) {
    // std::clamp needs its low bound first, but moveTableWithOffset's bounds swap when the table
    // is smaller than the view: with a view 300 wide, a table 200 wide and no overshoot, the
    // bounds are 100 and 0, so the range is 0 to 100.
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

}  // namespace

CEFlowLayout::CEFlowLayout() : content_(Node::create()) {
    // Node's own setters are called here, so the world corners are not computed yet; setPosition,
    // setAnchorPoint, setContentSize, touches and visit refresh them later.
    Node::setPosition(Point(0, 0));
    Node::setAnchorPoint(Point(0, 0));
    addChild(content_);
}

CEFlowLayout::~CEFlowLayout() {
    if (Director* director = Director::current()) {
        // The cast picks the TargetedTouchDelegate base, whose address can differ from this under
        // multiple inheritance; the same cast is used when the layout unregisters.
        director->getTouchDispatcher().removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    }
}

// --- Settings ---------------------------------------------------------------------------------

void CEFlowLayout::setCellSize(Size size) {
    // The cell size only measures columns and rows when the data source does not answer
    // dimensions.
    cellSize_ = size;
    updateDimensions();
    updateContent();
}

void CEFlowLayout::setTotalRowsSetTotalCols(int rows, int columns) {
    // A data source that answers dimensions overwrites these counts on the next updateDimensions.
    totalRows_ = std::clamp(rows, 0, kMaxCount);
    totalColumns_ = std::clamp(columns, 0, kMaxCount);
    updateDimensions();
    updateContent();
}

void CEFlowLayout::setScrollSensitivity(float value) {
    scrollSensitivity_ = std::clamp(value, 1.0f, 100.0f);
}

void CEFlowLayout::setScrollSmoothness(float value) {
    // The lower bound keeps smoothness and stop factor positive, so each glide frame both moves
    // the table and shrinks the impulse.
    scrollSmoothness_ = std::clamp(value, 0.001f, 1.0f);
}

void CEFlowLayout::setScrollStopFactor(float value) {
    scrollStopFactor_ = std::clamp(value, 0.001f, 1.0f);
}

void CEFlowLayout::setDataSource(const std::shared_ptr<CEFlowLayoutDataSource>& dataSource) {
    dataSource_ = dataSource;
    // Cells are always asked of the data source; this flag only decides whether counts, widths and
    // heights are asked of it too.
    canAskDataSource_ = dataSource && dataSource->answersDimensions();
    updateDimensions();
    updateContent();
}

void CEFlowLayout::setPagingTresholdAsViewRatio(float ratio) {
    // This reads the current view size, so it must follow setContentSize: a ratio of 0.5 on a 300
    // by 200 view gives (150, 100).
    pagingTreshold_ = Point(getContentSize().width * ratio, getContentSize().height * ratio);
}

void CEFlowLayout::setContentSize(Size size) {
    Node::setContentSize(size);
    updateWorldCorners();
    updateContent();
    pageSize_ = size;
}

void CEFlowLayout::setPosition(Point position) {
    Node::setPosition(position);
    updateWorldCorners();
}

void CEFlowLayout::setAnchorPoint(Point anchor) {
    Node::setAnchorPoint(anchor);
    updateWorldCorners();
}

void CEFlowLayout::updateWorldCorners() {
    // Under a flipped or negatively scaled parent the two corners can come in either order, so the
    // hit tests and the clip use min and max.
    worldStart_ = convertToWorldSpace(Point(0, 0));
    worldEnd_ = convertToWorldSpace(Point(width(), height()));
}

void CEFlowLayout::setAllowTouch(bool allow) {
    if (isRunning()) {
        if (allow) {
            registerWithTouchDispatcher();
        } else {
            unregisterWithTouchDispatcher();
        }
    }
    allowTouch_ = allow;
}

// --- Table ----------------------------------------------------------------------------------

std::int64_t CEFlowLayout::keyFor(int row, int column) const {
    // Keys run down each column first: with 5 rows, row 2 of column 3 gets 2 + 3 * 5 = 17.
    return std::int64_t{row} + std::int64_t{column} * totalRows_;
}

float CEFlowLayout::rowBottomEdge(int row) const {
    // Rows run down from the top, so a row's bottom is the total height minus every row down to
    // it. With heights 30, 40 and 50, row 1 ends at 120 - 30 - 40 = 50. The row must be below
    // rowHeights_.size().
    float y = totalSize_.height;
    for (int r = 0; r <= row; ++r) y -= rowHeights_[r];
    return y;
}

float CEFlowLayout::columnLeftEdge(int column) const {
    float x = 0;
    // Sums the widths of the columns to the left, so column 0 starts at 0.
    for (int c = 0; c < column; ++c) x += columnWidths_[c];
    return x;
}

void CEFlowLayout::updateDimensions() {
    auto dataSource = dataSource_.lock();
    if (canAskDataSource_ && dataSource) {
        totalColumns_ = dataSource->layoutNumberOfColumns(*this);
        totalRows_ = dataSource->layoutNumberOfRows(*this);
    }
    // On negative counts the old measures stay; updateContent then sees a count of zero or less
    // and removes every cell.
    if (totalColumns_ < 0 || totalRows_ < 0) return;
    columnWidths_.clear();
    rowHeights_.clear();
    totalSize_ = Size();
    bool ask = canAskDataSource_ && dataSource;
    for (int c = 0; c < totalColumns_; ++c) {
        float w = ask ? dataSource->layoutWidthForColumn(*this, c) : cellSize_.width;
        columnWidths_.push_back(w);
        totalSize_.width += w;
    }
    for (int r = 0; r < totalRows_; ++r) {
        float h = ask ? dataSource->layoutHeightForRow(*this, r) : cellSize_.height;
        rowHeights_.push_back(h);
        totalSize_.height += h;
    }
}

void CEFlowLayout::removeAllCells() {
    // Unlike the removals in updateContent, this does not tell the delegate.
    for (auto& [key, node] : tagMap_) content_->removeChild(node.get(), true);
    tagMap_.clear();
}

void CEFlowLayout::updateContent() {
    // Counts and measures go out of step when a data source answers negative counts.
    int columns = std::min<int>(totalColumns_, static_cast<int>(columnWidths_.size()));
    int rows = std::min<int>(totalRows_, static_cast<int>(rowHeights_.size()));
    if (columns <= 0 || rows <= 0) {
        removeAllCells();
        return;
    }
    // The content position is where the table's origin sits in the view, so the view covers -c.x
    // to wv - c.x of the table. A view 300 wide over content at x = -450 in a table 1000 wide
    // gives left 450 and right 750.
    const Point c = content_->getPosition();
    const float wv = width(), hv = height();
    const float wt = totalSize_.width, ht = totalSize_.height;
    const float left = std::clamp(-c.x, 0.0f, wt);
    const float right = std::clamp(wv - c.x, 0.0f, wt);
    const float bottom = std::clamp(-c.y, 0.0f, ht);
    const float top = std::clamp(hv - c.y, 0.0f, ht);

    // The first column whose right edge reaches left: with widths of 100 and left 450, the edge
    // reaches 500 at column 4. A single column is always column 0.
    int firstColumn = columns - 1;
    {
        float edge = 0;
        for (int col = 0; col < columns; ++col) {
            edge += columnWidths_[col];
            if (columns == 1 || edge >= left) {
                firstColumn = col;
                break;
            }
        }
    }
    // The first column whose right edge passes right: right 750 gives column 7. When no edge
    // passes, the last column stays.
    int lastColumn = columns - 1;
    {
        float edge = columnLeftEdge(firstColumn);
        for (int col = firstColumn; col < columns; ++col) {
            edge += columnWidths_[col];
            if (edge > right) {
                lastColumn = col;
                break;
            }
        }
    }
    // Edge is the bottom of row r measured from the table's bottom. With rows 50 high, ht 500 and
    // bottom 120, the edge first falls to 120 or below at row 7 (edge 100).
    int bottomRow = rows - 1;
    {
        float edge = ht;
        for (int r = 0; r < rows; ++r) {
            edge -= rowHeights_[r];
            if (edge <= bottom) {
                bottomRow = r;
                break;
            }
        }
    }
    int topRow = 0;
    {
        // Walks up from bottomRow until a row's top edge passes top. From row 7 (top 150) with top
        // 420, the edges climb 150, 200 and so on to 450, which passes at row 1; when none passes,
        // row 0 is the top.
        float topEdge = rowBottomEdge(bottomRow) + rowHeights_[bottomRow];
        for (int r = bottomRow; r >= 1; --r) {
            if (topEdge > top) {
                topRow = r;
                break;
            }
            topEdge += rowHeights_[r - 1];
        }
    }

    // Boundary flags are refreshed on every refill, so the delegate hears of edges as the table
    // moves.
    updateBoundaryStates();

    // Every built key starts out as removable; keys reached in the visible loop are struck out,
    // and the rest are removed below.
    std::vector<std::int64_t> mayGo;
    mayGo.reserve(tagMap_.size());
    for (const auto& [key, node] : tagMap_) mayGo.push_back(key);

    float rowBottom = rowBottomEdge(bottomRow);
    // Rows are filled from the bottom up; each cell's origin is its column's left edge and its
    // row's bottom.
    for (int r = bottomRow; r >= topRow; --r) {
        float x = columnLeftEdge(firstColumn);
        for (int col = firstColumn; col <= lastColumn; ++col) {
            std::int64_t key = keyFor(r, col);
            // A cell that is already built is returned as it is and not placed again; only a new
            // cell gets this origin.
            if (getNodeWithTagAtRowAndColumnWithPosition(key, r, col, Point(x, rowBottom))) {
                std::erase(mayGo, key);
            }
            x += columnWidths_[col];
        }
        rowBottom += rowHeights_[r];
    }

    auto delegate = delegate_.lock();
    for (std::int64_t key : mayGo) {
        auto it = tagMap_.find(key);
        if (it == tagMap_.end()) continue;
        // The local owner keeps the node alive while the delegate hears of it and while it is
        // taken out of content.
        std::shared_ptr<Node> node = it->second;
        tagMap_.erase(it);
        if (node) {
            if (delegate) delegate->layoutWillRemoveNode(*this, *node);
            content_->removeChild(node.get(), true);
        }
    }
}

std::shared_ptr<Node> CEFlowLayout::getNodeWithTagAtRowAndColumnWithPosition(std::int64_t key,
                                                                             int row, int column,
                                                                             Point origin) {
    // Out of range gives null, so any cell built under that key is left in mayGo and removed.
    if (row < 0 || row >= totalRows_ || column < 0 || column >= totalColumns_) return nullptr;
    auto it = tagMap_.find(key);
    if (it != tagMap_.end()) return it->second;
    auto dataSource = dataSource_.lock();
    if (!dataSource) return nullptr;
    std::shared_ptr<Node> node = dataSource->layoutElementForRowAndColumn(*this, row, column);
    if (!node) return nullptr;
    tagMap_[key] = node;
    // The node's own position is kept as an offset inside its cell, and the node is detached from
    // any earlier parent before it joins content.
    node->setPosition(node->getPosition() + origin);
    if (node->getParent()) node->removeFromParent(false);
    content_->addChild(node);
    return node;
}

std::shared_ptr<Node> CEFlowLayout::cellAt(int row, int column) const {
    auto it = tagMap_.find(keyFor(row, column));
    return it == tagMap_.end() ? nullptr : it->second;
}

void CEFlowLayout::reportBoundary(bool& flag, bool reached, int side) {
    // The delegate hears only of changes, not of a side that stays reached.
    if (flag == reached) return;
    flag = reached;
    auto delegate = delegate_.lock();
    if (!delegate) return;
    if (reached) {
        delegate->layoutDidScrollToBoundary(*this, side);
    } else {
        delegate->layoutDidUnscrollFromBoundary(*this, side);
    }
}

void CEFlowLayout::updateBoundaryStates() {
    const Point c = content_->getPosition();
    const float wv = width(), hv = height();
    const float wt = totalSize_.width, ht = totalSize_.height;
    // Content y at or above 0 puts the table's bottom at or above the view's bottom; the 5 point
    // tolerance counts near misses. The up side is reached once the table's top falls below the
    // view's top plus 5.
    reportBoundary(boundDown_, c.y >= -kBoundaryTolerance, kDown);
    reportBoundary(boundUp_, c.y < hv - ht + kBoundaryTolerance, kUp);
    reportBoundary(boundLeft_, c.x >= -kBoundaryTolerance, kLeft);
    reportBoundary(boundRight_, c.x < wv - wt + kBoundaryTolerance, kRight);
}

Point CEFlowLayout::tableOffset() const {
    const Point c = content_->getPosition();
    const float wv = width(), hv = height();
    const float wt = totalSize_.width, ht = totalSize_.height;
    Point offset;
    // A table at least as wide as the view rests anywhere from wv - wt to 0; a narrower one rests
    // at x = 0. A shorter table rests with its top at the view's top: a view 300 high over a table
    // 200 high rests at y = 100, so content at y = 40 gives an offset of 60.
    if (wt >= wv) {
        if (c.x > 0) offset.x = -c.x;
        if (c.x < wv - wt) offset.x = (wv - wt) - c.x;
    } else {
        offset.x = -c.x;
    }
    if (ht >= hv) {
        if (c.y > 0) offset.y = -c.y;
        if (c.y < hv - ht) offset.y = (hv - ht) - c.y;
    } else {
        offset.y = (hv - ht) - c.y;
    }
    return offset;
}

void CEFlowLayout::moveTableWithOffset(Point offset) {
    const float wv = width(), hv = height();
    const float wt = totalSize_.width, ht = totalSize_.height;
    // Easing lets the table overshoot each end by the border offset: with a view 300 wide, a table
    // 1000 wide and a border of 50, x stays between -750 and 50.
    float ax = (easeLeftRight_ && wt >= wv) ? borderOffset_.x : 0;
    float ay = (easeUpDown_ && ht >= hv) ? borderOffset_.y : 0;
    Point c = content_->getPosition();
    c.x = clampBetween(c.x + offset.x, wv - wt - ax, ax);
    c.y = clampBetween(c.y + offset.y, hv - ht - ay, ay);
    content_->setPosition(c);
    updateContent();
}

void CEFlowLayout::setTopRow(float row) {
    const float hv = height(), ht = totalSize_.height;
    Point c = content_->getPosition();
    // A table shorter than the view is pinned to the top and returns without a refill.
    if (ht < hv) {
        content_->setPosition(Point(c.x, hv - ht));
        return;
    }
    if (totalRows_ <= 0 || rowHeights_.empty()) return;
    row = std::clamp(row, 0.0f, static_cast<float>(totalRows_ - 1));
    int n = static_cast<int>(std::floor(row));
    n = std::min<int>(n, static_cast<int>(rowHeights_.size()) - 1);
    float f = row - static_cast<float>(n);
    // Starts from row 0 at the top and adds the rows above the target. With rows 50 high, hv 300,
    // ht 1000 and row 2.5, y = -700 + 100 + 25 = -575.
    float y = hv - ht;
    for (int r = 0; r < n; ++r) y += rowHeights_[r];
    y += f * rowHeights_[n];
    content_->setPosition(Point(c.x, y <= 0 ? y : 0));
    updateContent();
}

void CEFlowLayout::forceUpdate() {
    unscheduleScrolling();
    removeAllCells();
    // Content at the origin puts the table's bottom on the view's bottom.
    content_->setPosition(Point(0, 0));
    updateDimensions();
    updateContent();
}

// --- Scrolling --------------------------------------------------------------------------------

void CEFlowLayout::scheduleScrolling() {
    // While this flag is set, touches find no cell, so no cell taps fire during a glide.
    scrollingScheduled_ = true;
    schedule(
        kScrollKey, [this](float dt) { updateForScrolling(dt); }, 0);
}

void CEFlowLayout::unscheduleScrolling() {
    scrollingScheduled_ = false;
    unschedule(kScrollKey);
    // Stopping also drops the impulse, so a later schedule starts from rest unless an impulse is
    // set first.
    scrollImpulse_ = Point();
}

void CEFlowLayout::updateForScrolling(float dt) {
    // With dt 1/60 and smoothness 0.5, k is 0.125: an impulse of 80 moves 10 points and shrinks by
    // 1 - 0.125 * 0.5 to 75. A single frame never moves more than the view's size.
    const float k = dt * 15.0f * scrollSmoothness_;
    Point step = scrollImpulse_ * k;
    step.x = std::clamp(step.x, -width(), width());
    step.y = std::clamp(step.y, -height(), height());
    scrollImpulse_ = scrollImpulse_ * (1.0f - k * scrollStopFactor_);
    // A remainder of 0.1 or less is spent in this frame's step and zeroed, so the impulse does not
    // creep forever.
    if (std::fabs(scrollImpulse_.x) <= 0.1f) {
        step.x += scrollImpulse_.x;
        scrollImpulse_.x = 0;
    }
    if (std::fabs(scrollImpulse_.y) <= 0.1f) {
        step.y += scrollImpulse_.y;
        scrollImpulse_.y = 0;
    }
    const Point before = tableOffset();
    moveTableWithOffset(step);
    const Point after = tableOffset();

    const float wv = width(), hv = height();
    const float wt = totalSize_.width, ht = totalSize_.height;
    // When the table was off its rest range and still is, the impulse becomes the way back. When
    // the step brought it in, the extra move makes the total exactly before.x, which lands it on
    // the rest edge.
    if (before.x != 0) {
        if (after.x != 0) {
            scrollImpulse_.x = before.x;
        } else {
            if (easeLeftRight_ && wt > wv) moveTableWithOffset(Point(before.x - step.x, 0));
            scrollImpulse_.x = 0;
        }
    }
    if (before.y != 0) {
        if (after.y != 0) {
            scrollImpulse_.y = before.y;
        } else {
            if (easeUpDown_ && ht > hv) moveTableWithOffset(Point(0, before.y - step.y));
            scrollImpulse_.y = 0;
        }
    }
    constexpr float kRest = 0.000001f;
    // Once nothing moves and nothing is left to correct, the glide stops and the content snaps by
    // any tiny offset left over.
    if (std::fabs(scrollImpulse_.x) <= kRest && std::fabs(scrollImpulse_.y) <= kRest &&
        std::fabs(before.x) <= kRest && std::fabs(before.y) <= kRest) {
        unscheduleScrolling();
        content_->setPosition(content_->getPosition() + before);
    }
}

// --- Touches ----------------------------------------------------------------------------------

Point CEFlowLayout::forTouchTouchedNodeAtIndex(Point point, std::shared_ptr<Node>* touchedNode) {
    Point index(-1, -1);
    if (touchedNode) touchedNode->reset();
    const float wt = totalSize_.width, ht = totalSize_.height;
    // During a glide, or beyond the table's width, no cell is reported.
    if (scrollingScheduled_ || point.x < 0 || point.x > wt) return index;
    // Points are in content space with y up, while rows count from the top, so y is turned into a
    // distance from the top.
    const float fromTop = ht - point.y;
    if (fromTop < 0 || fromTop > ht) return index;
    int column = -1;
    float edge = 0;
    for (int c = 0; c < static_cast<int>(columnWidths_.size()); ++c) {
        edge += columnWidths_[c];
        // A point exactly on a border goes to the column on its left; rows below take the upper
        // row in the same way.
        if (edge >= point.x) {
            column = c;
            break;
        }
    }
    int row = -1;
    edge = 0;
    for (int r = 0; r < static_cast<int>(rowHeights_.size()); ++r) {
        edge += rowHeights_[r];
        if (edge >= fromTop) {
            row = r;
            break;
        }
    }
    if (column < 0 || row < 0) return index;
    index = Point(static_cast<float>(column), static_cast<float>(row));
    // Only a cell that is built is handed back; the index is reported either way.
    if (touchedNode) *touchedNode = cellAt(row, column);
    return index;
}

std::shared_ptr<MenuItem> CEFlowLayout::menuItemAtPoint(Node& node, Point worldPoint) {
    if (!node.isVisible()) return nullptr;
    // A copy: nothing here changes the children, but the list must not move under us.
    auto children = node.getChildren();
    for (const auto& child : children) {
        // Children are searched first, so the deepest item under the point wins over its parents.
        if (auto item = menuItemAtPoint(*child, worldPoint)) return item;
    }
    auto* item = dynamic_cast<MenuItem*>(&node);
    if (!item) return nullptr;
    Point local = node.convertToNodeSpace(worldPoint);
    if (Rect(Point(), node.getContentSize()).containsPoint(local)) {
        // The node must be owned by a shared_ptr for shared_from_this to work.
        return std::static_pointer_cast<MenuItem>(node.shared_from_this());
    }
    return nullptr;
}

void CEFlowLayout::selectTouchedMenuItem() {
    unschedule(kHighlightKey);
    // The highlight fires once, after kHighlightDelay, and only if the touch has not moved by
    // then.
    if (touchedItem_ && !touchMoved_) touchedItem_->selected();
}

void CEFlowLayout::onEnter() {
    Node::onEnter();
    if (allowTouch_) registerWithTouchDispatcher();
}

void CEFlowLayout::onExit() {
    if (allowTouch_) unregisterWithTouchDispatcher();
    Node::onExit();
}

void CEFlowLayout::registerWithTouchDispatcher() {
    auto& dispatcher = TouchDispatcher::get();
    // Being registered already makes this a no-op, so onEnter and setAllowTouch can both call it.
    if (dispatcher.isTargetedDelegate(this)) return;
    std::shared_ptr<TargetedTouchDelegate> delegate(shared_from_this(),
                                                    static_cast<TargetedTouchDelegate*>(this));
    // A node with a higher absolute z gets a lower priority number. The aliasing shared_ptrs share
    // ownership with the layout.
    const int priority = static_cast<int>(std::trunc(-getAbsoluteZ()));
    dispatcher.addTargetedDelegate(delegate, priority, false);
    dispatcher.addWheelDelegate(
        std::shared_ptr<WheelDelegate>(shared_from_this(), static_cast<WheelDelegate*>(this)),
        priority);
}

void CEFlowLayout::unregisterWithTouchDispatcher() {
    TouchDispatcher::get().removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    TouchDispatcher::get().removeWheelDelegate(this);
}

bool CEFlowLayout::ccTouchBeganWithEvent(Touch* touch, TouchEvent*) {
    return touchBeganWithTimestamp(touch->getLocation());
}

void CEFlowLayout::ccTouchMovedWithEvent(Touch* touch, TouchEvent*) {
    touchMovedWithTimestamp(touch->getLocation());
}

void CEFlowLayout::ccTouchEndedWithEvent(Touch* touch, TouchEvent*) {
    touchEnd(touch->getLocation());
}

void CEFlowLayout::ccTouchCancelledWithEvent(Touch*, TouchEvent*) {
    unschedule(kHighlightKey);
    if (touchedItem_) touchedItem_->unselected();
    touchedItem_.reset();
    // A table left pulled past an edge eases back as after any release.
    if (touchMoved_) {
        scrollImpulse_ = Point();
        scheduleScrolling();
    }
    touchMoved_ = false;
    touchStart_ = Point(0, 0);
}

bool CEFlowLayout::wheelScrolledAt(Point location, float notches) {
    // The wheel needs at least one axis that may move.
    if (!isVisible() || !allowTouch_ || (!allowTableMoveLR_ && !allowTableMoveUD_)) return false;
    updateWorldCorners();
    if (!(location.x >= std::min(worldStart_.x, worldEnd_.x) &&
          location.x <= std::max(worldStart_.x, worldEnd_.x) &&
          location.y >= std::min(worldStart_.y, worldEnd_.y) &&
          location.y <= std::max(worldStart_.y, worldEnd_.y))) {
        return false;
    }
    unscheduleScrolling();
    // Rolling the wheel away shows the rows above, or the columns to the left of a table
    // that only moves sideways.
    const float step = notches * kWheelStep;
    moveTableWithOffset(allowTableMoveUD_ ? Point(0, -step) : Point(step, 0));
    // The move may overshoot by the border offset; since no glide runs after it, the content is
    // put straight back into its rest range.
    content_->setPosition(content_->getPosition() + tableOffset());
    updateContent();
    return true;
}

bool CEFlowLayout::touchBeganWithTimestamp(Point point) {
    if (!isVisible() || !allowTouch_) return false;
    touchMoved_ = false;
    // Until the point is known to be inside the view, the start stays at (-1, -1).
    touchStart_ = Point(-1, -1);
    updateWorldCorners();
    if (!(point.x >= std::min(worldStart_.x, worldEnd_.x) &&
          point.x <= std::max(worldStart_.x, worldEnd_.x) &&
          point.y >= std::min(worldStart_.y, worldEnd_.y) &&
          point.y <= std::max(worldStart_.y, worldEnd_.y))) {
        return false;
    }
    unscheduleScrolling();
    unschedule(kHighlightKey);
    touchedItem_.reset();
    std::shared_ptr<Node> cell;
    // The world point is turned into content space to find the cell under it.
    forTouchTouchedNodeAtIndex(content_->convertToNodeSpace(point), &cell);
    if (cell) {
        auto item = menuItemAtPoint(*cell, point);
        if (item && item->isEnabled()) {
            touchedItem_ = item;
            scheduleOnce(
                kHighlightKey, [this](float) { selectTouchedMenuItem(); }, kHighlightDelay);
        }
    }
    // A locked axis keeps 0, so every drag step along it is 0.
    touchStart_ = Point(allowTableMoveLR_ ? point.x : 0, allowTableMoveUD_ ? point.y : 0);
    return true;
}

void CEFlowLayout::touchMovedWithTimestamp(Point point) {
    const Point masked(allowTableMoveLR_ ? point.x : 0, allowTableMoveUD_ ? point.y : 0);
    if (!touchMoved_) {
        // The tap tolerance is measured on the axes the table may move along.
        if (masked.distanceTo(touchStart_) < touchRadiusTreshold_) return;
        if (touchedItem_) touchedItem_->unselected();
    }
    touchMoved_ = true;
    if (!allowTableMoveLR_ && !allowTableMoveUD_) return;
    Point step = masked - touchStart_;
    // Steps within the sensitivity on both axes keep only a tenth of the old impulse, so a drag
    // that slows down before release glides little. With sensitivity 4, a step of (2, 1) on an x
    // impulse of 30 gives 2 + 3 = 5.
    float f = (std::fabs(step.x) <= scrollSensitivity_ && std::fabs(step.y) <= scrollSensitivity_)
                  ? 0.1f
                  : 0.9f;
    scrollImpulse_ = step + scrollImpulse_ * f;
    // Dragging can also pull the table past its ends by the border offset.
    moveTableWithOffset(step);
    touchStart_ = masked;
}

void CEFlowLayout::touchEnd(Point point) {
    unschedule(kHighlightKey);
    // The item's call-back may drop the last owner of this layout.
    auto keep = shared_from_this();
    if (touchedItem_) touchedItem_->unselected();
    if (touchMoved_) {
        // A small impulse at release is dropped, but the glide still runs, so a table pulled past
        // an edge eases back.
        if (std::fabs(scrollImpulse_.x) <= scrollSensitivity_ &&
            std::fabs(scrollImpulse_.y) <= scrollSensitivity_) {
            scrollImpulse_ = Point();
        }
        scheduleScrolling();
    } else {
        const Point offset = tableOffset();
        // A tap on a table smaller than the view that sits off its rest position eases it back
        // instead of firing anything.
        bool offRestX = totalSize_.width < width() && offset.x != 0;
        bool offRestY = totalSize_.height < height() && offset.y != 0;
        if (offRestX || offRestY) {
            scrollImpulse_ = Point();
            scheduleScrolling();
        } else if (touchedItem_) {
            // The copy keeps the item alive through activate, even if its handler clears
            // touchedItem_.
            auto item = touchedItem_;
            item->activate();
        } else if (auto delegate = delegate_.lock(); delegate && !scrollingScheduled_) {
            std::shared_ptr<Node> cell;
            Point index = forTouchTouchedNodeAtIndex(content_->convertToNodeSpace(point), &cell);
            if (index.x >= 0 && index.y >= 0) {
                // The index holds the column in x and the row in y, so they are swapped back here.
                delegate->layoutElementTouchedForRowAndColumn(*this, static_cast<int>(index.y),
                                                              static_cast<int>(index.x));
            }
        }
    }
    // The touch state is reset for the next touch.
    touchMoved_ = false;
    touchStart_ = Point(0, 0);
    touchedItem_.reset();
}

// --- Drawing ----------------------------------------------------------------------------------

void CEFlowLayout::visit(DrawContext& context) {
    if (!isVisible()) return;
    // The corners are refreshed every frame, since a parent can move without calling this layout's
    // setters.
    updateWorldCorners();
    Rect clip(std::min(worldStart_.x, worldEnd_.x), std::min(worldStart_.y, worldEnd_.y),
              std::fabs(worldEnd_.x - worldStart_.x), std::fabs(worldEnd_.y - worldStart_.y));
    // Cells that reach outside the view's world rectangle are clipped while the children draw.
    context.pushClip(clip);
    Node::visit(context);
    context.popClip();
}

}  // namespace boutique
