#pragma once
// A network that is up or down as the test says.

#include "platform/Reachability.h"

namespace boutique {

class FakeReachability : public Reachability {
public:
    NetworkStatus currentReachabilityStatus() const override { return status; }
    NetworkStatus status = NetworkStatus::ReachableViaWiFi;
};

}  // namespace boutique
