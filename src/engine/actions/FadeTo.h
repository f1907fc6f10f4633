#pragma once
// Fades the target from its opacity now to an opacity over the duration.

#include <cstdint>
#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class FadeTo : public ActionInterval {
public:
    FadeTo(float duration, std::uint8_t opacity);
    static std::shared_ptr<FadeTo> create(float duration, std::uint8_t opacity) {
        return std::make_shared<FadeTo>(duration, opacity);
    }
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::uint8_t toOpacity_;
    std::uint8_t fromOpacity_ = 255;
};

}  // namespace boutique
