/*
 * Holds the four server endpoints the game asks, starting from defaults on this machine, and
 * builds request URLs from them. loadText parses a JSON settings object and checks every member on
 * a copy of the table. It swaps the copy in only when all of it passes, and otherwise logs the
 * first refusal and returns false; loadFile only reads the bytes and hands them to loadText. A
 * host set for all servers is kept apart from the table and laid over each endpoint as it is read,
 * so clearing it brings back whatever the file set. get hands out one process-wide instance, while
 * a default-constructed instance stands on its own.
 */
#include "foundation/ServerEndpoints.h"

#include <fstream>
#include <sstream>

#include "foundation/Json.h"
#include "foundation/Log.h"

namespace boutique {

namespace {

// There is no maker's server here: by default every peer runs on this machine.
std::array<ServerEndpoints::Endpoint, 4> defaults() {
    // The order follows the Server enumeration, since indexOf turns an enumerator into its array
    // index: Social 6255, Updates 7183, Settings 6923, Events 5000.
    return {{{"http", "localhost", 6255},
             {"http", "localhost", 7183},
             {"http", "localhost", 6923},
             {"http", "localhost", 5000}}};
}

// Relies on the enumerators keeping values 0 to 3 in declaration order, matching the defaults
// array and kServers.
std::size_t indexOf(ServerEndpoints::Server server) {
    return static_cast<std::size_t>(server);
}

// Letters, digits, hyphen and dot are the only characters an unbracketed host may hold; labels are
// not checked one by one.
bool isHostNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

void logRefusal(const std::string& reason) {
    log("Server settings refused: " + reason);
}

}  // namespace

ServerEndpoints::ServerEndpoints() : endpoints_(defaults()) {}

ServerEndpoints& ServerEndpoints::get() {
    static ServerEndpoints endpoints;
    return endpoints;
}

// These names are also the member keys that loadText looks up in a settings file.
std::string_view ServerEndpoints::nameOf(Server server) {
    switch (server) {
        case Server::Social:
            return "social";
        case Server::Updates:
            return "updates";
        case Server::Settings:
            return "settings";
        case Server::Events:
            return "events";
    }
    return "";
}

bool ServerEndpoints::isValidHost(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == '[') {
        if (host.size() < 4 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2)) {
            const bool hex =
                (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex && c != ':' && c != '.') return false;
        }
        return true;
    }
    if (host.front() == '-' || host.front() == '.') return false;
    for (char c : host) {
        if (!isHostNameChar(c)) return false;
    }
    return true;
}

// Works on a copy, so the host override never changes the stored table.
ServerEndpoints::Endpoint ServerEndpoints::endpoint(Server server) const {
    Endpoint result = endpoints_[indexOf(server)];
    if (hostForAll_) result.host = *hostForAll_;
    return result;
}

std::string ServerEndpoints::url(Server server, std::string_view path) const {
    const Endpoint e = endpoint(server);
    return e.scheme + "://" + e.host + ":" + std::to_string(e.port) + std::string(path);
}

// The whole file is read as raw bytes into one string before parsing.
bool ServerEndpoints::loadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logRefusal("cannot read " + path.string());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return loadText(text.str());
}

bool ServerEndpoints::loadText(std::string_view json) {
    std::string error;
    const std::optional<Value> root = Json::parse(json, &error);
    // A document that parses but whose top level is not an object, such as an array, gets its own
    // reason, because Json::parse leaves no error text for it.
    if (!root || !root->isDictionary()) {
        logRefusal(root ? "not a JSON object" : error);
        return false;
    }

    // Everything is checked on a copy, so a bad value leaves the settings in force.
    std::array<Endpoint, 4> next = endpoints_;
    // An absent "host" leaves *host untouched and counts as valid; a present one must be a string
    // that isValidHost accepts.
    auto readHost = [](const Value& object, std::string* host) -> bool {
        if (!object.contains("host")) return true;
        const Value& value = object["host"];
        if (!value.isString() || !isValidHost(value.asString())) return false;
        *host = value.asString();
        return true;
    };

    // Empty means the file has no top-level host, since readHost never stores an empty one.
    std::string commonHost;
    if (!readHost(*root, &commonHost)) {
        logRefusal("\"host\" is not a host name");
        return false;
    }
    for (Server server : kServers) {
        Endpoint& e = next[indexOf(server)];
        // The common host is laid down first so that a per-server "host" read below overrides it.
        if (!commonHost.empty()) e.host = commonHost;
        const std::string name(nameOf(server));
        // A server the file does not name keeps its current values, apart from the common host.
        if (!root->contains(name)) continue;
        const Value& entry = (*root)[name];
        if (!entry.isDictionary()) {
            logRefusal("\"" + name + "\" is not an object");
            return false;
        }
        if (!readHost(entry, &e.host)) {
            logRefusal("\"" + name + "\".\"host\" is not a host name");
            return false;
        }
        if (entry.contains("port")) {
            const Value& port = entry["port"];
            // Ports must lie in 1 to 65535; 0 or 70000 refuses the whole file.
            if (!port.isInteger() || port.asInt() < 1 || port.asInt() > 65535) {
                logRefusal("\"" + name + "\".\"port\" is not a port number");
                return false;
            }
            e.port = static_cast<int>(port.asInt());
        }
        if (entry.contains("scheme")) {
            const Value& scheme = entry["scheme"];
            if (!scheme.isString() ||
                (scheme.asString() != "http" && scheme.asString() != "https")) {
                logRefusal("\"" + name + "\".\"scheme\" must be \"http\" or \"https\"");
                return false;
            }
            e.scheme = scheme.asString();
        }
    }
    // Reached only when every member present passed, so a partly bad file changes nothing.
    endpoints_ = next;
    return true;
}

// The override sits apart from the table: loadText and clearHostForAll leave each other's settings
// alone.
bool ServerEndpoints::setHostForAll(std::string host) {
    if (!isValidHost(host)) {
        logRefusal("server host \"" + host + "\" is not a host name");
        return false;
    }
    hostForAll_ = std::move(host);
    return true;
}

void ServerEndpoints::clearHostForAll() {
    hostForAll_.reset();
}

// Restores the defaults and drops the override too.
void ServerEndpoints::reset() {
    endpoints_ = defaults();
    hostForAll_.reset();
}

}  // namespace boutique
