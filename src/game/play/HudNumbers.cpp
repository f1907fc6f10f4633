#include "game/play/HudNumbers.h"

#include <cmath>

namespace boutique {

std::string HudNumbers::grouped(std::int64_t value) {
    const bool negative = value < 0;
    // Unsigned, so the most negative value has a magnitude too.
    std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : std::uint64_t(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string HudNumbers::signedAmount(double amount) {
    const double whole = std::isnan(amount) ? 0.0 : std::trunc(amount);
    // Amounts past the 64-bit range are not money the game hands out; they stop at its ends.
    const double limit = 9.2e18;
    const auto value = static_cast<std::int64_t>(std::fmax(-limit, std::fmin(limit, whole)));
    return value < 0 ? grouped(value) : "+" + grouped(value);
}

float HudNumbers::levelBarPercent(int xp, int from, int to) {
    if (to <= from) return 0.0f;
    return float(xp - from) * 100.0f / float(to - from);
}

}  // namespace boutique
