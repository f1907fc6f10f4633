#pragma once
// The game's small additions to the platform's objects, strings and arrays: a class test
// by class name, number and clock texts, a random element, first-in first-out use of
// arrays, and the sprite-frame lists animations are built from.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/Random.h"

namespace boutique {

class Animation;
class SpriteFrame;

class Extended {
public:
    // --- Classes by name ----------------------------------------------------------------
    // Names a class for the tests below, as seen through pointers to `Base`.
    template <class T, class Base>
    static void registerClass(const std::string& name) {
        ClassEntry& entry = classes()[name];
        entry.exact = std::type_index(typeid(T));
        entry.kindTests[std::type_index(typeid(Base))] = [](const void* object) {
            return dynamic_cast<const T*>(static_cast<const Base*>(object)) != nullptr;
        };
    }
    // Whether the object is of the named class or derives from it; NO for a name no
    // class was registered under (or not for this base).
    template <class Base>
    static bool isKindOf(const Base* object, std::string_view className) {
        const ClassEntry* entry = find(className);
        if (!object || !entry) return false;
        auto test = entry->kindTests.find(std::type_index(typeid(Base)));
        return test != entry->kindTests.end() && test->second(object);
    }
    // Whether the object is exactly of the named class.
    template <class Base>
    static bool isMemberOf(const Base* object, std::string_view className) {
        const ClassEntry* entry = find(className);
        return object && entry && entry->exact == std::type_index(typeid(*object));
    }

    // --- Strings ------------------------------------------------------------------------
    static std::string stringWithInt(std::int64_t value);
    // 1234567 -> "1,234,567".
    static std::string stringWithArmyBoots(std::int64_t value);
    static bool hasDigit(std::string_view text);
    // "HH:MM:SS" of whole hours, minutes and seconds, each cut toward zero; hours may run
    // past two digits.
    static std::string clockyTimeFromSeconds(double seconds);
    static bool containsString(std::string_view text, std::string_view part);

    // --- Arrays -------------------------------------------------------------------------
    // The element at index rand() modulo the count; none in an empty array.
    template <class T>
    static const T* randomObject(const std::vector<T>& array) {
        if (array.empty()) return nullptr;
        return &array[std::size_t(Random::rand()) % array.size()];
    }
    template <class Container, class T>
    static void push(Container& queue, T&& object) {
        queue.push_back(std::forward<T>(object));
    }
    // Takes the first element off; none when the array is empty.
    template <class Container>
    static std::optional<typename Container::value_type> pop(Container& queue) {
        if (queue.empty()) return std::nullopt;
        auto first = std::move(queue.front());
        queue.erase(queue.begin());
        return first;
    }
    template <class Container>
    static void reverse(Container& array) {
        std::size_t count = array.size();
        for (std::size_t i = 0; i + 1 < count - i; ++i) std::swap(array[i], array[count - 1 - i]);
    }

    // The sprite frames the format names with the direction (when given) and each frame
    // number, 0 to count - 1 or those of `order`, from the shared sprite-frame cache. A
    // frame the cache lacks is reported as missing and left out.
    static std::vector<std::shared_ptr<SpriteFrame>> initWithSpriteFramesDirectionFrameCount(
        std::string_view format, const std::optional<std::string>& direction, int frameCount);
    static std::vector<std::shared_ptr<SpriteFrame>> initWithSpriteFramesDirectionFrameOrder(
        std::string_view format, const std::optional<std::string>& direction,
        const std::vector<int>& order);
    // Animations of those frames, `delay` seconds apart.
    static std::shared_ptr<Animation> animationWithFormatDirectionFrameCountDelay(
        std::string_view format, const std::optional<std::string>& direction, int frameCount,
        float delay);
    static std::shared_ptr<Animation> animationWithFormatDirectionFrameOrderDelay(
        std::string_view format, const std::optional<std::string>& direction,
        const std::vector<int>& order, float delay);

private:
    struct ClassEntry {
        std::type_index exact = std::type_index(typeid(void));
        std::map<std::type_index, std::function<bool(const void*)>> kindTests;
    };
    static std::map<std::string, ClassEntry, std::less<>>& classes();
    static const ClassEntry* find(std::string_view name);
};

}  // namespace boutique
