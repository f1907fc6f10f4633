#pragma once
// The cross-fade between two scenes: the incoming scene fades in over the outgoing one.

#include <memory>

#include "engine/TransitionScene.h"

namespace boutique {

class Texture;

class TransitionCrossFade : public TransitionScene {
public:
    TransitionCrossFade(float duration, std::shared_ptr<Scene> inScene);
    static std::shared_ptr<TransitionCrossFade> create(float duration,
                                                       std::shared_ptr<Scene> inScene) {
        return std::make_shared<TransitionCrossFade>(duration, std::move(inScene));
    }

    // The incoming scene's opacity now, 0 to 255.
    std::uint8_t incomingOpacity() const;

    void draw(DrawContext& context) override;

private:
    std::shared_ptr<Texture> outPicture_;
    std::shared_ptr<Texture> inPicture_;
};

}  // namespace boutique
