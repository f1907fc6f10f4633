#pragma once
// The flow layout as a node kind of layout files ("CEFlowLayout"): its reader takes the grid,
// paging, scrolling and touch settings, and hands the layout the active manager's delegate
// and data source. The kit adds it in its install().

#include "game/kit/layout/QCLNodeKinds.h"

namespace boutique {

class CEFlowLayoutKind {
public:
    static const QCLNodeKinds::Kind& kind();
};

}  // namespace boutique
