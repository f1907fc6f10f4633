/*
 * Runs one GET at a time over a transport and hands the reply to a handler together with the
 * connection, so that a connection destroyed first is never called back.
 */
#include "game/net/CustomNSURLConnection.h"

namespace boutique {

CustomNSURLConnection::CustomNSURLConnection(std::shared_ptr<Transport> transport)
    : transport_(transport ? std::move(transport) : Transport::shared()) {}

CustomNSURLConnection::~CustomNSURLConnection() {
    cancel();
}

void CustomNSURLConnection::start(const std::string& url, Handler handler, double timeoutSeconds) {
    cancel();
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    // Only a weak pointer reaches the callback, and self_ dies with the connection, so a late
    // reply finds nothing to lock.
    std::weak_ptr<CustomNSURLConnection*> self = self_;
    running_ = transport_->send(std::move(request),
                                [self, handler = std::move(handler)](const HttpResponse& response) {
                                    auto alive = self.lock();
                                    if (!alive) return;
                                    (*alive)->running_.reset();
                                    if (handler) handler(**alive, response);
                                });
}

void CustomNSURLConnection::cancel() {
    if (running_) transport_->cancel(*running_);
    running_.reset();
}

}  // namespace boutique
