#include "foundation/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <vector>

#include "foundation/Log.h"
#include "foundation/ServerReach.h"
#include "foundation/SharedLibrary.h"

namespace boutique {

namespace {

#define BOUTIQUE_CURL_FUNCTIONS(X) \
    X(global_init)                 \
    X(multi_init)                  \
    X(multi_cleanup)               \
    X(multi_add_handle)            \
    X(multi_remove_handle)         \
    X(multi_perform)               \
    X(multi_info_read)             \
    X(multi_poll)                  \
    X(easy_init)                   \
    X(easy_cleanup)                \
    X(easy_setopt)                 \
    X(easy_getinfo)                \
    X(easy_strerror)               \
    X(slist_append)                \
    X(slist_free_all)

// libcurl's functions, each under its name without the "curl_" prefix.
struct Curl {
#define BOUTIQUE_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    BOUTIQUE_CURL_FUNCTIONS(BOUTIQUE_CURL_POINTER)
#undef BOUTIQUE_CURL_POINTER
};

struct LoadedCurl {
    const Curl* curl = nullptr;  // null when libcurl cannot be opened
    std::string error;
};

// libcurl once it is open and set up. A client still holding transfers at exit reaches it
// here after the loading's own record is gone. An atomic: the thread that opens libcurl
// (startLoading's) stores it while the main thread may be reading it for a transfer, and the
// release and acquire hand the table's bound functions over with it.
std::atomic<const Curl*> openedCurl{nullptr};

// Opens libcurl and readies it for use (its global set-up, which is not thread-safe, done
// here once, before any client can call it).
LoadedCurl openCurl() {
    static SharedLibrary library("libcurl.so.4");
    static Curl table;
#define BOUTIQUE_CURL_BIND(name) library.bind(table.name, "curl_" #name);
    BOUTIQUE_CURL_FUNCTIONS(BOUTIQUE_CURL_BIND)
#undef BOUTIQUE_CURL_BIND
    if (!library.usable()) return {nullptr, "no HTTP library (" + library.error() + ")"};
    if (table.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return {nullptr, "the HTTP library failed to start"};
    openedCurl.store(&table, std::memory_order_release);
    return {&table, {}};
}

// The opening, once someone asked for it: on a thread of its own (startLoading), or on the
// thread of the first transfer that needs libcurl. Both are asked for on the main thread,
// where every transfer runs: the opening thread only fills the future, which `get` waits for.
std::shared_future<LoadedCurl> loading;

std::shared_future<LoadedCurl> curlLoading(std::launch how = std::launch::deferred) {
    if (!loading.valid()) loading = std::async(how, openCurl).share();
    return loading;
}

// libcurl, waiting for it to be opened; null (the reason in `loadError()`) when it cannot be.
const Curl* curl() {
    if (const Curl* opened = openedCurl.load(std::memory_order_acquire)) return opened;
    return curlLoading().get().curl;
}

std::string loadError() {
    return curlLoading().get().error;
}

}  // namespace

struct HttpClient::Transfer {
    RequestId id = 0;
    HttpRequest request;
    ReplyHandler onReply;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpResponse response;
    bool done = false;  // finished (or refused before it started), waiting for delivery
    bool overCap = false;
    std::uint64_t reported = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // A transfer holds curl's handles only once libcurl is open.
    ~Transfer() {
        if (easy) curl()->easy_cleanup(easy);
        if (headers) curl()->slist_free_all(headers);
    }
};

namespace {

bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Why a request cannot be sent at all, or "" when it can.
std::string refusalOf(const HttpRequest& request) {
    if (request.method != "GET" && request.method != "POST")
        return "unsupported HTTP method " + request.method;
    if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0)
        return "only http and https URLs are fetched";
    for (const auto& [name, value] : request.headers) {
        // A line break would let one header smuggle in others.
        if (name.empty() || hasLineBreak(name) || hasLineBreak(value))
            return "refused malformed header " + name;
    }
    return {};
}

}  // namespace

void HttpClient::startLoading() {
    curlLoading(std::launch::async);
}

void HttpClient::finishLoading() {
    if (loading.valid()) loading.wait();
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    dropPoller();
    for (auto& [id, transfer] : transfers_) {
        if (transfer->easy) curl()->multi_remove_handle(multi_, transfer->easy);
    }
    transfers_.clear();
    if (multi_) curl()->multi_cleanup(multi_);
}

void* HttpClient::multi() {
    if (!multiTried_) {
        multiTried_ = true;
        if (curl()) multi_ = curl()->multi_init();
    }
    return multi_;
}

Transport::RequestId HttpClient::send(HttpRequest request, ReplyHandler onReply) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = nextId_++;
    transfer->request = std::move(request);
    transfer->onReply = std::move(onReply);
    const RequestId id = transfer->id;
    const HttpRequest& req = transfer->request;

    std::string refusal = refusalOf(req);
    if (refusal.empty() && !multi()) refusal = curl() ? "could not start a transfer" : loadError();
    if (refusal.empty()) {
        transfer->easy = curl()->easy_init();
        if (!transfer->easy) refusal = "could not start a transfer";
    }
    if (!refusal.empty()) {
        log("HTTP request to " + req.url + " refused: " + refusal);
        transfer->response.error = refusal;
        transfer->done = true;  // handed out at the next poll, never inside send()
        transfers_.emplace(id, std::move(transfer));
        ensurePoller();
        return id;
    }

