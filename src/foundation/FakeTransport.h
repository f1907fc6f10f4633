#pragma once
// A transport that never touches the network: tests see every request the code under
// test sends and answer it themselves, at the moment they choose.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/Transport.h"

namespace boutique {

class FakeTransport final : public Transport {
public:
    struct Sent {
        RequestId id = 0;
        HttpRequest request;
    };
    using Responder = std::function<HttpResponse(const HttpRequest&)>;

    FakeTransport() = default;
    FakeTransport(const FakeTransport&) = delete;
    FakeTransport& operator=(const FakeTransport&) = delete;

    RequestId send(HttpRequest request, ReplyHandler onReply) override;
    void cancel(RequestId id) override;

    // Every request in the order it was sent, answered or not.
    const std::vector<Sent>& sent() const { return sent_; }
    const HttpRequest& lastRequest() const;
    // Requests neither answered nor cancelled, oldest first.
    std::vector<RequestId> pending() const;

    // Runs the request's handler now, on the calling thread. False when the request
    // is not pending (answered, cancelled or unknown).
    bool answer(RequestId id, HttpResponse response);
    // Answers the oldest pending request; false when none is pending.
    bool answerOldest(HttpResponse response);
    bool fail(RequestId id, std::string error);

    // From now on, requests are answered by `responder` at the next run-loop poll
    // (as a real reply would arrive). An empty responder switches this off.
    void setResponder(Responder responder);

    static HttpResponse ok(std::string body, long status = 200);

private:
    std::vector<Sent> sent_;
    std::map<RequestId, ReplyHandler> pending_;
    Responder responder_;
    RequestId nextId_ = 1;
    // Answers posted by the responder hold this weakly, so they do nothing once the
    // fake is gone.
    std::shared_ptr<FakeTransport*> self_ = std::make_shared<FakeTransport*>(this);
};

}  // namespace boutique
