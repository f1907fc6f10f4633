#include "game/shell/Extended.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Animation.h"
#include "engine/SpriteFrameCache.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "game/data/FrameNameFormat.h"

namespace boutique {

std::map<std::string, Extended::ClassEntry, std::less<>>& Extended::classes() {
    static std::map<std::string, ClassEntry, std::less<>> registry;
    return registry;
}

const Extended::ClassEntry* Extended::find(std::string_view name) {
    auto it = classes().find(name);
    return it == classes().end() ? nullptr : &it->second;
}

std::string Extended::stringWithInt(std::int64_t value) {
    return std::to_string(value);
}

std::string Extended::stringWithArmyBoots(std::int64_t value) {
    std::string digits = std::to_string(value);
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

bool Extended::hasDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

std::string Extended::clockyTimeFromSeconds(double seconds) {
    // A time from outside may be anything; what no clock can show reads as zero.
    constexpr double kLimit = double(std::numeric_limits<std::int32_t>::max()) * 3600;
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLimit) seconds = 0;
    auto hours = std::int64_t(seconds / 3600);
    auto minutes = std::int64_t((seconds - double(hours) * 3600) / 60);
    auto secs = std::int64_t(seconds - double(hours) * 3600 - double(minutes) * 60);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(secs));
    return buffer;
}

bool Extended::containsString(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::vector<std::shared_ptr<SpriteFrame>> Extended::initWithSpriteFramesDirectionFrameOrder(
    std::string_view format, const std::optional<std::string>& direction,
    const std::vector<int>& order) {
    std::vector<std::shared_ptr<SpriteFrame>> frames;
    SpriteFrameCache& cache = SpriteFrameCache::get();
    for (int number : order) {
        auto name = direction ? FrameNameFormat::withObjectAndNumber(format, *direction, number)
                              : FrameNameFormat::withNumber(format, number);
        if (!name) {
            log(stringWithFormat("Refusing frame name format \"%.*s\"", int(format.size()),
                                 format.data()));
            break;
        }
        if (auto frame = cache.spriteFrameOrReport(*name)) frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<std::shared_ptr<SpriteFrame>> Extended::initWithSpriteFramesDirectionFrameCount(
    std::string_view format, const std::optional<std::string>& direction, int frameCount) {
    std::vector<int> order;
    for (int i = 0; i < frameCount; ++i) order.push_back(i);
    return initWithSpriteFramesDirectionFrameOrder(format, direction, order);
}

std::shared_ptr<Animation> Extended::animationWithFormatDirectionFrameCountDelay(
    std::string_view format, const std::optional<std::string>& direction, int frameCount,
    float delay) {
    return std::make_shared<Animation>(
        initWithSpriteFramesDirectionFrameCount(format, direction, frameCount), delay);
}

std::shared_ptr<Animation> Extended::animationWithFormatDirectionFrameOrderDelay(
    std::string_view format, const std::optional<std::string>& direction,
    const std::vector<int>& order, float delay) {
    return std::make_shared<Animation>(
        initWithSpriteFramesDirectionFrameOrder(format, direction, order), delay);
}

}  // namespace boutique
