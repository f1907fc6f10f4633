#pragma once
// Told by a flow layout about taps on cells, the edges it reaches and leaves, and the cells
// it drops. Sides: 0 left, 1 right, 2 up, 3 down.

namespace boutique {

class CEFlowLayout;
class Node;

class CEFlowLayoutDelegate {
public:
    virtual ~CEFlowLayoutDelegate() = default;

    // A tap on a cell where no menu item lies under the finger.
    virtual void layoutElementTouchedForRowAndColumn(CEFlowLayout& layout, int row, int column) = 0;
    virtual void layoutDidScrollToBoundary(CEFlowLayout& layout, int side) {
        (void)layout, (void)side;
    }
    virtual void layoutDidUnscrollFromBoundary(CEFlowLayout& layout, int side) {
        (void)layout, (void)side;
    }
    virtual void layoutWillRemoveNode(CEFlowLayout& layout, Node& node) {
        (void)layout, (void)node;
    }
};

}  // namespace boutique
