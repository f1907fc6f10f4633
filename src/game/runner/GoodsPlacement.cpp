/*
 * Measures whether each merchandise piece on the running scene meets the picture of its holder, by
 * comparing two screenshots per holder. The scene is walked for visible goods batches, and for
 * each one everything outside the holder's own line of parents is hidden along with the batch. The
 * frame is captured once with the holder's other children showing and once without them. The
 * pixels that differ are the holder's picture, and each piece's meeting point is checked against
 * them. The per-piece results are turned into JSON and written to a file.
 */
#include "game/runner/GoodsPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "foundation/Log.h"
#include "game/runner/SceneDump.h"
#include "game/store/Container.h"
#include "game/store/Merchandise.h"

namespace boutique {

namespace {

// Goes depth first and skips hidden subtrees. A batch that has a holder is collected without
// looking below it, so goods nested inside goods are never measured on their own.
void collectGoods(Node& node, std::vector<Merchandise*>& out) {
    if (!node.isVisible()) return;
    if (auto batch = dynamic_cast<Merchandise*>(&node); batch && batch->cont()) {
        out.push_back(batch);
        return;
    }
    for (const auto& child : node.getChildren()) collectGoods(*child, out);
}

// Only colour is compared, not alpha, because the screenshots come from one opaque frame.
bool samePixel(const Texture& a, const Texture& b, int x, int y) {
    const Color4B p = a.pixelAt(x, y), q = b.pixelAt(x, y);
    return p.r == q.r && p.g == q.g && p.b == q.b;
}

}  // namespace

std::vector<GoodsPlacementMeasure> GoodsPlacement::measureScreen() {
    Director& director = Director::get();
    std::vector<GoodsPlacementMeasure> measures;
    auto scene = director.getRunningScene();
    // Without a scene or a renderer there is nothing to screenshot, so the result is empty.
    if (!scene || !director.getRenderer()) return measures;
    std::vector<Merchandise*> goods;
    collectGoods(*scene, goods);
    const float scale = director.getContentScaleFactor();
    for (Merchandise* batch : goods) {
        auto holder = batch->cont();
        // The holder's own pictures: its children but the goods.
        std::vector<Node*> pictures;
        for (const auto& child : holder->getChildren()) {
            if (child.get() != batch && child->isVisible()) pictures.push_back(child.get());
        }
        // Everything but the holder's own line of parents is hidden (the floor's figures, the
        // other holders, the HUD and the overlays), so that nothing in front of the holder
        // hides its picture.
        std::vector<Node*> others;
        // Walks up from the holder to the root, gathering each ancestor's visible siblings; the
        // holder's own children are kept.
        for (Node* n = holder.get(); n && n->getParent(); n = n->getParent()) {
            for (const auto& sibling : n->getParent()->getChildren()) {
                if (sibling.get() != n && sibling->isVisible()) others.push_back(sibling.get());
            }
        }
        for (const auto& overlay : director.getOverlays()) {
            if (overlay->isVisible()) others.push_back(overlay.get());
        }
        // The nodes are hidden before the screenshots and shown again in reverse order afterwards.
        // Only nodes that were visible were gathered, so setting them visible again restores the
        // scene as it was.
        for (Node* other : others) other->setVisible(false);
        batch->setVisible(false);
        const auto bare = director.screenshotUIImage();
        for (Node* picture : pictures) picture->setVisible(false);
        const auto without = director.screenshotUIImage();
        for (Node* picture : pictures) picture->setVisible(true);
        batch->setVisible(true);
        for (Node* other : others) other->setVisible(true);
        // A failed screenshot ends the whole loop, and the measures gathered so far are returned.
        if (!bare || !without) break;
        const int width = bare->getPixelsWide(), height = bare->getPixelsHigh();
        // The reach scales with the content scale and rounds up. For example, at scale 2 it is
        // ceil(3 × 2) = 6 pixels, which gives a 13 × 13 square to search.
        const int reach = int(std::ceil(float(kReach) * scale));
        for (const auto& child : batch->getChildren()) {
            if (!child->isVisible()) continue;
            GoodsPlacementMeasure m;
            m.holder = SceneDump::kindOf(*holder);
            m.holderId = holder->objectId();
            m.goodsId = batch->objectId();
            // The anchor says how the piece meets its holder: from its top (hanging) or on its
            // bottom (standing); the piece's position is that point.
            m.hanging = child->getAnchorPoint().y > 0.5f;
            const Point world = batch->convertToWorldSpace(child->getPosition());
            const Size screen = director.getWinSize();
            // World space has its origin at the bottom, so y is flipped to get script points from
            // the top.
            m.contact = Point(world.x, screen.height - world.y);
            const int px = int(std::floor(world.x * scale));
            // Image rows count from the top. For example, with height 640, scale 2 and world.y 10,
            // the row is 639 − 20 = 619.
            const int py = height - 1 - int(std::floor(world.y * scale));
            // Pieces whose point lies off the frame are dropped, not reported.
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            // The search ends at the first differing pixel; the outer condition also stops further
            // rows.
            for (int y = std::max(0, py - reach);
                 y <= std::min(height - 1, py + reach) && !m.onHolder; ++y) {
                for (int x = std::max(0, px - reach); x <= std::min(width - 1, px + reach); ++x) {
                    if (!samePixel(*bare, *without, x, y)) {
                        m.onHolder = true;
                        break;
                    }
                }
            }
            measures.push_back(m);
        }
    }
    return measures;
}

std::string GoodsPlacement::json(const std::vector<GoodsPlacementMeasure>& measures) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& m : measures) {
        out.push_back({{"holder", m.holder},
                       {"holderId", m.holderId},
                       {"goodsId", m.goodsId},
                       {"contact", {{"x", m.contact.x}, {"y", m.contact.y}}},
                       {"hanging", m.hanging},
                       {"onHolder", m.onHolder}});
    }
    // The JSON is indented by one space per level.
    return out.dump(1);
}

bool GoodsPlacement::write(const std::string& path) {
    return SceneDump::writeFile(path, json(measureScreen()), "the goods' places");
}

}  // namespace boutique
