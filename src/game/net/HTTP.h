#pragma once
// A one-shot GET of an XML document: the reply's text is read into a dictionary and handed
// to the delegate. Nothing in the game uses it today; it is kept small, over the same transport
// as the server clients (redirects followed, certificates checked on https, no authentication
// answered). Main thread only.
//
// The dictionary: the root element's name → its element record. An element record holds its
// attributes by name, its child elements by name (a record, or an array of records when the name
// repeats) and, under "text", its text without surrounding blanks when it has any.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Transport.h"
#include "foundation/Value.h"

namespace boutique {

class HTTPDelegate {
public:
    virtual ~HTTPDelegate() = default;
    virtual void didFinishDownload(const Dictionary& document) = 0;
};

class HTTP {
public:
    static constexpr double kTimeoutSeconds = 10;
    // Deeper documents are refused rather than walked.
    static constexpr int kMaxDepth = 64;

    // Without a transport the shared one is used.
    explicit HTTP(std::shared_ptr<Transport> transport = nullptr);
    // A download in flight is dropped: the delegate hears nothing.
    ~HTTP();
    HTTP(const HTTP&) = delete;
    HTTP& operator=(const HTTP&) = delete;

    void setDelegate(std::weak_ptr<HTTPDelegate> delegate) { delegate_ = std::move(delegate); }
    // Starts the GET; a download still running is dropped first.
    void get(const std::string& url);
    // Does nothing.
    void post() {}

    const Data& receivedData() const { return receivedData_; }

    // The dictionary of an XML text; nothing when it is no well-formed document within the
    // depth limit.
    static std::optional<Dictionary> dictionaryOfXml(std::string_view text);

private:
    std::shared_ptr<Transport> transport_;
    std::weak_ptr<HTTPDelegate> delegate_;
    Data receivedData_;
    std::optional<Transport::RequestId> running_;
    std::shared_ptr<HTTP*> self_ = std::make_shared<HTTP*>(this);
};

}  // namespace boutique
