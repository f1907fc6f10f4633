#pragma once
// Runs the Python scripts under tests/data, which read and write property lists, keyed archives
// and saves with the standard plistlib: they check our files as another implementation reads them.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace boutique::test {

inline bool havePython() {
    return std::system("python3 -c 'import plistlib' >/dev/null 2>&1") == 0;
}

// `script` is a path below tests/data ("plist/plist_peer.py").
inline std::filesystem::path peerScript(const std::string& script) {
    const char* data = std::getenv("BOUTIQUE_TEST_DATA");
    return std::filesystem::path(data ? data : "tests/data") / script;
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
