#pragma once
// The one door to the network. The game's server clients talk to a Transport, so
// tests can answer their requests in-process (FakeTransport) while the game runs on
// libcurl (HttpClient).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace boutique {

struct HttpRequest {
    // Progress of the reply body: bytes received so far and the announced length
    // (-1 while the server has not said).
    using ProgressHandler = std::function<void(std::uint64_t received, std::int64_t expected)>;

    std::string method = "GET";  // "GET" or "POST"
    std::string url;             // http:// or https:// only
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent with POST
    // Real seconds until the whole exchange gives up; 0 waits for ever.
    double timeoutSeconds = 60;
    // A reply body longer than this is refused rather than held in memory.
    std::size_t maxResponseBytes = 16u << 20;
    ProgressHandler onProgress;
};

struct HttpResponse {
    long status = 0;    // the HTTP status; 0 when no reply head arrived
    std::string body;   // the reply body, whatever the status
    std::string error;  // empty when the exchange completed (any status)
    bool timedOut = false;

    bool completed() const { return error.empty(); }
    bool succeeded() const { return completed() && status >= 200 && status < 300; }
};

class Transport {
public:
    using RequestId = std::uint64_t;
    // The handler may take the body away (a large reply is handed on, not copied): the
    // transport is done with the response once it has called the handler.
    using ReplyHandler = std::function<void(HttpResponse&)>;

    virtual ~Transport() = default;

    // Starts the request and returns at once. `onReply` runs exactly once on the main
    // thread, never inside send(), unless the request is cancelled first.
    virtual RequestId send(HttpRequest request, ReplyHandler onReply) = 0;
    // The reply handler of a cancelled request never runs. Unknown ids are ignored.
    virtual void cancel(RequestId id) = 0;

    // The transport every server client uses unless given another: the libcurl client,
    // made on first use. Tests and the headless runner may put a fake in its place.
    static std::shared_ptr<Transport> shared();
    static void setShared(std::shared_ptr<Transport> transport);
};

}  // namespace boutique
