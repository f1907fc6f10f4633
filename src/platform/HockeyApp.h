#pragma once
// HockeyApp crash reports. The base class is the desktop service: every call does nothing.

#include <string>

namespace boutique {

class HockeyApp {
public:
    static constexpr int kCrashManagerStatusAutoSend = 2;

    virtual ~HockeyApp() = default;
    virtual void configure(const std::string& identifier) { (void)identifier; }
    virtual void setCrashManagerStatus(int status) { (void)status; }
    virtual void start() {}
    virtual void authenticateInstallation() {}
};

}  // namespace boutique
