#pragma once
// How the HUD writes its numbers: thousands grouped with ",", amounts that float up signed,
// and the experience bar's share of the current level.

#include <cstdint>
#include <string>

namespace boutique {

class HudNumbers {
public:
    // 1500 -> "1,500", -1234567 -> "-1,234,567".
    static std::string grouped(std::int64_t value);
    // The integer part of an amount with its sign: 1500 -> "+1,500", -200 -> "-200", 0 -> "+0".
    static std::string signedAmount(double amount);
    // (xp - from) x 100 / (to - from) in single precision, `from` and `to` the experience at
    // which the current and the next level begin; 0 when the levels do not climb.
    static float levelBarPercent(int xp, int from, int to);
};

}  // namespace boutique
