#pragma once
// Runs the Python peers in tests/peers, which read and write property lists, keyed archives
// and saves with the standard plistlib: they check our files as another implementation reads them.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace boutique::test {

inline bool havePython() {
    return std::system("python3 -c 'import plistlib' >/dev/null 2>&1") == 0;
}

// `script` is a file name in tests/peers ("plist_peer.py").
inline std::filesystem::path peerScript(const std::string& script) {
    return std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "tests" / "peers" / script;
}

// Runs a script with the given arguments; answers its exit status and fills *output with
// what it printed (its complaints when a check fails).
inline int runPeer(const std::string& script, const std::string& args, std::string* output) {
    const std::string command = "python3 '" + peerScript(script).string() + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    std::string text;
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    const int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace boutique::test
