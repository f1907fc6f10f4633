/*
 * Keeps one process-wide cache of textures by resource name. addImage turns a file name into a
 * key, returns the stored texture for it or loads one through loadResource, and stores only loads
 * that succeed, so a failure is retried on the next call. Entries are shared pointers, so
 * removeUnusedTextures can drop those only the cache still holds. purge destroys the cache; the
 * next get() builds an empty one.
 */
#include "engine/TextureCache.h"

#include <cctype>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "foundation/Log.h"

namespace boutique {

namespace {
std::unique_ptr<TextureCache>& textureCacheInstance() {
    static std::unique_ptr<TextureCache> cache;
    return cache;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        // Only the text is lowered, so every suffix must be written in lower case: "map.PVR"
        // matches ".pvr".
        char a = static_cast<char>(
            std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])));
        if (a != suffix[i]) return false;
    }
    return true;
}
}  // namespace

TextureCache& TextureCache::get() {
    auto& cache = textureCacheInstance();
    if (!cache) cache = std::make_unique<TextureCache>();
    return *cache;
}

void TextureCache::purge() {
    textureCacheInstance().reset();
}

std::string TextureCache::keyForFileName(std::string_view fileName) const {
    std::string key(fileName);
    Director* director = Director::current();
    // Only at a scale of 2 is the first "-hd" of the file part removed: "ui/button-hd.png" becomes
    // "ui/button.png", sharing one entry, while a "-hd" in a directory stays.
    if (!director || director->getContentScaleFactor() != 2.0f) return key;
    auto slash = key.rfind('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    auto hd = key.find("-hd", start);
    if (hd != std::string::npos) key.erase(hd, 3);
    return key;
}

std::shared_ptr<Texture> TextureCache::addImage(std::string_view fileName) {
    if (fileName.empty()) {
        log("TextureCache: fileimage MUST not be nill");
        return nullptr;
    }
    std::string key = keyForFileName(fileName);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    if (endsWithNoCase(key, ".pvr") || endsWithNoCase(key, ".pvr.gz") ||
        endsWithNoCase(key, ".pvr.ccz")) {
        log("TextureCache: PVR pictures are not supported: " + key);
        return nullptr;
    }
    auto texture = loadResource(key);
    if (texture) textures_[key] = texture;
    return texture;
}

std::shared_ptr<Texture> TextureCache::loadResource(std::string_view name) {
    const std::string path = FileUtils::fullPathFromRelativePath(name);
    if (path.empty()) return nullptr;
    // A bundled picture is decoded when first drawn; a downloaded one now, so that a copy
    // that does not decode is refused here and the bundled one read in its place.
    if (!FileUtils::isDownloaded(path)) return Texture::fromFileWhenNeeded(path);
    auto texture = Texture::fromFile(path);
    // A downloaded copy that does not decode is discarded and the name resolved again; if that now
    // gives another file, the bundled picture is loaded lazily instead. A failed discard or the
    // same path gives null.
    if (texture || !FileUtils::discardDownloaded(path)) return texture;
    const std::string bundled = FileUtils::fullPathFromRelativePath(name);
    return bundled.empty() || bundled == path ? nullptr : Texture::fromFileWhenNeeded(bundled);
}

void TextureCache::addTexture(std::string_view key, std::shared_ptr<Texture> texture) {
    if (key.empty() || !texture) return;
    textures_[std::string(key)] = std::move(texture);
}

std::shared_ptr<Texture> TextureCache::textureForKey(std::string_view key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

std::optional<std::string> TextureCache::keyForTexture(const Texture* texture) const {
    // A linear scan that returns the first key holding the texture.
    for (const auto& [key, t] : textures_) {
        if (t.get() == texture) return key;
    }
    return std::nullopt;
}

void TextureCache::removeUnusedTextures() {
    // A use count of 1 means only this map still holds the texture.
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::removeTexture(const Texture* texture) {
    // Every key that holds the texture is removed, not just the first.
    std::erase_if(textures_, [&](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(std::string_view key) {
    if (auto it = textures_.find(key); it != textures_.end()) textures_.erase(it);
}

std::size_t TextureCache::count() const {
    return textures_.size();
}

}  // namespace boutique
