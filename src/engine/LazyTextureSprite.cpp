/*
 * Remembers the texture cache's key for its texture, so it can drop the texture on leaving the
 * stage and load it again by that key on entering. Releasing and reloading call Sprite::setTexture
 * directly, bypassing the override, so the stored key survives while the texture is null.
 */
#include "engine/LazyTextureSprite.h"

#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace boutique {

std::shared_ptr<LazyTextureSprite> LazyTextureSprite::createWithSpriteFrameName(
    const std::string& name) {
    auto frame = SpriteFrameCache::get().requiredSpriteFrame(name);
    auto sprite = std::make_shared<LazyTextureSprite>();
    sprite->setDisplayFrame(frame);
    sprite->setPictureName(name);
    return sprite;
}

std::shared_ptr<LazyTextureSprite> LazyTextureSprite::createWithFile(const std::string& file) {
    auto texture = TextureCache::get().addImage(file);
    // A picture that fails to load gives no sprite.
    if (!texture) return nullptr;
    auto sprite = std::make_shared<LazyTextureSprite>();
    // The texture rect covers the whole texture.
    Rect rect(Point(), texture->getContentSize());
    sprite->setTexture(std::move(texture));
    sprite->setTextureRect(rect);
    sprite->setPictureName(file);
    return sprite;
}

void LazyTextureSprite::setTexture(std::shared_ptr<Texture> texture) {
    if (texture) {
        // A null texture, or one the cache has no key for, leaves the old name in place.
        if (auto key = TextureCache::get().keyForTexture(texture.get())) textureName_ = *key;
    }
    Sprite::setTexture(std::move(texture));
}

void LazyTextureSprite::onEnter() {
    Sprite::onEnter();
    // Only a sprite without a texture reloads; one that never lost its texture keeps it.
    if (!getTexture()) reloadTexture();
}

void LazyTextureSprite::onExit() {
    Sprite::onExit();
    releaseTexture();
}

void LazyTextureSprite::reloadTexture() {
    // With no name, or when the load fails, the sprite stays without a texture.
    if (textureName_.empty()) return;
    auto texture = TextureCache::get().addImage(textureName_);
    if (!texture) return;
    // The rect, rotation and size are saved before the swap and set again after it.
    Rect rect = getTextureRect();
    bool rotated = isTextureRectRotated();
    Size size = getContentSize();
    Sprite::setTexture(std::move(texture));
    // The texture coordinates were worked out against the old texture's size.
    setTextureRect(rect, rotated, size);
}

void LazyTextureSprite::releaseTexture() {
    Sprite::setTexture(nullptr);
}

}  // namespace boutique
