#pragma once
// Reachability on the desktop: online while some network interface other than
// loopback is up and has an address.

#include "platform/Reachability.h"

namespace boutique {

class DesktopReachability : public Reachability {
public:
    NetworkStatus currentReachabilityStatus() const override;
};

}  // namespace boutique
