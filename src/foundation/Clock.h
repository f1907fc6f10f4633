#pragma once
// The one game clock. Real time by default; tests and the headless runner switch it
// to virtual time and advance it themselves.

namespace boutique {

class Clock {
public:
    // Unix time in seconds.
    static double now();
    // Seconds since an arbitrary start, never going back (for frame timing).
    static double monotonic();

    static void useVirtualTime(double unixStart);
    static void advance(double seconds);  // virtual time only
    static void set(double unixTime);     // virtual time only; may go back (clock turned back)
    static void useRealTime();
    static bool isVirtual();
};

}  // namespace boutique
