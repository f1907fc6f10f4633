#pragma once
// Whose cloud is whose, read off the frame the game's renderer draws of a floor: every part of
// every machine's cloud that shows (its picture, a working machine's bar, a broken machine's
// sign and coin) shows whole on the frame, under no other cloud, bar or piece of the HUD and
// off no edge of the screen; each cloud's middle lies nearer its own machine's top than any
// other machine's; a cloud off its machine leads to it by a trail whose last puff is nearer
// that top than any other and shows on the frame. Each fault is one line; empty when there is
// none. A machine whose top the screen does not show is a fault too: nothing of it was checked.

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TransparentMenuItem.h"
#include "game/kit/services/GameServices.h"
#include "game/runner/LabelContrast.h"
#include "game/store/Machine.h"
#include "game/store/MachineCloud.h"

namespace boutique::test::clouds {

// A part of a cloud shows whole when this share of its pixels shows on the frame (an edge
// pixel blended with what lies beside it may not).
constexpr double kWhole = 0.97;
// A puff of a trail shows when this share of it does (its dark rim lies under its white core).
constexpr double kPuffShows = 0.5;

inline Rect screenBox(const Node& node) {
    return node.nodeToWorldTransform().apply(Rect(Point(), node.getContentSize()));
}

inline Point middle(const Rect& r) {
    return Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

inline float distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The pictures a cloud draws of itself (not its trail, not the glyphs of its words): each is
// measured with what it holds.
inline void cloudParts(const MachineCloud& cloud, const std::shared_ptr<Node>& node,
                       std::vector<std::shared_ptr<Node>>& out) {
    for (const auto& child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (std::find(cloud.trail().begin(), cloud.trail().end(), child) != cloud.trail().end())
            continue;
        if (dynamic_cast<MultilineBitmapFontLabel*>(child.get())) continue;
        // A bar at nought draws nothing over its background, which is measured.
        if (auto* bar = dynamic_cast<ProgressTimer*>(child.get()); bar && bar->getPercentage() <= 0)
            continue;
        if (dynamic_cast<MenuItem*>(child.get()) || dynamic_cast<ProgressTimer*>(child.get()) ||
            dynamic_cast<Sprite*>(child.get())) {
            out.push_back(child);
            continue;  // measured with what it holds
        }
        cloudParts(cloud, child, out);
    }
}

// The share of `part` of `cloud` that shows on the frame, what the cloud itself draws over
// it left aside (a broken machine's sign lies on its cloud by design): only other clouds,
// their trails and bars, and the HUD count as hiding it.
inline double shownOfItsCloud(MachineCloud& cloud, const std::shared_ptr<Node>& part) {
    std::vector<Node*> hidden;
    auto related = [&](const Node* node) {
        for (const Node* n = part.get(); n; n = n->getParent()) {
            if (n == node) return true;
        }
        for (const Node* n = node; n; n = n->getParent()) {
            if (n == part.get()) return true;
        }
        return false;
    };
    std::vector<Node*> stack{&cloud};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        for (const auto& child : node->getChildren()) {
            const bool puff =
                std::find(cloud.trail().begin(), cloud.trail().end(), child) != cloud.trail().end();
            if (puff || !child->isVisible()) continue;
            if (related(child.get())) {
                stack.push_back(child.get());
            } else {
                child->setVisible(false);
                hidden.push_back(child.get());
            }
        }
    }
    const double share = LabelContrast::shownShare(*part);
    for (Node* node : hidden) node->setVisible(true);
    return share;
}

// The box of a whole cloud's picture about the cloud's place, on the screen: what a cloud
// that draws only its bar would draw around it.
inline Rect cloudPictureBox(const MachineCloud& cloud) {
    const auto picture = Sprite::createWithFile(
        ScreenProfile::chooseResourceHdImage("pop-up-cloud.png", "pop-up-cloud-hd.png"));
    const Size size = picture ? picture->getContentSize() : Size(100, 84);
    return cloud.nodeToWorldTransform().apply(
        Rect(-size.width / 2, -size.height / 2, size.width, size.height));
}

// `pressed`: the row stands against the HUD or an edge, where there is no room for each cloud
// by its own machine: whose cloud is whose is left to the trails.
inline std::string drawnCloudFaults(const std::vector<std::shared_ptr<Machine>>& machines,
                                    Size screen, bool pressed = false) {
    std::ostringstream why;
    std::vector<Point> tops;
    for (const auto& machine : machines) {
        const auto& cloud = machine->cloud();
        tops.push_back(cloud ? cloud->machineTop() : Point(-1e6f, -1e6f));
    }
    const std::vector<Rect> hud = GameServices::get().storeView().cloudObstacles();
    for (std::size_t i = 0; i < machines.size(); ++i) {
        const auto& cloud = machines[i]->cloud();
        if (!cloud || !cloud->isVisible()) {
            why << "  machine " << i << " shows no cloud\n";
            continue;
        }
        const Point top = tops[i];
        if (top.x < 0 || top.y < 0 || top.x > screen.width || top.y > screen.height) {
            why << "  machine " << i << "'s top (" << top.x << ", " << top.y
                << ") is off the screen\n";
            continue;
        }
        std::vector<std::shared_ptr<Node>> parts;
        cloudParts(*cloud, cloud, parts);
        if (parts.empty()) why << "  machine " << i << "'s cloud draws nothing\n";
        Rect whole;
        bool first = true;
        for (const auto& part : parts) {
            const Rect box = screenBox(*part);
            if (first) {
                whole = box;
            } else {
                const float left = std::min(whole.minX(), box.minX());
                const float bottom = std::min(whole.minY(), box.minY());
                whole = Rect(left, bottom, std::max(whole.maxX(), box.maxX()) - left,
                             std::max(whole.maxY(), box.maxY()) - bottom);
            }
            first = false;
            const double share = shownOfItsCloud(*cloud, part);
            if (share < kWhole)
                why << "  machine " << i << "'s cloud shows " << share << " of a part at (x "
                    << box.minX() << " to " << box.maxX() << ", y " << box.minY() << " to "
                    << box.maxY() << ") on the frame\n";
            for (const Rect& piece : hud) {
                if (box.intersectsRect(piece))
                    why << "  machine " << i << "'s cloud (y " << box.minY() << " to " << box.maxY()
                        << ") lies under the HUD (y " << piece.minY() << " to " << piece.maxY()
                        << ")\n";
            }
        }
        if (first) continue;
        auto nearestOwn = [&](Point p) {
            for (std::size_t j = 0; j < tops.size(); ++j) {
                if (j != i && distance(p, tops[j]) < distance(p, top)) return false;
            }
            return true;
        };
        if (!pressed && !nearestOwn(middle(whole)))
            why << "  machine " << i << "'s cloud stands nearer another machine's top\n";
        if (cloudPictureBox(*cloud).containsPoint(top)) continue;
        // Moved off its machine: a trail leads back.
        if (cloud->trail().empty()) {
            why << "  machine " << i << "'s cloud stands off its machine with no trail\n";
            continue;
        }
        const auto& last = cloud->trail().back();
        const Point end = middle(screenBox(*last));
        if (!nearestOwn(end))
            why << "  machine " << i << "'s trail ends nearer another machine's top\n";
        // On what the machine draws: a trail that ends in the empty top of its picture's frame
        // leads nowhere.
        if (const auto& picture = machines[i]->sprite();
            !picture || TransparentMenuItem::isTransparentAt(*picture, picture.get(),
                                                             picture->convertToNodeSpace(end)))
            why << "  machine " << i << "'s trail ends off the machine's drawn pixels\n";
        for (const auto& puff : cloud->trail()) {
            if (LabelContrast::shownShare(*puff) < kPuffShows &&
                puff->getColor() == Color3B{255, 255, 255}) {
                const Rect box = screenBox(*puff);
                why << "  a puff of machine " << i << "'s trail (x " << box.minX() << " to "
                    << box.maxX() << ", y " << box.minY() << " to " << box.maxY()
                    << ") does not show on the frame\n";
            }
        }
    }
    return why.str();
}

}  // namespace boutique::test::clouds
