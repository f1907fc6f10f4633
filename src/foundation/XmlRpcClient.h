#pragma once
// Remote calls to one XML-RPC server: a method call goes out as an HTTP POST over a
// Transport, and its result, fault or failure comes back on the main thread.
//
// Large replies (content packages, save games) are decoded on a worker thread so the
// frame loop is not held up; small ones are decoded as they arrive. The reply's text is
// moved from the transport to the decoder, never copied.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/Transport.h"
#include "foundation/XmlRpcCodec.h"

namespace boutique {

class XmlRpcClient {
public:
    using CallId = std::uint64_t;
    using ReplyHandler = std::function<void(const XmlRpcReply&)>;
    using ProgressHandler = HttpRequest::ProgressHandler;

    // A call unanswered for this long fails.
    static constexpr double kDefaultTimeoutSeconds = 240;
    static constexpr std::size_t kDefaultMaxReplyBytes = XmlRpcCodec::kDefaultMaxDocumentBytes;
    // Replies larger than this are decoded away from the main thread.
    static constexpr std::size_t kWorkerDecodeBytes = 256u << 10;

    // `url` is the full endpoint, such as "http://localhost:6923/". Without a transport
    // the shared one (Transport::shared()) is used.
    explicit XmlRpcClient(std::string url, std::shared_ptr<Transport> transport = nullptr);
    // Calls still in flight are cancelled: their handlers never run.
    ~XmlRpcClient();
    XmlRpcClient(const XmlRpcClient&) = delete;
    XmlRpcClient& operator=(const XmlRpcClient&) = delete;

    // Sends `method` with `params`. `onReply` runs once on the main thread, never inside
    // call(): a call whose parameters cannot be encoded fails the same way as one the
    // server never answers. `onProgress` follows the reply's download.
    CallId call(std::string method, Array params, ReplyHandler onReply,
                ProgressHandler onProgress = {});
    void cancel(CallId id);
    std::size_t pendingCount() const { return calls_->size(); }

    const std::string& url() const { return url_; }
    void setTimeout(double seconds) { timeoutSeconds_ = seconds; }
    void setMaxReplyBytes(std::size_t bytes) { maxReplyBytes_ = bytes; }

private:
    struct Call;
    using Calls = std::map<CallId, std::shared_ptr<Call>>;

    static void deliver(const std::weak_ptr<Calls>& calls, const std::shared_ptr<Call>& call,
                        XmlRpcReply reply);
    static void handleResponse(const std::weak_ptr<Calls>& calls, const std::shared_ptr<Call>& call,
                               HttpResponse& response);

    std::string url_;
    std::shared_ptr<Transport> transport_;
    std::shared_ptr<Calls> calls_ = std::make_shared<Calls>();
    double timeoutSeconds_ = kDefaultTimeoutSeconds;
    std::size_t maxReplyBytes_ = kDefaultMaxReplyBytes;
    CallId nextId_ = 1;
};

}  // namespace boutique
