#include "foundation/ServerReach.h"

#include <mutex>
#include <regex>
#include <set>

#include "foundation/Log.h"

namespace boutique {

namespace {

struct Reach {
    std::mutex mutex;
    std::set<std::string> away;  // the servers said to be not there
};

Reach& reach() {
    static Reach* r = new Reach;
    return *r;
}

}  // namespace

std::string ServerReach::serverOfError(const std::string& error) {
    static const std::regex connect(R"(to (\S+) port (\d+))");
    static const std::regex resolve(R"(resolve (?:host|proxy):? '?([^\s']+))");
    std::smatch m;
    if (error.find("Couldn't connect") != std::string::npos ||
        error.find("Connection refused") != std::string::npos) {
        if (std::regex_search(error, m, connect)) return m[1].str() + ":" + m[2].str();
        return "the server";
    }
    if (std::regex_search(error, m, resolve)) return m[1].str();
    return {};
}

std::string ServerReach::serverOfUrl(const std::string& url) {
    static const std::regex address(
        R"(^[a-zA-Z][a-zA-Z0-9+.-]*://(?:[^@/]*@)?([^/:?#]+)(?::(\d+))?)");
    std::smatch m;
    if (!std::regex_search(url, m, address)) return {};
    std::string port = m[2].matched ? m[2].str() : (url.rfind("https", 0) == 0 ? "443" : "80");
    return m[1].str() + ":" + port;
}

bool ServerReach::quiet(const std::string& error) {
    const std::string server = serverOfError(error);
    if (server.empty()) return false;
    Reach& r = reach();
    bool news = false;
    {
        std::lock_guard lock(r.mutex);
        news = r.away.insert(server).second;
    }
    if (news) {
        log("Servers: nothing answers at " + server +
            "; the game plays on without it and says so again once it answers");
    }
    return true;
}

void ServerReach::answered(const std::string& url) {
    const std::string server = serverOfUrl(url);
    if (server.empty()) return;
    Reach& r = reach();
    bool back = false;
    {
        std::lock_guard lock(r.mutex);
        back = r.away.erase(server) > 0;
        // A name that did not resolve is kept without its port.
        const auto colon = server.rfind(':');
        if (colon != std::string::npos) back = r.away.erase(server.substr(0, colon)) > 0 || back;
    }
    if (back) log("Servers: " + server + " answers again");
}

void ServerReach::reset() {
    Reach& r = reach();
    std::lock_guard lock(r.mutex);
    r.away.clear();
}

}  // namespace boutique
