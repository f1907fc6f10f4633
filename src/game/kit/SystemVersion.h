#pragma once
// The device's system version, and what the game offers only from some version on.

namespace boutique {

class SystemVersion {
public:
    // The first three parts as one number: "4.1.2" -> 40102.
    static int number();
    // Local notifications came with 4.0.
    static bool hasLocalNotifications();
};

}  // namespace boutique
