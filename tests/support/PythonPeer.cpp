/*
 * Runs the Python peer scripts from the checkout's tests/peers directory through the shell;
 * havePython checks first that python3 starts and can import plistlib.
 */
#include "support/PythonPeer.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "support/CheckoutPaths.h"

namespace boutique::test {

bool havePython() {
    return std::system("python3 -c 'import plistlib' >/dev/null 2>&1") == 0;
}

std::filesystem::path peerScript(const std::string& script) {
    return boutique::test::sourceDir() / "tests" / "peers" / script;
}

// The script path goes in single quotes, but args pass as given, so one string can carry several
// words; 2>&1 folds the script's complaints into the captured text.
int runPeer(const std::string& script, const std::string& args, std::string* output) {
    const std::string command = "python3 '" + peerScript(script).string() + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    std::string text;
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    // pclose waits for the shell, and a run that did not exit normally answers -1, as a failed
    // popen does.
    const int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace boutique::test
