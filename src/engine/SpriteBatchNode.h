#pragma once
// A node whose sprites share one texture and are drawn in one submission. Children must be
// sprites of the batch's texture; others are refused.

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/render/Renderer.h"

namespace boutique {

class Texture;

class SpriteBatchNode : public Node {
public:
    static constexpr std::size_t kDefaultCapacity = 29;

    explicit SpriteBatchNode(std::shared_ptr<Texture> texture,
                             std::size_t capacity = kDefaultCapacity);
    static std::shared_ptr<SpriteBatchNode> createWithTexture(
        std::shared_ptr<Texture> texture, std::size_t capacity = kDefaultCapacity) {
        return std::make_shared<SpriteBatchNode>(std::move(texture), capacity);
    }
    // A picture file through the texture cache; null when it cannot be read.
    static std::shared_ptr<SpriteBatchNode> create(const std::string& file,
                                                   std::size_t capacity = kDefaultCapacity);

    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    BlendMode getBlendFunc() const { return blend_; }
    void setBlendFunc(BlendMode blend) { blend_ = blend; }

    using Node::addChild;
    void addChild(std::shared_ptr<Node> child, int z, int tag) override;
    void visit(DrawContext& context) override;

private:
    std::shared_ptr<Texture> texture_;
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace boutique
