#pragma once
// An object whose operations the menu items of a layout file may call. A layout file names
// an operation by its "selector"; the responder publishes the table of operations it offers
// under such names, and a name outside the table binds nothing. A downloaded layout can so
// reach only what its screen chose to offer.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace boutique {

class MenuItem;

class LayoutResponder {
public:
    struct Operation {
        std::function<void(LayoutResponder& responder, MenuItem* item)> call;
        // Whether the operation is handed the item that fired.
        bool takesItem = false;
    };
    using Operations = std::map<std::string, Operation, std::less<>>;

    virtual ~LayoutResponder() = default;
    virtual const Operations& layoutOperations() const = 0;

protected:
    // Table entries for operations of a responder kind, with or without the item.
    template <class T>
    static Operation operation(void (T::*op)()) {
        return Operation{[op](LayoutResponder& r, MenuItem*) { (static_cast<T&>(r).*op)(); },
                         false};
    }
    template <class T>
    static Operation operation(void (T::*op)(MenuItem*)) {
        return Operation{
            [op](LayoutResponder& r, MenuItem* item) { (static_cast<T&>(r).*op)(item); }, true};
    }
};

}  // namespace boutique
