#pragma once
// What the terminal is told about the outside servers when they are not there: a server that
// cannot be reached (nothing listens at its address, or its name does not resolve) is said
// once, and nothing more about it until it answers again, which is said too. Every layer that
// logs a failed request (HTTP, XML-RPC, the clients above them) asks here first, on the main
// thread, where every reply is handled.

#include <string>

namespace boutique {

class ServerReach {
public:
    // Whether a failure with this error text is one to keep quiet about: true when it means
    // the server could not be reached (the first time, the one line about it is logged here);
    // false for any other failure, which the caller logs as before.
    static bool quiet(const std::string& error);
    // A reply came from the server of `url`: when it was not there before, that is said.
    static void answered(const std::string& url);
    // While the game ends (its last save on its way), a server that cannot be reached is kept
    // quiet without a word: the end says itself what became of what it sent, and the game does
    // not play on. Nothing is noted either, so a server is told of as usual at the next start.
    static void setEnding(bool ending);
    // Forgets every server (between tests).
    static void reset();

    // The server an error text or an address names ("localhost:7183"); "" when none.
    static std::string serverOfError(const std::string& error);
    static std::string serverOfUrl(const std::string& url);
};

}  // namespace boutique
