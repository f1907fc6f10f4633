#pragma once
// HTTP over libcurl's multi interface. Nothing blocks: transfers advance whenever the
// main run loop polls, and every reply reaches its handler on the main thread.
// Main thread only.
//
// libcurl and its long tail of TLS, name and authentication libraries are not linked: they are
// opened when the first transfer needs them. Without them every request fails with the reason.

#include <map>
#include <memory>

#include "foundation/RunLoop.h"
#include "foundation/Transport.h"

namespace boutique {

class HttpClient final : public Transport {
public:
    HttpClient();
    ~HttpClient() override;  // drops transfers in flight without calling their handlers
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    RequestId send(HttpRequest request, ReplyHandler onReply) override;
    void cancel(RequestId id) override;

    // Advances the transfers and hands out finished replies. The client registers this
    // as a run-loop poller while it has work, so the frame loop normally drives it.
    void poll();
    // Blocks for at most `timeoutMs` until a socket of a transfer is ready, for loops
    // that have nothing else to do (the headless runner, tests). False when idle.
    bool waitForActivity(int timeoutMs);
    std::size_t activeCount() const { return transfers_.size(); }

private:
    struct Transfer;

    void ensurePoller();
    void dropPoller();
    static void finish(Transfer& transfer, int code);
    static std::size_t onBodyData(char* data, std::size_t size, std::size_t count, void* user);

    // The transfers' multi handle, made at the first need: null when libcurl is missing.
    void* multi();

    void* multi_ = nullptr;  // CURLM*
    bool multiTried_ = false;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    RequestId nextId_ = 1;
    RunLoop::TaskId pollerId_ = 0;
};

}  // namespace boutique
