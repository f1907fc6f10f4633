#include "foundation/ServerReach.h"

#include <regex>
#include <set>

#include "foundation/Log.h"

namespace boutique {

namespace {

// The servers said to be not there. Replies reach their handlers on the main thread only
// (the XML-RPC worker posts its decoded reply back first), so this needs no lock.
std::set<std::string>& away() {
    static auto* servers = new std::set<std::string>;
    return *servers;
}

// The game is ending (ServerReach::setEnding); read and set on the main thread only.
bool gEnding = false;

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
    if (gEnding) return true;
    if (away().insert(server).second) {
        log("Servers: nothing answers at " + server +
            "; the game plays on without it and says so again once it answers");
    }
    return true;
}

void ServerReach::answered(const std::string& url) {
    const std::string server = serverOfUrl(url);
    if (server.empty()) return;
    bool back = away().erase(server) > 0;
    // A name that did not resolve is kept without its port.
    const auto colon = server.rfind(':');
    if (colon != std::string::npos) back = away().erase(server.substr(0, colon)) > 0 || back;
    if (back && !gEnding) log("Servers: " + server + " answers again");
}

void ServerReach::setEnding(bool ending) {
    gEnding = ending;
}

void ServerReach::reset() {
    away().clear();
    gEnding = false;
}

}  // namespace boutique
