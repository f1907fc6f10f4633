#pragma once
// The floors of the store being played, in floor order (ground floor first): elevators and
// stairs reach the floor above and below through them, and an expansion grows them all. The
// store view hands over the floors of the store it shows and takes them back when it goes;
// until then there are none.

#include <memory>
#include <vector>

namespace boutique {

class Level;

class FloorStack {
public:
    // The one the store part keeps for the store being played.
    static FloorStack& played();

    const std::vector<std::shared_ptr<Level>>& floors() const { return floors_; }
    // The floor of that number, or null when the store has none such.
    std::shared_ptr<Level> floorAt(int number) const;
    void setFloors(std::vector<std::shared_ptr<Level>> floors) { floors_ = std::move(floors); }
    void clear() { floors_.clear(); }

private:
    friend class FloorStackTestPeer;
    std::vector<std::shared_ptr<Level>> floors_;
};

}  // namespace boutique
