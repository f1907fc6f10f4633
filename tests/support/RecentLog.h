#pragma once
// While one lives, the last lines the game logs are kept beside wherever they go (standard
// error, a LogCapture's text): a wait that runs out says what the game said last, so that the
// failure reads as what happened, not only as "false".

#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include "foundation/Log.h"

namespace boutique::test {

class RecentLog {
public:
    explicit RecentLog(std::size_t keep = 12) : keep_(keep) {
        previous_ = setLogSink([this](const std::string& line) {
            {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
                if (lines_.size() > keep_) lines_.pop_front();
            }
            if (previous_) {
                previous_(line);
            } else {
                std::fprintf(stderr, "%s\n", line.c_str());
                std::fflush(stderr);
            }
        });
    }
    ~RecentLog() { setLogSink(std::move(previous_)); }
    RecentLog(const RecentLog&) = delete;
    RecentLog& operator=(const RecentLog&) = delete;

    // The kept lines, one a line and indented, or a word that there were none.
    std::string said() const {
        std::lock_guard lock(mutex_);
        if (lines_.empty()) return "  (the game said nothing meanwhile)\n";
        std::string text;
        for (const auto& line : lines_) text += "  " + line + "\n";
        return text;
    }

private:
    std::size_t keep_;
    LogSink previous_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

}  // namespace boutique::test
