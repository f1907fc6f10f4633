/*
 * Carries one drawing walk's state: a transform stack from node space to target pixels, a clip
 * stack mirrored into the renderer, depth masks that cut away later, deeper geometry, a list of
 * nodes put off to be drawn last, and an open batch that joins quads of one texture and blend.
 * Geometry is moved to pixels first. When masks exist it goes through drawCut, then it either
 * joins the batch or goes straight to the renderer. Anything that draws outside the batch or
 * changes the clip submits the batch first, so the drawing order is kept.
 * pushTransform/popTransform and pushClip/popClip are expected to pair.
 */
#include "engine/DrawContext.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace boutique {

namespace {
// Two triangles over corners bottom-left, bottom-right, top-left and top-right: (BL, BR, TL) and
// (TL, BR, TR).
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
}

DrawContext::DrawContext(Renderer& renderer, const AffineTransform& toPixels)
    : renderer_(renderer), toPixels_(toPixels), transform_(toPixels) {
    stack_.reserve(16);
}

void DrawContext::pushTransform(const AffineTransform& nodeToParent) {
    stack_.push_back(transform_);
    transform_ = nodeToParent.concat(transform_);
}

void DrawContext::popTransform() {
    // An unmatched pop is ignored and keeps the current transform.
    if (stack_.empty()) return;
    transform_ = stack_.back();
    stack_.pop_back();
}

std::size_t DrawContext::gatherDrawnLast() {
    ++gatherings_;
    // The mark is the list's length now. Gatherings nest, so the count is raised rather than set.
    return later_.size();
}

bool DrawContext::drawLater(Node& node) {
    // A node being drawn from the list draws its own drawn-last children in place rather than
    // adding to the list being walked.
    if (gatherings_ == 0 || drawingLater_) return false;
    later_.push_back(PutOff{&node, transform_, depth_});
    return true;
}

void DrawContext::drawGathered(std::size_t mark) {
    if (gatherings_ > 0) --gatherings_;
    // Nothing was put off since the mark. The count is already lowered, so the gathering is closed
    // either way.
    if (mark >= later_.size()) return;
    // The walk's state is saved so a nested gathering, and the caller after it, continue exactly
    // where they were.
    const bool outer = drawingLater_;
    const AffineTransform transform = transform_;
    const float depth = depth_;
    drawingLater_ = true;
    // Those drawn over the rest last.
    for (const bool over : {false, true}) {
        for (std::size_t i = mark; i < later_.size(); ++i) {
            if (later_[i].node->isDrawnLastOver() != over) continue;
            // The node's own walk takes its place in its parent from there.
            transform_ = later_[i].transform;
            depth_ = later_[i].depth;
            later_[i].node->visit(*this);
        }
    }
    // Only the entries after the mark are dropped. For example, with mark 2 and five entries,
    // entries 2 to 4 are drawn and the list goes back to two entries for the outer gathering.
    later_.resize(mark);
    drawingLater_ = outer;
    transform_ = transform;
    depth_ = depth;
}

void DrawContext::drawQuad(Texture* texture, const Point corners[4], const Point uvs[4],
                           const Color4B colors[4], BlendMode blend) {
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Point p = transform_.apply(corners[i]);
        v[i] = Vertex{p.x, p.y, colors[i], uvs[i].x, uvs[i].y};
    }
    // When a mask reaches the quad, drawCut draws what is left, batch or not.
    if (!masks_.empty() && drawCut(texture, v, kQuadIndices, blend)) return;
    if (batchTexture_) {
        if (batchTexture_ == texture && batchBlend_ == blend) {
            int base = static_cast<int>(batchVertices_.size());
            batchVertices_.insert(batchVertices_.end(), v, v + 4);
            for (int index : kQuadIndices) batchIndices_.push_back(base + index);
            return;
        }
        // A stranger inside a batch: what the batch holds so far is drawn first, in order.
        submitBatch();
    }
    // A null texture gives a null GPU texture: an untextured draw.
    GpuTexture* gpu = texture ? texture->gpuTexture(renderer_) : nullptr;
    renderer_.drawTriangles(gpu, v, kQuadIndices, blend);
}

