#include "foundation/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace boutique {

namespace {

struct LogState {
    std::mutex mutex;  // workers log while the main thread may swap the sink
    LogSink sink;
};

// Never destroyed: objects torn down at exit may still log.
LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

void writeToStandardError(const std::string& line) {
    std::string text = line + '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

thread_local HeldLog* tHolder = nullptr;

}  // namespace

HeldLog::HeldLog() : outer_(tHolder) {
    tHolder = this;
}

HeldLog::~HeldLog() {
    release();
}

void HeldLog::stopHolding() {
    if (!holding_) return;
    holding_ = false;
    // Holders end in the reverse order of their making on one thread.
    if (tHolder == this) tHolder = outer_;
}

void HeldLog::release() {
    stopHolding();
    std::vector<std::string> lines = std::move(lines_);
    lines_.clear();
    for (const auto& line : lines) log(line);
}

void HeldLog::drop() {
    stopHolding();
    lines_.clear();
}

void log(const std::string& line) {
    if (tHolder) {
        tHolder->lines_.push_back(line);
        return;
    }
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(line);
    } else {
        writeToStandardError(line);
    }
}

LogSink setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    LogSink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

void fatalAssertion(const std::string& message) {
    log(message);
    std::abort();
}

}  // namespace boutique
