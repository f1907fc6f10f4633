#pragma once
// Collects the log's lines, as standard error would show them (each line followed by a
// newline), until stop() or until it goes; then the previous sink takes the lines again.
// Stop it before a death test: the dying child would otherwise log into this capture.

#include <mutex>
#include <string>

#include "foundation/Log.h"

namespace boutique::test {

class LogCapture {
public:
    LogCapture() {
        previous_ = setLogSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            text_ += line;
            text_ += '\n';
        });
    }
    ~LogCapture() {
        if (capturing_) setLogSink(std::move(previous_));
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything logged so far.
    std::string text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }

    // Ends the capture and answers what it collected.
    std::string stop() {
        if (capturing_) {
            setLogSink(std::move(previous_));
            capturing_ = false;
        }
        return text();
    }

private:
    LogSink previous_;
    bool capturing_ = true;
    mutable std::mutex mutex_;
    std::string text_;
};

}  // namespace boutique::test
