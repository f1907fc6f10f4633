#pragma once
// A table of cells, possibly far larger than the screen, shown in a clipped view. Cells are
// asked of the data source as they come into view and dropped when they leave it (they are
// not reused). The player drags the table; on release it glides on its impulse and eases
// back when it was pulled past an edge. A tap goes to a menu item inside the touched cell,
// else to the delegate as the touched row and column.
//
// The layout's own content size is the view; its child `content` holds the cells and its
// position is the scroll offset. Rows run from the top of the table down, columns from the
// left. It takes touches without swallowing them, so handlers behind it see them too. The
// mouse wheel over the view scrolls the table 40 points a notch, within its ends.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"
#include "engine/TargetedTouchDelegate.h"
#include "engine/WheelDelegate.h"
#include "game/kit/ui/CEFlowLayoutDataSource.h"
#include "game/kit/ui/CEFlowLayoutDelegate.h"

namespace boutique {

class MenuItem;

class CEFlowLayout : public Node, public TargetedTouchDelegate, public WheelDelegate {
public:
    enum Side { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };
    static constexpr int kMaxCount = 10000;
    static constexpr float kBoundaryTolerance = 5.0f;
    static constexpr float kHighlightDelay = 0.05f;
    static constexpr float kWheelStep = 40.0f;

    CEFlowLayout();
    ~CEFlowLayout() override;
    static std::shared_ptr<CEFlowLayout> create() { return std::make_shared<CEFlowLayout>(); }

    const std::shared_ptr<Node>& getContent() const { return content_; }
    Size getTotalSize() const { return totalSize_; }
    Size getCellSize() const { return cellSize_; }
    void setCellSize(Size size);
    float getScaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float scale) { scaleFactor_ = scale; }
    int getTotalRows() const { return totalRows_; }
    int getTotalColumns() const { return totalColumns_; }
    // Each count kept within 0 to 10000; the table is measured and filled again.
    void setTotalRowsSetTotalCols(int rows, int columns);
    void setTotalRows(int rows) { setTotalRowsSetTotalCols(rows, totalColumns_); }
    void setTotalColumns(int columns) { setTotalRowsSetTotalCols(totalRows_, columns); }
    const std::vector<float>& getRowHeights() const { return rowHeights_; }
    const std::vector<float>& getColumnWidths() const { return columnWidths_; }

    bool getAllowTouch() const { return allowTouch_; }
    // On the stage, switching touches off unregisters the layout at once, on registers it.
    void setAllowTouch(bool allow);
    bool getAllowTableMoveLR() const { return allowTableMoveLR_; }
    void setAllowTableMoveLR(bool allow) { allowTableMoveLR_ = allow; }
    bool getAllowTableMoveUD() const { return allowTableMoveUD_; }
    void setAllowTableMoveUD(bool allow) { allowTableMoveUD_ = allow; }
    float getTouchRadiusTreshold() const { return touchRadiusTreshold_; }
    void setTouchRadiusTreshold(float radius) { touchRadiusTreshold_ = radius; }

    float getScrollSensitivity() const { return scrollSensitivity_; }
    void setScrollSensitivity(float value);  // 1 to 100
    float getScrollSmoothness() const { return scrollSmoothness_; }
    void setScrollSmoothness(float value);  // 0.001 to 1
    float getScrollStopFactor() const { return scrollStopFactor_; }
    void setScrollStopFactor(float value);  // 0.001 to 1
    Point getScrollImpulse() const { return scrollImpulse_; }
    bool isScrollingScheduled() const { return scrollingScheduled_; }

    bool getEaseLeftRight() const { return easeLeftRight_; }
    void setEaseLeftRight(bool ease) { easeLeftRight_ = ease; }
    bool getEaseUpDown() const { return easeUpDown_; }
    void setEaseUpDown(bool ease) { easeUpDown_ = ease; }
    Point getBorderOffset() const { return borderOffset_; }
    void setBorderOffset(Point offset) { borderOffset_ = offset; }

    bool boundTouchedUp() const { return boundUp_; }
    bool boundTouchedDown() const { return boundDown_; }
    bool boundTouchedLeft() const { return boundLeft_; }
    bool boundTouchedRight() const { return boundRight_; }

