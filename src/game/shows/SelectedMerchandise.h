#pragma once
// The outfit a fashion show's model wears: the top, bottom and shoes the player chose in the
// dressing stage, each none until chosen. Judging grades it.

#include <memory>

namespace boutique {

class MerchandiseObject;

struct SelectedMerchandise {
    std::shared_ptr<MerchandiseObject> top;
    std::shared_ptr<MerchandiseObject> bottom;
    std::shared_ptr<MerchandiseObject> shoes;

    bool isComplete() const { return top && bottom && shoes; }
};

}  // namespace boutique
