#pragma once
// Where a flow layout gets its cells. The counts and sizes are optional and taken only
// together: a source that gives them says so with answersDimensions; otherwise the layout
// keeps the counts set on it and gives every column and row its cell size.

#include <memory>

namespace boutique {

class CEFlowLayout;
class Node;

class CEFlowLayoutDataSource {
public:
    virtual ~CEFlowLayoutDataSource() = default;

    // The node of a cell, placed by its own position from the cell's corner; the layout owns
    // it from then on. Null leaves the cell empty.
    virtual std::shared_ptr<Node> layoutElementForRowAndColumn(CEFlowLayout& layout, int row,
                                                               int column) = 0;

    virtual bool answersDimensions() const { return false; }
    virtual float layoutWidthForColumn(CEFlowLayout& layout, int column) {
        (void)layout, (void)column;
        return 0;
    }
    virtual float layoutHeightForRow(CEFlowLayout& layout, int row) {
        (void)layout, (void)row;
        return 0;
    }
    virtual int layoutNumberOfColumns(CEFlowLayout& layout) {
        (void)layout;
        return 0;
    }
    virtual int layoutNumberOfRows(CEFlowLayout& layout) {
        (void)layout;
        return 0;
    }
};

}  // namespace boutique
