#pragma once
// A named run of sprite frames shown one after the other, each for `delay` seconds.
// Sprite profiles build them from frame names; actions play them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace boutique {

class SpriteFrame;

class Animation {
public:
    Animation(std::vector<std::shared_ptr<SpriteFrame>> frames, float delay)
        : frames_(std::move(frames)), delay_(delay) {}

    const std::vector<std::shared_ptr<SpriteFrame>>& frames() const { return frames_; }
    float delay() const { return delay_; }
    float duration() const { return delay_ * static_cast<float>(frames_.size()); }

private:
    std::vector<std::shared_ptr<SpriteFrame>> frames_;
    float delay_ = 0;
};

}  // namespace boutique
