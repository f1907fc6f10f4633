#pragma once
// A GET over the shared transport that carries three values of its owner's along (whose user,
// which mode, which description), for an owner that keeps several downloads apart. Nothing in
// the game uses it today. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Transport.h"

namespace boutique {

class CustomNSURLConnection {
public:
    using Handler = std::function<void(const CustomNSURLConnection&, const HttpResponse&)>;

    explicit CustomNSURLConnection(std::shared_ptr<Transport> transport = nullptr);
    // A download in flight is dropped: its handler never runs.
    ~CustomNSURLConnection();
    CustomNSURLConnection(const CustomNSURLConnection&) = delete;
    CustomNSURLConnection& operator=(const CustomNSURLConnection&) = delete;

    std::int64_t userId() const { return userId_; }
    void setUserId(std::int64_t id) { userId_ = id; }
    std::int64_t mode() const { return mode_; }
    void setMode(std::int64_t mode) { mode_ = mode; }
    const std::string& descriptionID() const { return descriptionID_; }
    void setDescriptionID(std::string id) { descriptionID_ = std::move(id); }

    // Starts a GET of `url`; the handler receives this connection and the reply.
    void start(const std::string& url, Handler handler, double timeoutSeconds = 60);
    void cancel();

private:
    std::shared_ptr<Transport> transport_;
    std::int64_t userId_ = 0;
    std::int64_t mode_ = 0;
    std::string descriptionID_;
    std::optional<Transport::RequestId> running_;
    std::shared_ptr<CustomNSURLConnection*> self_ = std::make_shared<CustomNSURLConnection*>(this);
};

}  // namespace boutique
