/*
 * Records every request and keeps its handler in an id-ordered map until it is answered or
 * cancelled. When a responder is set, an answer is also queued on the main run loop. Ids rise from
 * 1, so the map's first entry is always the oldest pending request.
 */
#include "foundation/FakeTransport.h"

#include "foundation/RunLoop.h"

namespace boutique {

Transport::RequestId FakeTransport::send(HttpRequest request, ReplyHandler onReply) {
    const RequestId id = nextId_++;
    sent_.push_back({id, request});
    pending_.emplace(id, std::move(onReply));
    if (responder_) {
        // The responder runs at once, inside send, but its reply is posted, so the handler never
        // runs inside send itself.
        HttpResponse response = responder_(request);
        std::weak_ptr<FakeTransport*> self = self_;
        RunLoop::main().postReply([self, id, response = std::move(response)] {
            // If the request was cancelled or answered before the post runs, answer finds nothing
            // and does nothing.
            if (auto fake = self.lock()) (*fake)->answer(id, response);
        });
    }
    return id;
}

void FakeTransport::cancel(RequestId id) {
    pending_.erase(id);
}

const HttpRequest& FakeTransport::lastRequest() const {
    // A static empty request keeps the returned reference valid when nothing has been sent.
    static const HttpRequest none;
    return sent_.empty() ? none : sent_.back().request;
}

std::vector<Transport::RequestId> FakeTransport::pending() const {
    std::vector<RequestId> ids;
    for (const auto& [id, handler] : pending_) ids.push_back(id);
    return ids;
}

bool FakeTransport::answer(RequestId id, HttpResponse response) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return false;
    ReplyHandler handler = std::move(it->second);
    pending_.erase(it);  // before the handler, which may send again
    if (handler) handler(response);
    return true;
}

bool FakeTransport::answerOldest(HttpResponse response) {
    if (pending_.empty()) return false;
    return answer(pending_.begin()->first, std::move(response));
}

bool FakeTransport::fail(RequestId id, std::string error) {
    HttpResponse response;
    response.error = std::move(error);
    return answer(id, std::move(response));
}

void FakeTransport::setResponder(Responder responder) {
    responder_ = std::move(responder);
}

HttpResponse FakeTransport::ok(std::string body, long status) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

}  // namespace boutique
