#pragma once
// One coloured, optionally textured rectangle given by its four corners. Stairs and
// elevators use it fully transparent, at a depth, as a depth mask that cuts figures off
// behind them.
//
// Corners are kept in three blocks (positions, texture coordinates, colours), corner 0 to 3
// drawn as a fan; the accessors hand out and replace the blocks themselves.

#include <array>
#include <memory>

#include "engine/Color.h"
#include "engine/Node.h"

namespace boutique {

class Texture;

class Quad : public Node {
public:
    struct Vertex2F {
        float x = 0;
        float y = 0;
        bool operator==(const Vertex2F&) const = default;
    };
    struct TexCoord2F {
        float s = 0;
        float t = 0;
        bool operator==(const TexCoord2F&) const = default;
    };
    using Vertices = std::array<Vertex2F, 4>;
    using TexCoords = std::array<TexCoord2F, 4>;
    using Colors = std::array<Color4B, 4>;

    // Corners at (0, 0); the whole texture from its top-left at corner 1; white and opaque.
    Quad();
    // Corners (0, 0), (0, h), (w, h), (w, 0).
    explicit Quad(Size size);
    static std::shared_ptr<Quad> quad() { return std::make_shared<Quad>(); }
    static std::shared_ptr<Quad> quadWithSize(Size size) { return std::make_shared<Quad>(size); }

    const Vertices& vertices() const { return vertices_; }
    void setVertices(const Vertices& vertices) { vertices_ = vertices; }
    const TexCoords& texCoordArray() const { return texCoords_; }
    void setTexCoordArray(const TexCoords& coords) { texCoords_ = coords; }
    const Colors& colorArray() const { return colors_; }
    void setColorArray(const Colors& colors) { colors_ = colors; }
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }

    // All four corners to one colour with alpha.
    void setColorAlpha(Color4B color);
    // Red, green and blue of every corner; the alphas stay.
    void setColor(Color3B color) override;
    Color3B getColor() const override;
    void setOpacity(std::uint8_t opacity) override;
    std::uint8_t getOpacity() const override;

    // A depth mask also marks its area at its depth, as the quad's pixels would stand in a
    // depth buffer: what is drawn after it further back, until the floor it stands on (or
    // the frame) is done, is hidden there (DrawContext). A fully transparent mask draws
    // nothing else.
    bool isDepthMask() const { return depthMask_; }
    void setDepthMask(bool mask) { depthMask_ = mask; }

    void draw(DrawContext& context) override;

private:
    Vertices vertices_{};
    TexCoords texCoords_{TexCoord2F{0, 1}, TexCoord2F{0, 0}, TexCoord2F{1, 0}, TexCoord2F{1, 1}};
    Colors colors_{};
    std::shared_ptr<Texture> texture_;
    bool depthMask_ = false;
};

}  // namespace boutique
