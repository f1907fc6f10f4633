#pragma once
// The kinds of placeable items by the class names the catalogue and the save files give
// them. The store view makes a bought item from its record's class name; a floor's archive
// names each item's class. The kinds defined beside the floors' own (machines, shop
// assistants, stairs, the catwalk) register themselves here at start-up.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/KeyedUnarchiver.h"

namespace boutique {

class Item;

class ItemClasses {
public:
    using Factory = std::function<std::shared_ptr<Item>()>;

    // A kind under its class name; registering a name again replaces its factory.
    static void registerClass(const std::string& className, Factory factory);
    template <class T>
    static void registerClass(const std::string& className) {
        registerClass(className, [] { return std::make_shared<T>(); });
    }
    // Forgets the kind of that name (a part's uninstall()).
    static void unregisterClass(std::string_view className);
    static bool isRegistered(std::string_view className);

    // A blank item of the kind, or null for a name no kind has.
    static std::shared_ptr<Item> makeBlank(std::string_view className);
    // An item of the kind made from its catalogue id, or null for an unknown kind.
    static std::shared_ptr<Item> createWithClassNameAndId(std::string_view className, int id);
    // Every kind, and the stock batches containers hold, as an archive may name them.
    static void addArchiveClasses(KeyedUnarchiver::AllowedClasses& classes);
};

}  // namespace boutique
