#pragma once
// The game's log: plain text lines, no levels, never a secret (no tokens, passwords or
// receipts). Every layer writes through log(); the sink is standard error unless a test
// or a runner swaps it, so a test reads what was reported without capturing the stream.
//
// The fatal assertion sits beside it: a state nothing can repair (a second main singleton,
// a missing bundled file or sprite frame) is logged and the program stops, the same way in
// every layer.

#include <functional>
#include <string>

namespace boutique {

// Receives one line, without its newline.
using LogSink = std::function<void(const std::string& line)>;

// Hands one line to the sink. Any thread may log (the content-update and reply-decoding
// workers do); lines reach the sink one at a time, whole.
void log(const std::string& line);

// Makes `sink` receive the lines from now on and returns the one it replaces. An empty
// sink means standard error again.
LogSink setLogSink(LogSink sink);

// Logs `message` and stops the program.
[[noreturn]] void fatalAssertion(const std::string& message);

}  // namespace boutique
