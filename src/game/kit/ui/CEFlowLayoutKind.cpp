/*
 * Registers the flow layout as a node kind of layout files. The kind's factory makes an empty
 * CEFlowLayout, and its reader fills it from the node's attribute value, using a default for every
 * missing key. QCLNode then reads the common attributes, and only after that does the layout get
 * the active manager's delegate and data source.
 */
#include "game/kit/ui/CEFlowLayoutKind.h"

#include <memory>

#include "game/kit/layout/LayoutValues.h"
#include "game/kit/layout/QCLDeviceNodeManager.h"
#include "game/kit/layout/QCLNode.h"
#include "game/kit/ui/CEFlowLayout.h"

namespace boutique {

namespace {

std::shared_ptr<Node> makeFlowLayout() {
    return std::make_shared<CEFlowLayout>();
}

void loadFlowLayout(Node& node, const Value& a) {
    auto& layout = static_cast<CEFlowLayout&>(node);
    // An absent switch counts as true, so every easing, snapping, touch and table-move switch is
    // on unless the file turns it off.
    auto boolean = [&a](const char* key) {
        return a.contains(key) ? LayoutValues::boolean(a[key]) : true;
    };
    // Counts from the file are checked before they become ints (the layout clamps them too).
    auto count = [&a](const char* key) {
        // Worked cases: an absent key gives 1; 0, a negative value or NaN gives 0; 3.7 becomes 3;
        // anything at or above kMaxCount becomes kMaxCount. The comparison is done in double
        // before the cast, so a huge value never reaches the int conversion.
        if (!a.contains(key)) return 1;
        const double v = a.getDouble(key);
        if (!(v > 0)) return 0;  // NaN too
        return v >= double(CEFlowLayout::kMaxCount) ? CEFlowLayout::kMaxCount : static_cast<int>(v);
    };
    const int rows = count("totalRows");
    const int columns = count("totalColumns");
    layout.setTotalRowsSetTotalCols(rows, columns);
    // With no explicit threshold, paging trips at half the view, ratio 0.5.
    if (a.contains("pagingTreshold")) {
        layout.setPagingTreshold(LayoutValues::point(a["pagingTreshold"]));
    } else {
        layout.setPagingTresholdAsViewRatio(0.5f);
    }
    layout.setPageSpeed(a.contains("pageSpeed") ? LayoutValues::point(a["pageSpeed"])
                                                : Point(300, 300));
    layout.setScrollSensitivity(
        a.contains("scrollSensitivity") ? LayoutValues::real(a["scrollSensitivity"]) : 4.0f);
    layout.setScrollSmoothness(
        a.contains("scrollSmoothness") ? LayoutValues::real(a["scrollSmoothness"]) : 4.0f);
    // When both keys are present, "autostopDuration" wins over "scrollStopFactor". Both feed the
    // same stop factor, which defaults to 0.5.
    if (a.contains("autostopDuration")) {
        layout.setScrollStopFactor(LayoutValues::real(a["autostopDuration"]));
    } else {
        layout.setScrollStopFactor(
            a.contains("scrollStopFactor") ? LayoutValues::real(a["scrollStopFactor"]) : 0.5f);
    }
    layout.setEaseLeftRight(boolean("easeLeftRight"));
    layout.setEaseUpDown(boolean("easeUpDown"));
    layout.setSnapCells(boolean("snapCells"));
    layout.setAllowTouch(boolean("allowTouch"));
    layout.setAllowTableMoveLR(boolean("allowTableMoveLR"));
    layout.setAllowTableMoveUD(boolean("allowTableMoveUD"));
    layout.setPageSize(a.contains("pageSize") ? LayoutValues::size(a["pageSize"])
                                              : layout.getContentSize());
    layout.setTouchRadiusTreshold(a.contains("touchTresh") ? LayoutValues::real(a["touchTresh"])
                                                           : 0.0f);
    // There may be no active manager. Then the retina scale is skipped and both the delegate and
    // the data source are set to null.
    QCLDeviceNodeManager* m = QCLNode::getActiveQCLManager().get();
    if (m && m->isRetina()) layout.setScaleFactor(2);
    QCLNode::loadAttributes(node, a);
    layout.setDelegate(m ? m->flowDelegate() : nullptr);
    layout.setDataSource(m ? m->flowDataSource() : nullptr);
}

}  // namespace

const QCLNodeKinds::Kind& CEFlowLayoutKind::kind() {
    // The kind is built on the first call and the same object is returned afterwards. Only the
    // factory and the reader slots are filled; the other three are null.
    static const QCLNodeKinds::Kind flowLayout{"CEFlowLayout", makeFlowLayout, nullptr,
                                               loadFlowLayout, nullptr};
    return flowLayout;
}

}  // namespace boutique
