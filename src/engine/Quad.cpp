/*
 * Implements the quad's colour accessors and its drawing. Colours are set on every corner but read
 * back from corner 0 alone. draw() merges the three corner blocks into four vertices and draws
 * them as two triangles. A depth mask first hands its outline to the context, and draws nothing
 * more when every corner's alpha is 0.
 */
#include "engine/Quad.h"

#include "engine/DrawContext.h"
#include "engine/Texture.h"

namespace boutique {

Quad::Quad() {
    colors_.fill(Color4B{255, 255, 255, 255});
}

Quad::Quad(Size size) : Quad() {
    vertices_ = {Vertex2F{0, 0}, Vertex2F{0, size.height}, Vertex2F{size.width, size.height},
                 Vertex2F{size.width, 0}};
}

void Quad::setColorAlpha(Color4B color) {
    colors_.fill(color);
}

void Quad::setColor(Color3B color) {
    for (Color4B& c : colors_) {
        c.r = color.r;
        c.g = color.g;
        c.b = color.b;
    }
}

Color3B Quad::getColor() const {
    // Corner 0 stands for the whole quad, so after setColorArray with differing corners only the
    // first is reported.
    return Color3B{colors_[0].r, colors_[0].g, colors_[0].b};
}

void Quad::setOpacity(std::uint8_t opacity) {
    for (Color4B& c : colors_) c.a = opacity;
}

std::uint8_t Quad::getOpacity() const {
    return colors_[0].a;
}

void Quad::draw(DrawContext& context) {
    if (depthMask_) {
        Point area[4];
        for (int i = 0; i < 4; ++i) area[i] = Point(vertices_[i].x, vertices_[i].y);
        context.addDepthMask(area);
        bool seen = false;
        for (const Color4B& c : colors_) seen = seen || c.a != 0;
        if (!seen) return;
    }
    boutique::Vertex corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i].x = vertices_[i].x;
        corners[i].y = vertices_[i].y;
        corners[i].color = colors_[i];
        if (texture_) {
            corners[i].u = texCoords_[i].s;
            corners[i].v = texCoords_[i].t;
        }
    }
    // Triangles (0, 1, 2) and (0, 2, 3) share the diagonal from corner 0 to corner 2, which covers
    // the rectangle when the corners run round it in order.
    static constexpr int kFan[6] = {0, 1, 2, 0, 2, 3};
    context.drawTriangles(texture_.get(), corners, kFan, BlendMode::Normal);
}

}  // namespace boutique
