#pragma once
// A picture that nodes can be drawn into (snapshots, composed pictures), shown by a sprite
// child. Between begin() and end() drawing goes into the picture: visit a node with
// drawContext() and it lands at its own position, measured from the picture's lower left.

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/DrawContext.h"
#include "engine/Node.h"

namespace boutique {

class Sprite;
class Texture;

class RenderTexture : public Node {
public:
    RenderTexture();
    ~RenderTexture() override;
    // A picture of that many points (pixels at the content scale); null (logged) without a
    // renderer or for a size that is not positive.
    static std::shared_ptr<RenderTexture> renderTextureWithWidthHeight(int width, int height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Clears the whole picture (begin and end around it).
    void clear(float r, float g, float b, float a);
    void end();
    bool isDrawing() const { return context_.has_value(); }
    // The context to visit nodes with while drawing; null outside begin() and end().
    DrawContext* drawContext() { return context_ ? &*context_ : nullptr; }
    // Draws the node (and its children) into the picture; only while drawing.
    void visitNode(Node& node);

    // The picture's pixel at (x, y) counted from its lower left, read back from the
    // renderer; transparent outside.
    Color4B readPixel(int x, int y);
    bool saveBuffer(const std::filesystem::path& pngPath);

    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    const std::shared_ptr<Sprite>& getSprite() const { return sprite_; }

private:
    bool readBackIfNeeded();

    std::shared_ptr<Texture> texture_;
    std::shared_ptr<Sprite> sprite_;
    std::optional<DrawContext> context_;
    std::shared_ptr<GpuTexture> previousTarget_;
    std::optional<PixelRect> previousClip_;
    bool pixelsCurrent_ = true;
};

}  // namespace boutique
