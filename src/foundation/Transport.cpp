#include "foundation/Transport.h"

#include <mutex>

#include "foundation/HttpClient.h"

namespace boutique {

namespace {
std::mutex sharedMutex;
std::shared_ptr<Transport> sharedTransport;
}  // namespace

std::shared_ptr<Transport> Transport::shared() {
    std::lock_guard lock(sharedMutex);
    if (!sharedTransport) sharedTransport = std::make_shared<HttpClient>();
    return sharedTransport;
}

void Transport::setShared(std::shared_ptr<Transport> transport) {
    std::lock_guard lock(sharedMutex);
    sharedTransport = std::move(transport);
}

}  // namespace boutique
