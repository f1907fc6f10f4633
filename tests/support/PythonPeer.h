#pragma once
// Runs the Python peers in tests/peers, which read and write property lists, keyed archives
// and saves with the standard plistlib: they check our files as another implementation reads them.

#include <filesystem>
#include <string>

namespace boutique::test {

bool havePython();

// `script` is a file name in tests/peers ("plist_peer.py").
std::filesystem::path peerScript(const std::string& script);

// Runs a script with the given arguments; answers its exit status and fills *output with
// what it printed (its complaints when a check fails).
int runPeer(const std::string& script, const std::string& args, std::string* output);

}  // namespace boutique::test
