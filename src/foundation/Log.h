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
#include <vector>

namespace boutique {

// Receives one line, without its newline.
using LogSink = std::function<void(const std::string& line)>;

// Hands one line to the sink. Any thread may log (the content-update and reply-decoding
// workers do); lines reach the sink one at a time, whole.
void log(const std::string& line);

// Makes `sink` receive the lines from now on and returns the one it replaces. An empty
// sink means standard error again.
LogSink setLogSink(LogSink sink);

// While one lives, the lines its own thread logs are held in it instead of reaching the sink:
// for a step that reports a failure in one line of its own, with the reason its parts gave.
// Other threads log as before. Holders nest; the innermost holds.
class HeldLog {
public:
    HeldLog();
    ~HeldLog();
    HeldLog(const HeldLog&) = delete;
    HeldLog& operator=(const HeldLog&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // Hands the lines held so far on (to the outer holder or the sink) and holds no more.
    void release();
    // Forgets the lines held so far (they were said another way) and holds no more.
    void drop();

private:
    friend void log(const std::string& line);
    void stopHolding();
    HeldLog* outer_;
    bool holding_ = true;
    std::vector<std::string> lines_;
};

// Logs `message` and stops the program.
[[noreturn]] void fatalAssertion(const std::string& message);

}  // namespace boutique
