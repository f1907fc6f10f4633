/*
 * Holds sprites that share one texture and draws them between a begin and an end of a batch on the
 * draw context. addChild refuses, with a log line, anything not a sprite or a sprite on another
 * texture; visit opens the batch with the node's texture and blend mode, lets Node::visit draw the
 * children, then closes it.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/DrawContext.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "foundation/Log.h"

namespace boutique {

SpriteBatchNode::SpriteBatchNode(std::shared_ptr<Texture> texture, std::size_t capacity)
    : texture_(std::move(texture)) {
    // Capacity only reserves child storage; it sets no limit.
    children_.reserve(capacity);
}

std::shared_ptr<SpriteBatchNode> SpriteBatchNode::create(const std::string& file,
                                                         std::size_t capacity) {
    auto texture = TextureCache::get().addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(std::move(texture), capacity);
}

void SpriteBatchNode::addChild(std::shared_ptr<Node> child, int z, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child.get());
    if (!sprite) {
        log("SpriteBatchNode: only sprites can be added");
        return;
    }
    // Textures are matched by pointer.
    if (sprite->getTexture() != texture_) {
        log("SpriteBatchNode: a sprite must use the batch's texture");
        return;
    }
    Node::addChild(std::move(child), z, tag);
}

void SpriteBatchNode::visit(DrawContext& context) {
    if (!isVisible()) return;
    context.beginBatch(texture_.get(), blend_);
    Node::visit(context);
    context.endBatch();
}

}  // namespace boutique
