#pragma once
// Placing a machine's finished merchandise on the store view: the goods waiting to be put on
// a table, rack or perfume stand and the machine they came from. The view marks the places
// that take them and fades everything else; a tap on a marked one puts the goods there, and
// the machine is free for its next order. Owned by the store view, which switches the modes.

#include <memory>

namespace boutique {

class Container;
class GameLayer;
class Machine;
class Merchandise;
class Touch;

class MerchPlacement {
public:
    explicit MerchPlacement(GameLayer& view) : view_(view) {}
    MerchPlacement(const MerchPlacement&) = delete;
    MerchPlacement& operator=(const MerchPlacement&) = delete;

    // What a ready machine calls: its goods wait to be put on a table, rack or stand.
    void setPLaceMerchWithMachine(int merchId, const std::shared_ptr<Machine>& machine);
    void indicatePlaceForMerchandise();
    std::shared_ptr<Container> getFirstContOfTypeAtPosition(const Merchandise& merchandise,
                                                            const Touch& touch) const;
    void placeMerchTap(const Touch& touch);
    // The pieces a machine sends to the store: the boost (0 counts as 1) times the pieces
    // per shipment, cut to a whole number.
    static int lotSize(float quantityBoost, int numPerShipment);

    const std::shared_ptr<Merchandise>& selectedMerchandise() const { return goods_; }
    const std::shared_ptr<Machine>& machine() const { return machine_; }
    // The goods waiting, as the view keeps or drops them across mode and floor changes.
    void setSelectedMerchandise(std::shared_ptr<Merchandise> goods) { goods_ = std::move(goods); }

private:
    GameLayer& view_;
    std::shared_ptr<Merchandise> goods_;
    std::shared_ptr<Machine> machine_;
};

}  // namespace boutique
