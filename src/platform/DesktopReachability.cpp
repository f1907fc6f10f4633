/*
 * Walks the interface list once and reports Wi-Fi reachability as soon as an up, non-loopback
 * interface with an IPv4 or IPv6 address appears; otherwise, or when the list cannot be read, it
 * reports not reachable.
 */
#include "platform/DesktopReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace boutique {

NetworkStatus DesktopReachability::currentReachabilityStatus() const {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkStatus::NotReachable;
    bool online = false;
    for (ifaddrs* it = list; it && !online; it = it->ifa_next) {
        if (!it->ifa_addr || (it->ifa_flags & IFF_LOOPBACK) || !(it->ifa_flags & IFF_UP)) continue;
        int family = it->ifa_addr->sa_family;
        online = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return online ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable;
}

}  // namespace boutique
