#pragma once
// What the store view and the HUD ask of an item on which fashion shows are held (the
// catwalk, which the fashion-show part defines): whether its show is due, to open it (or the
// offer to buy it early), and to start afresh when it comes out of storage. The store view
// finds it on a floor's item by a dynamic cast.

namespace boutique {

class FashionShowVenue {
public:
    virtual ~FashionShowVenue() = default;
    virtual bool isFashionShowAvailable() const = 0;
    virtual void goToFashionShow() = 0;
    virtual void placeFromStorage() = 0;
};

}  // namespace boutique
