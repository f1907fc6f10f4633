#pragma once
// The owner of a sliding grid, told after every page move so that it can update its
// previous and next arrows (and, in the catalogue menus, build and drop pages).

namespace boutique {

class SlidingMenuDelegate {
public:
    virtual ~SlidingMenuDelegate() = default;
    virtual void refreshNavigationButtons() = 0;
};

}  // namespace boutique
