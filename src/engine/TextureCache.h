#pragma once
// Textures by name, loaded once. At content scale 2 the key drops "-hd" from the file name,
// so "x-hd.png" and "x.png" share one texture; the file itself is found by FileUtils.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace boutique {

class Texture;

class TextureCache {
public:
    static TextureCache& get();
    // Drops the shared cache (between tests and on a memory warning's full purge).
    static void purge();

    // The texture of a picture file (PNG or JPEG), loaded on first use; null with a logged
    // reason when the file cannot be read (it is then not cached).
    std::shared_ptr<Texture> addImage(std::string_view fileName);
    // A resource picture read through FileUtils, not cached; a bundled one is decoded when its
    // pixels are first needed. A downloaded copy that is refused
    // (unreadable, or past the picture budget) is removed from "mdrData" and the bundled
    // picture of the same name is read instead.
    static std::shared_ptr<Texture> loadResource(std::string_view name);
    void addTexture(std::string_view key, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> textureForKey(std::string_view key) const;
    // The first key under which the cache holds the texture.
    std::optional<std::string> keyForTexture(const Texture* texture) const;
    std::string keyForFileName(std::string_view fileName) const;

    // Drops the textures that nothing outside the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    void removeTexture(const Texture* texture);
    void removeTextureForKey(std::string_view key);
    std::size_t count() const;

private:
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace boutique
