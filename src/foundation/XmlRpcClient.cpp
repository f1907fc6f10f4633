/*
 * Each call becomes a Call record in a table keyed by id; its callbacks hold the Call by
 * shared_ptr and the table only by weak_ptr, so they can outlive the client. A reply goes from the
 * transport's completion to handleResponse, which fails it, decodes it inline or decodes it on a
 * detached worker that posts back to the main run loop, and ends in deliver. The Call's cancelled
 * flag guards every step: cancel sets it, and so does deliver, before the handler runs.
 */
#include "foundation/XmlRpcClient.h"

#include <atomic>
#include <thread>

#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/ServerReach.h"

namespace boutique {

struct XmlRpcClient::Call {
    CallId id = 0;
    std::string method;
    ReplyHandler onReply;
    std::size_t maxReplyBytes = 0;
    Transport::RequestId requestId = 0;
    bool requestOpen = false;
    // Set on the main thread, read by the worker that decodes a large reply.
    std::atomic<bool> cancelled = false;
};

XmlRpcClient::XmlRpcClient(std::string url, std::shared_ptr<Transport> transport)
    : url_(std::move(url)), transport_(transport ? std::move(transport) : Transport::shared()) {}

XmlRpcClient::~XmlRpcClient() {
    while (!calls_->empty()) cancel(calls_->begin()->first);
}

XmlRpcClient::CallId XmlRpcClient::call(std::string method, Array params, ReplyHandler onReply,
                                        ProgressHandler onProgress) {
    auto call = std::make_shared<Call>();
    call->id = nextId_++;
    call->method = std::move(method);
    call->onReply = std::move(onReply);
    // The reply limit is taken when the call is made, so setMaxReplyBytes affects only later
    // calls.
    call->maxReplyBytes = maxReplyBytes_;
    calls_->emplace(call->id, call);
    std::weak_ptr<Calls> calls = calls_;

    std::string error;
    std::optional<std::string> body = XmlRpcCodec::encodeCall(call->method, params, &error);
    if (!body) {
        // Posting the failure keeps onReply out of call(); the returned id still works with cancel
        // until the failure is delivered.
        RunLoop::main().postReply([calls, call, error] {
            deliver(calls, call, XmlRpcReply::failure("parameters cannot be sent: " + error));
        });
        return call->id;
    }

    HttpRequest request;
    request.method = "POST";
    request.url = url_;
    request.headers = {{"Content-Type", "text/xml"}};
    request.body = std::move(*body);
    request.timeoutSeconds = timeoutSeconds_;
    request.maxResponseBytes = maxReplyBytes_;
    request.onProgress = std::move(onProgress);
    // The completion clears requestOpen, so cancel asks the transport to cancel only a request it
    // has not finished.
    call->requestOpen = true;
    call->requestId = transport_->send(std::move(request), [calls, call](HttpResponse& r) {
        call->requestOpen = false;
        handleResponse(calls, call, r);
    });
    return call->id;
}

void XmlRpcClient::cancel(CallId id) {
    auto it = calls_->find(id);
    if (it == calls_->end()) return;
    std::shared_ptr<Call> call = it->second;
    calls_->erase(it);
    call->cancelled = true;
    if (call->requestOpen) transport_->cancel(call->requestId);
}

void XmlRpcClient::handleResponse(const std::weak_ptr<Calls>& calls,
                                  const std::shared_ptr<Call>& call, HttpResponse& response) {
    if (call->cancelled) return;
    if (!response.completed()) {
        XmlRpcReply reply = XmlRpcReply::failure(response.error);
        reply.timedOut = response.timedOut;
        reply.httpStatus = response.status;
        deliver(calls, call, std::move(reply));
        return;
    }
    if (!response.succeeded()) {
        XmlRpcReply reply = XmlRpcReply::failure("HTTP status " + std::to_string(response.status));
        reply.httpStatus = response.status;
        deliver(calls, call, std::move(reply));
        return;
    }
    // Bodies up to 256 KiB (262144 bytes) are decoded right here; larger ones move to a worker.
    if (response.body.size() <= kWorkerDecodeBytes) {
        XmlRpcReply reply = XmlRpcCodec::decodeResponse(response.body, call->maxReplyBytes);
        reply.httpStatus = response.status;
        deliver(calls, call, std::move(reply));
        return;
    }
    // The text goes with the worker and is gone once decoded, before the reply is delivered.
    std::thread([calls, call, status = response.status, body = std::move(response.body)]() mutable {
        // Checking again on the worker lets a call cancelled meanwhile skip the decode; swapping
        // with an empty string frees the text's buffer, which clear() would keep.
        if (call->cancelled) return;
        XmlRpcReply reply = XmlRpcCodec::decodeResponse(body, call->maxReplyBytes);
        std::string().swap(body);
        reply.httpStatus = status;
        RunLoop::main().postReply([calls, call, reply = std::move(reply)]() mutable {
            deliver(calls, call, std::move(reply));
        });
    }).detach();
}

void XmlRpcClient::deliver(const std::weak_ptr<Calls>& calls, const std::shared_ptr<Call>& call,
                           XmlRpcReply reply) {
    // Marking the call done and erasing it before the handler runs means a second reply, or a
    // cancel from inside the handler, does nothing, and pendingCount no longer counts the call.
    if (call->cancelled) return;
    call->cancelled = true;  // one reply per call
    if (auto table = calls.lock()) table->erase(call->id);
    if (reply.failed()) {
        // Failures are logged unless ServerReach::quiet accepts the message; faults are always
        // logged with their code.
        if (!ServerReach::quiet(reply.message)) {
            log("XML-RPC call " + call->method + " failed: " + reply.message);
        }
    } else if (reply.isFault()) {
        log("XML-RPC call " + call->method + " answered fault " + std::to_string(reply.faultCode) +
            ": " + reply.message);
    }
    if (call->onReply) call->onReply(reply);
}

}  // namespace boutique
