/*
 * Holds the process-wide Transport: shared() makes an HttpClient on first use, and setShared
 * replaces it; setting null makes the next shared() build a fresh one.
 */
#include "foundation/Transport.h"

#include "foundation/HttpClient.h"

namespace boutique {

namespace {
std::shared_ptr<Transport> sharedTransport;
}  // namespace

std::shared_ptr<Transport> Transport::shared() {
    if (!sharedTransport) sharedTransport = std::make_shared<HttpClient>();
    return sharedTransport;
}

void Transport::setShared(std::shared_ptr<Transport> transport) {
    sharedTransport = std::move(transport);
}

}  // namespace boutique
