#pragma once
// The reservation of a try-on place: one customer at a time holds it. Claiming and
// releasing are each a test-and-set (on the main thread, like every customer).

namespace boutique {

class PlaceClaim {
public:
    // YES and reserved when nobody held it; NO when it was already reserved.
    bool claim();
    // YES when it was reserved and is free now; NO when it was not reserved.
    bool unClaim();
    bool ownage() const { return ownage_; }

private:
    bool ownage_ = false;
};

}  // namespace boutique