void DrawContext::fillRect(const Rect& r, Color4B color) {
    const Vertex v[4] = {{r.minX(), r.minY(), color, 0, 0},
                         {r.maxX(), r.minY(), color, 0, 0},
                         {r.minX(), r.maxY(), color, 0, 0},
                         {r.maxX(), r.maxY(), color, 0, 0}};
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    // Goes through drawTriangles so the rectangle leaves any batch, follows the node's transform
    // and is cut by masks.
    drawTriangles(nullptr, v, indices, BlendMode::Normal);
}

void DrawContext::drawTriangles(Texture* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices, BlendMode blend) {
    // Triangles never join a batch. What the batch holds is drawn first to keep the order.
    submitBatch();
    // A member buffer reused from call to call rather than allocated each time.
    scratch_.assign(vertices.begin(), vertices.end());
    for (Vertex& v : scratch_) {
        Point p = transform_.apply(Point(v.x, v.y));
        v.x = p.x;
        v.y = p.y;
    }
    std::shared_ptr<Texture> tiled;
    if (texture && !scratch_.empty()) {
        const auto& params = texture->getTexParams();
        bool repeatS = params.wrapS == Texture::kRepeat;
        bool repeatT = params.wrapT == Texture::kRepeat;
        if (repeatS || repeatT) {
            // The renderers clamp texture coordinates: a repeating picture is drawn from a
            // copy that holds it as many times as the coordinates run over.
            float minU = scratch_[0].u, maxU = minU, minV = scratch_[0].v, maxV = minV;
            for (const Vertex& v : scratch_) {
                minU = std::min(minU, v.u);
                maxU = std::max(maxU, v.u);
                minV = std::min(minV, v.v);
                maxV = std::max(maxV, v.v);
            }
            // For example, u from -0.5 to 2.3 on a repeating axis gives u0 -1 and u1 3: four
            // copies, with -0.5 mapped to 0.125. An axis that does not repeat keeps 0..1 and its
            // coordinates stay the same.
            int u0 = repeatS ? static_cast<int>(std::floor(minU)) : 0;
            int u1 = repeatS ? static_cast<int>(std::ceil(maxU)) : 1;
            int v0 = repeatT ? static_cast<int>(std::floor(minV)) : 0;
            int v1 = repeatT ? static_cast<int>(std::ceil(maxV)) : 1;
            // Coordinates already inside one copy at 0..1 need no tiled texture.
            if (u1 - u0 > 1 || v1 - v0 > 1 || u0 != 0 || v0 != 0) {
                // The floor of 1 covers coordinates that are all one whole number, for example
                // every u at 1, where the floor equals the ceiling.
                tiled = texture->repeated(std::max(1, u1 - u0), std::max(1, v1 - v0));
                // Without a tiled texture, the original texture and coordinates are drawn as they
                // are.
                if (tiled) {
                    float su = float(u1 - u0), sv = float(v1 - v0);
                    for (Vertex& v : scratch_) {
                        v.u = (v.u - float(u0)) / su;
                        v.v = (v.v - float(v0)) / sv;
                    }
                    texture = tiled.get();
                }
            }
        }
    }
    if (!masks_.empty() && drawCut(texture, scratch_, indices, blend)) return;
    // `tiled` lives until the end of the call, so the texture behind `gpu` outlives the draw.
    GpuTexture* gpu = texture ? texture->gpuTexture(renderer_) : nullptr;
    renderer_.drawTriangles(gpu, scratch_, indices, blend);
}

