#pragma once
// Where the game's four servers live. Ports and schemes are fixed by the servers'
// protocols; the hosts belong to whoever runs them. The defaults point at this
// machine; a settings file can move any server, and one host can be set for all
// (the runner's --server-host).
//
// Settings file (JSON), every member optional:
//   { "host": "games.example.org",
//     "social":   { "host": "...", "port": 6255, "scheme": "http" },
//     "updates":  { ... }, "settings": { ... }, "events": { ... } }
// A per-server host wins over "host".

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace boutique {

class ServerEndpoints {
public:
    enum class Server {
        Social,    // the social game server: XML-RPC
        Updates,   // content updates and offers: XML-RPC
        Settings,  // remote settings and analytics: XML-RPC
        Events,    // event reports and ad reports: JSON and plain POSTs
    };

    // Every server the game asks, in the order of the enumeration.
    static constexpr std::array<Server, 4> kServers = {Server::Social, Server::Updates,
                                                       Server::Settings, Server::Events};

    struct Endpoint {
        std::string scheme;
        std::string host;
        int port = 0;
    };

    // The endpoints in force, which the game asks.
    static ServerEndpoints& get();
    // A set of its own holding the defaults, for reading a settings file without changing the
    // game's (the tests check what a game they start would ask).
    ServerEndpoints();

    // The endpoint in force, with the host override applied.
    Endpoint endpoint(Server server) const;
    // "scheme://host:port" followed by `path` (which should start with "/").
    std::string url(Server server, std::string_view path = "/") const;

    // Applies a settings file. A file that cannot be read or holds a bad value is
    // refused whole with a logged reason, and nothing changes.
    bool loadFile(const std::filesystem::path& path);
    bool loadText(std::string_view json);

    // One host for every server, whatever the file says. Refused (false) unless it is
    // a plain host name, an IPv4 address or a bracketed IPv6 address.
    bool setHostForAll(std::string host);
    void clearHostForAll();

    // Back to the defaults (tests).
    void reset();

    static std::string_view nameOf(Server server);
    static bool isValidHost(std::string_view host);

private:
    std::array<Endpoint, 4> endpoints_;
    std::optional<std::string> hostForAll_;
};

}  // namespace boutique