    CURL* easy = transfer->easy;
    curl()->easy_setopt(easy, CURLOPT_URL, req.url.c_str());
    curl()->easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl()->easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl()->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl()->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl()->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl()->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl()->easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl()->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl()->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl()->easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBodyData);
    curl()->easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl()->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                        static_cast<curl_off_t>(req.maxResponseBytes));
    if (req.timeoutSeconds > 0) {
        curl()->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeoutSeconds * 1000));
    }
    if (req.method == "POST") {
        curl()->easy_setopt(easy, CURLOPT_POST, 1L);
        curl()->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                            static_cast<curl_off_t>(req.body.size()));
        curl()->easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());
        // Waiting for "100 Continue" costs a second against servers that never send it.
        transfer->headers = curl()->slist_append(transfer->headers, "Expect:");
    } else {
        curl()->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& [name, value] : req.headers) {
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl()->slist_append(transfer->headers, line.c_str());
    }
    if (transfer->headers) curl()->easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    curl()->multi_add_handle(multi_, easy);
    transfers_.emplace(id, std::move(transfer));
    ensurePoller();
    return id;
}

void HttpClient::cancel(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    if (it->second->easy) curl()->multi_remove_handle(multi_, it->second->easy);
    transfers_.erase(it);
    if (transfers_.empty()) dropPoller();
}

std::size_t HttpClient::onBodyData(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.response.body.size() + bytes > transfer.request.maxResponseBytes) {
        transfer.overCap = true;
        return 0;  // makes curl abort the transfer
    }
    if (transfer.response.body.empty()) {
        // The announced length at once: a large body grown by doubling would hold up to twice
        // its size until it is decoded.
        curl_off_t length = -1;
        curl()->easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0 && static_cast<std::uint64_t>(length) <= transfer.request.maxResponseBytes)
            transfer.response.body.reserve(static_cast<std::size_t>(length));
    }
    transfer.response.body.append(data, bytes);
    return bytes;
}

void HttpClient::finish(Transfer& transfer, int code) {
    transfer.done = true;
    auto& response = transfer.response;
    curl()->easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    if (code == CURLE_OK) {
        ServerReach::answered(transfer.request.url);
        return;
    }
    if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = "reply larger than " + std::to_string(transfer.request.maxResponseBytes) +
                         " bytes refused";
    } else {
        response.error = transfer.errorBuffer[0]
                             ? transfer.errorBuffer
                             : curl()->easy_strerror(static_cast<CURLcode>(code));
    }
    response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    response.body.clear();  // a partial body is no reply
    if (!ServerReach::quiet(response.error)) {
        log("HTTP " + transfer.request.method + " " + transfer.request.url +
            " failed: " + response.error);
    }
}

void HttpClient::poll() {
    // Without a multi handle every transfer was refused before it started.
    if (multi_) {
        int running = 0;
        curl()->multi_perform(multi_, &running);
        CURLMsg* message = nullptr;
        int left = 0;
        while ((message = curl()->multi_info_read(multi_, &left))) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl()->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            if (transfer) finish(*transfer, message->data.result);
        }
    }

    // Handlers may send or cancel requests, so the table is not walked while they run.
    struct Progress {
        RequestId id;
        std::uint64_t received;
        std::int64_t expected;
    };
    std::vector<Progress> progress;
    std::vector<std::unique_ptr<Transfer>> finished;
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        Transfer& transfer = *it->second;
        const std::uint64_t received = transfer.response.body.size();
        const bool failed = transfer.done && !transfer.response.completed();
        if (transfer.easy && transfer.request.onProgress && !failed &&
            received != transfer.reported) {
            transfer.reported = received;
            curl_off_t length = -1;
            curl()->easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            progress.push_back({transfer.id, received, static_cast<std::int64_t>(length)});
        }
        if (transfer.done) {
            if (transfer.easy) curl()->multi_remove_handle(multi_, transfer.easy);
            finished.push_back(std::move(it->second));
            it = transfers_.erase(it);
        } else {
            ++it;
        }
    }
    if (transfers_.empty()) dropPoller();

    // Progress first, so the last step of a finished transfer comes before its reply.
    for (const auto& step : progress) {
        auto it = transfers_.find(step.id);
        if (it != transfers_.end()) {
            it->second->request.onProgress(step.received, step.expected);
            continue;
        }
        for (auto& transfer : finished) {
            if (transfer->id == step.id) transfer->request.onProgress(step.received, step.expected);
        }
    }
    for (auto& transfer : finished) {
        if (transfer->onReply) transfer->onReply(transfer->response);
    }
}

bool HttpClient::waitForActivity(int timeoutMs) {
    if (transfers_.empty()) return false;
    const bool anyDone = std::any_of(transfers_.begin(), transfers_.end(),
                                     [](const auto& entry) { return entry.second->done; });
    if (anyDone || !multi_) return true;
    int ready = 0;
    curl()->multi_poll(multi_, nullptr, 0, std::max(0, timeoutMs), &ready);
    return true;
}

void HttpClient::ensurePoller() {
    // Registered afresh each time: RunLoop::reset() between tests forgets pollers, and
    // removing an id that is already gone does no harm.
    dropPoller();
    pollerId_ = RunLoop::main().addPoller([this] { poll(); });
}

void HttpClient::dropPoller() {
    if (pollerId_ == 0) return;
    RunLoop::main().removePoller(pollerId_);
    pollerId_ = 0;
}

}  // namespace boutique