void DrawContext::addDepthMask(const Point corners[4]) {
    std::array<Vertex, 4> pixels;
    for (std::size_t i = 0; i < 4; ++i) {
        // The current node transform, since the corners are in node space.
        Point p = transform_.apply(corners[i]);
        pixels[i].x = p.x;
        pixels[i].y = p.y;
    }
    if (DepthMask::isConvex(pixels)) {
        masks_.emplace_back(pixels, depth_);
    } else {
        // Drawn as a fan from the first corner: two triangles.
        masks_.emplace_back(pixels[0], pixels[1], pixels[2], depth_);
        masks_.emplace_back(pixels[0], pixels[2], pixels[3], depth_);
    }
}

void DrawContext::dropDepthMasks(std::size_t count) {
    // A count at or above the size keeps every mask.
    if (count < masks_.size())
        masks_.erase(masks_.begin() + static_cast<std::ptrdiff_t>(count), masks_.end());
}

bool DrawContext::drawCut(Texture* texture, std::span<const Vertex> vertices,
                          std::span<const int> indices, BlendMode blend) {
    if (!cutByDepthMasks(masks_, depth_, vertices, indices, cutVertices_, cutIndices_)) {
        return false;
    }
    // The masks hid everything, so nothing is drawn; the answer is still true so the caller does
    // not draw the uncut geometry.
    if (cutIndices_.empty()) return true;
    // Only an open batch of the same texture and blend takes the pieces. The indices are shifted
    // past the vertices the batch already holds.
    if (batchTexture_ && batchTexture_ == texture && batchBlend_ == blend) {
        int base = static_cast<int>(batchVertices_.size());
        batchVertices_.insert(batchVertices_.end(), cutVertices_.begin(), cutVertices_.end());
        for (int index : cutIndices_) batchIndices_.push_back(base + index);
        return true;
    }
    submitBatch();
    GpuTexture* gpu = texture ? texture->gpuTexture(renderer_) : nullptr;
    renderer_.drawTriangles(gpu, cutVertices_, cutIndices_, blend);
    return true;
}

void DrawContext::pushClip(const Rect& worldRect) {
    submitBatch();
    // Uses the world-to-pixel transform, not the node's, because the rectangle is in world points.
    Rect pixels = toPixels_.apply(worldRect);
    // Each edge is rounded to the nearest pixel, so 10.4 goes to 10 and 10.6 to 11.
    int x0 = static_cast<int>(std::floor(pixels.minX() + 0.5f));
    int y0 = static_cast<int>(std::floor(pixels.minY() + 0.5f));
    int x1 = static_cast<int>(std::floor(pixels.maxX() + 0.5f));
    int y1 = static_cast<int>(std::floor(pixels.maxY() + 0.5f));
    std::optional<PixelRect> outer = renderer_.clipRect();
    if (outer) {
        x0 = std::max(x0, outer->x);
        y0 = std::max(y0, outer->y);
        x1 = std::min(x1, outer->x + outer->width);
        y1 = std::min(y1, outer->y + outer->height);
    }
    clips_.push_back(outer);
    // Without overlap the width or height is 0, so nothing inside is drawn. The outer clip, which
    // may be none, was saved for popClip.
    renderer_.setClipRect(PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

void DrawContext::popClip() {
    if (clips_.empty()) return;
    // Geometry already batched is drawn under the inner clip before it is lifted.
    submitBatch();
    renderer_.setClipRect(clips_.back());
    clips_.pop_back();
}

void DrawContext::beginBatch(Texture* texture, BlendMode blend) {
    // Any open batch is drawn and closed first, so opening a batch never mixes two textures.
    endBatch();
    batchTexture_ = texture;
    batchBlend_ = blend;
}

void DrawContext::submitBatch() {
    // Indices can only be present while a batch texture is set. The buffers are cleared either
    // way.
    if (batchTexture_ && !batchIndices_.empty()) {
        renderer_.drawTriangles(batchTexture_->gpuTexture(renderer_), batchVertices_, batchIndices_,
                                batchBlend_);
    }
    batchVertices_.clear();
    batchIndices_.clear();
}

void DrawContext::endBatch() {
    submitBatch();
    batchTexture_ = nullptr;
}

}  // namespace boutique
