/*
 * Abstract reachability check: subclasses report the network status, and isReachable counts either
 * reachable status as connected.
 */
#pragma once
// The network reachability monitor.

namespace boutique {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

class Reachability {
public:
    virtual ~Reachability() = default;
    virtual NetworkStatus currentReachabilityStatus() const = 0;
    bool isReachable() const { return currentReachabilityStatus() != NetworkStatus::NotReachable; }
};

}  // namespace boutique
