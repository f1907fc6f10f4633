#pragma once
// What a drawing walk carries down the scene graph: the renderer, the transform from the
// current node's space to the target's pixels, and the quads a sprite batch collects.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/DepthMask.h"
#include "engine/render/Renderer.h"
#include "foundation/Geometry.h"

namespace boutique {

class Node;
class Texture;

class DrawContext {
public:
    // `toPixels` takes world points to the target's pixels (the content scale factor).
    DrawContext(Renderer& renderer, const AffineTransform& toPixels);

    Renderer& renderer() { return renderer_; }

    // Node space of the node being drawn -> target pixels.
    const AffineTransform& transform() const { return transform_; }
    // World points -> target pixels (what clip rectangles in points go through).
    const AffineTransform& worldToPixels() const { return toPixels_; }
    void pushTransform(const AffineTransform& nodeToParent);
    void popTransform();

    // A quad in node space: corners bottom-left, bottom-right, top-left, top-right with the
    // texture coordinates and colours of each. Inside a sprite batch the quad joins the
    // batch; otherwise it goes to the renderer (which joins neighbours of one texture).
    void drawQuad(Texture* texture, const Point corners[4], const Point uvs[4],
                  const Color4B colors[4], BlendMode blend);
    // Triangles with corners in node space (index triples into `vertices`). With a texture
    // set to repeat, texture coordinates beyond 0..1 tile the picture (floors and walls).
    void drawTriangles(Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices, BlendMode blend);
    // A rectangle in node space filled with one colour (overlays, panels, dimmers).
    void fillRect(const Rect& r, Color4B color);

    // Clip rectangle in world points, nested clips intersect; popClip restores the outer one.
    void pushClip(const Rect& worldRect);
    void popClip();

    // Depth of what is being drawn: the vertex z of the node and of all its ancestors.
    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }

    // Marks a convex area with corners in node space at the current depth: what is drawn
    // after it at a smaller depth is cut away inside it (see DepthMask). A node that keeps
    // such marks to its own drawing drops them again with dropDepthMasks.
    void addDepthMask(const Point corners[4]);
    std::size_t depthMaskCount() const { return masks_.size(); }
    // Keeps the first `count` marks.
    void dropDepthMasks(std::size_t count);

    // Nodes drawn last (Node::setDrawnLast). A node that gathers them opens a gathering
    // before its children (answers its mark) and draws what was put off since the mark at its
    // end, in the order they came (those drawn over the rest after the rest). drawLater puts a node
    // off with the transform and depth of its parent, or answers false when it is to be drawn in
    // place: no gathering is open, or the nodes put off are being drawn.
    std::size_t gatherDrawnLast();
    bool drawLater(Node& node);
    void drawGathered(std::size_t mark);

    void beginBatch(Texture* texture, BlendMode blend);
    void endBatch();
    bool inBatch() const { return batchTexture_ != nullptr; }

private:
    void submitBatch();
    // Draws what the depth masks leave of triangles in target pixels; false when no mask
    // reaches them.
    bool drawCut(Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                 BlendMode blend);

    Renderer& renderer_;
    AffineTransform toPixels_;
    AffineTransform transform_;
    std::vector<AffineTransform> stack_;
    std::vector<std::optional<PixelRect>> clips_;
    Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    std::vector<Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    std::vector<Vertex> scratch_;
    float depth_ = 0;
    std::vector<DepthMask> masks_;
    struct PutOff {
        Node* node;
        AffineTransform transform;
        float depth;
    };
    std::vector<PutOff> later_;
    int gatherings_ = 0;
    bool drawingLater_ = false;
    std::vector<Vertex> cutVertices_;
    std::vector<int> cutIndices_;
};

}  // namespace boutique