    // Held weakly: the screen owns the layout, not the other way round.
    std::shared_ptr<CEFlowLayoutDataSource> getDataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<CEFlowLayoutDataSource>& dataSource);
    std::shared_ptr<CEFlowLayoutDelegate> getDelegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CEFlowLayoutDelegate>& delegate) {
        delegate_ = delegate;
    }
    bool getCanAskDataSource() const { return canAskDataSource_; }

    // Settings of a swipe-paging mode nothing switches on; kept as the layout files set them.
    bool getSnapCells() const { return snapCells_; }
    void setSnapCells(bool snap) { snapCells_ = snap; }
    Point getPagingTreshold() const { return pagingTreshold_; }
    void setPagingTreshold(Point treshold) { pagingTreshold_ = treshold; }
    void setPagingTresholdAsViewRatio(float ratio);
    Size getPageSize() const { return pageSize_; }
    void setPageSize(Size size) { pageSize_ = size; }
    Point getPageSpeed() const { return pageSpeed_; }
    void setPageSpeed(Point speed) { pageSpeed_ = speed; }
    std::string templateName() const { return {}; }

    // The view size; the cells are filled again for it.
    void setContentSize(Size size) override;
    void setPosition(Point position) override;
    void setAnchorPoint(Point anchor) override;
    Point getWorldStart() const { return worldStart_; }
    Point getWorldEnd() const { return worldEnd_; }

    // Scrolls so that this row (fractions allowed) is at the top of the view.
    void setTopRow(float row);
    // Drops every cell and builds the table again from the data source, last row at the
    // bottom of the view.
    void forceUpdate();

    void updateDimensions();
    void updateContent();
    // How far `content` must move on each axis to be back in its rest range.
    Point tableOffset() const;
    void moveTableWithOffset(Point offset);
    void updateBoundaryStates();
    void scheduleScrolling();
    void unscheduleScrolling();
    void updateForScrolling(float dt);

    // The cell under a point of `content`: x the column, y the row, (-1, -1) for none.
    Point forTouchTouchedNodeAtIndex(Point point, std::shared_ptr<Node>* touchedNode);
    void selectTouchedMenuItem();
    MenuItem* getTouchedItem() const { return touchedItem_.get(); }
    bool isTouchMoved() const { return touchMoved_; }
    // The cell node built for a row and column, if it is built.
    std::shared_ptr<Node> cellAt(int row, int column) const;
    std::size_t builtCellCount() const { return tagMap_.size(); }

    // The menu item under a world point below `node`, children first; hidden subtrees are
    // skipped, enabled is not tested.
    static std::shared_ptr<MenuItem> menuItemAtPoint(Node& node, Point worldPoint);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher();
    void unregisterWithTouchDispatcher();
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    const Node* touchNode() const override { return this; }
    void ccTouchMovedWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchEndedWithEvent(Touch* touch, TouchEvent* event) override;
    // A cancelled touch (the window lost its focus) highlights and fires nothing.
    void ccTouchCancelledWithEvent(Touch* touch, TouchEvent* event) override;
    bool wheelScrolledAt(Point location, float notches) override;
    bool touchBeganWithTimestamp(Point point);
    void touchMovedWithTimestamp(Point point);
    void touchEnd(Point point);

    void visit(DrawContext& context) override;

private:
    std::int64_t keyFor(int row, int column) const;
    std::shared_ptr<Node> getNodeWithTagAtRowAndColumnWithPosition(std::int64_t key, int row,
                                                                   int column, Point origin);
    void removeAllCells();
    void updateWorldCorners();
    float rowBottomEdge(int row) const;
    float columnLeftEdge(int column) const;
    void reportBoundary(bool& flag, bool reached, int side);

    std::shared_ptr<Node> content_;
    std::unordered_map<std::int64_t, std::shared_ptr<Node>> tagMap_;
    Size totalSize_;
    Size cellSize_;
    Point worldStart_;
    Point worldEnd_;
    float scaleFactor_ = 1;
    std::vector<float> rowHeights_;
    std::vector<float> columnWidths_;
    int totalRows_ = 0;
    int totalColumns_ = 0;
    bool touchMoved_ = false;
    Point touchStart_{-1, -1};
    bool allowTouch_ = true;
    bool allowTableMoveLR_ = true;
    bool allowTableMoveUD_ = true;
    float touchRadiusTreshold_ = 0;
    std::shared_ptr<MenuItem> touchedItem_;
    float scrollSensitivity_ = 4;
    float scrollSmoothness_ = 0.5f;
    Point scrollImpulse_;
    float scrollStopFactor_ = 0.5f;
    bool scrollingScheduled_ = false;
    bool easeLeftRight_ = true;
    bool easeUpDown_ = true;
    Point borderOffset_{50, 50};
    bool boundUp_ = false;
    bool boundDown_ = false;
    bool boundLeft_ = false;
    bool boundRight_ = false;
    std::weak_ptr<CEFlowLayoutDataSource> dataSource_;
    bool canAskDataSource_ = false;
    std::weak_ptr<CEFlowLayoutDelegate> delegate_;
    bool snapCells_ = true;
    Point pagingTreshold_;
    Size pageSize_;
    Point pageSpeed_{300, 300};
};

}  // namespace boutique
