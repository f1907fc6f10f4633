#pragma once
// A sprite that lets go of its texture while it is off the stage and takes it back from the
// texture cache when it enters again, so that a memory warning can free the pictures of
// screens not shown.

#include <memory>
#include <string>

#include "engine/Sprite.h"

namespace boutique {

class LazyTextureSprite : public Sprite {
public:
    LazyTextureSprite() = default;
    // A frame of the shared sprite-frame cache; a missing one is a fatal error.
    static std::shared_ptr<LazyTextureSprite> createWithSpriteFrameName(const std::string& name);
    static std::shared_ptr<LazyTextureSprite> createWithFile(const std::string& file);

    // Also keeps the texture cache's key of the texture, to load it again later.
    void setTexture(std::shared_ptr<Texture> texture) override;
    const std::string& getTextureName() const { return textureName_; }

    void onEnter() override;
    void onExit() override;
    void reloadTexture();
    void releaseTexture();

private:
    std::string textureName_;
};

}  // namespace boutique
