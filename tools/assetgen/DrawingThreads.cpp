#include "assetgen/DrawingThreads.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace boutique::assetgen {

unsigned drawingThreadCount() {
    unsigned cores = 0;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        cores = static_cast<unsigned>(CPU_COUNT(&allowed));
    } else {
        // A machine of more cores than the set holds: the count of them all will do.
        cores = std::thread::hardware_concurrency();
    }
    return std::clamp(cores, 1u, kMostDrawingThreads);
}

}  // namespace boutique::assetgen
