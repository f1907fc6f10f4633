#pragma once
// Whose cloud is whose, read off the floor the game lays out and the frame its renderer draws:
// - every cloud stands in its own machine's column: its middle within a fifth of its width of
//   the machine's drawn top across, never lower than the bottom of what the machine's picture
//   draws, never more than two clouds above the top;
// - a cloud whose tail does not reach its machine's top stands on a stem of puffs straight down
//   to that top: each puff at least 6 points wide, showing on the frame, and reading at 3:1 or
//   more against what lies behind it;
// - with `whole`: every part of every cloud (its picture, word, sign, coin and bar) shows whole
//   on the frame, under no other cloud and no piece of the HUD.
// Each fault is one line; empty when there is none. A machine whose top the screen does not
// show is a fault too: nothing of it was checked.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game/kit/services/GameServices.h"
#include "game/runner/LabelContrast.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"
#include "game/store/MachineCloud.h"

namespace boutique::test::clouds {

// A part of a cloud shows whole when this share of its pixels shows on the frame (an edge
// pixel blended with what lies beside it may not).
constexpr double kWhole = 0.97;
// A puff of a stem shows when this share of it does (its dark rim lies under its white core).
constexpr double kPuffShows = 0.5;
// The narrowest puff that reads, and the contrast it reads at against what lies behind it.
constexpr float kLeastPuff = 6.0f;
constexpr double kPuffContrast = 3.0;

inline Rect screenBox(const Node& node) {
    return node.nodeToWorldTransform().apply(Rect(Point(), node.getContentSize()));
}

inline bool isStem(const MachineCloud& cloud, const std::shared_ptr<Node>& node) {
    return std::find(cloud.stem().begin(), cloud.stem().end(), node) != cloud.stem().end();
}

// The pictures a cloud draws of itself (not its stem, not the glyphs of its words): each is
// measured with what it holds.
inline void cloudParts(const MachineCloud& cloud, const std::shared_ptr<Node>& node,
                       std::vector<std::shared_ptr<Node>>& out) {
    for (const auto& child : node->getChildren()) {
        if (!child->isVisible() || isStem(cloud, child)) continue;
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
// their stems and bars, and the HUD count as hiding it.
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
            if (isStem(cloud, child) || !child->isVisible()) continue;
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

// The frame as the renderer draws it now, a pixel's colour by screen point.
struct Shot {
    std::shared_ptr<Texture> picture;
    float pixels = 1;
    Color3B at(Point p) const {
        const int w = picture->getPixelsWide(), h = picture->getPixelsHigh();
        const int x = std::clamp(int(p.x * pixels), 0, w - 1);
        const int y = std::clamp(h - 1 - int(p.y * pixels), 0, h - 1);
        const auto rgba = picture->pixels();
        const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
        return Color3B{rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

inline Shot shotNow() {
    return Shot{Director::get().screenshotUIImage(), Director::get().getContentScaleFactor()};
}

// How well a stem's puff reads: the contrast of its pixels on the frame with the same pixels
// drawn without the stem, over its white core and over its dark rim's ring, each as a quarter
// of its pixels reach it; the better of the two (a white core reads on a dark floor, a dark
// rim on the cream wall).
inline double puffContrast(const Shot& with, const Shot& without, const Rect& core,
                           const Rect& rim) {
    std::vector<double> inCore, inRing;
    const float step = 1 / with.pixels;
    for (float y = rim.minY() + step / 2; y < rim.maxY(); y += step) {
        for (float x = rim.minX() + step / 2; x < rim.maxX(); x += step) {
            const Point p(x, y);
            const Color3B a = with.at(p), b = without.at(p);
            if (a == b) continue;  // the puff's see-through corners
            (core.containsPoint(p) ? inCore : inRing).push_back(LabelContrast::contrast(a, b));
        }
    }
    // A quarter of its pixels at least: an edge blended with what lies beside it does not
    // count, nor a few dark pixels of a puff that does not read.
    auto quarter = [](std::vector<double>& v) {
        if (v.empty()) return 0.0;
        const std::size_t at = v.size() * 3 / 4;
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(at), v.end());
        return v[at];
    };
    return std::max(quarter(inCore), quarter(inRing));
}

inline std::string drawnCloudFaults(const std::vector<std::shared_ptr<Machine>>& machines,
                                    Size screen, bool whole = true) {
    std::ostringstream why;
    const std::vector<Rect> hud = GameServices::get().storeView().cloudObstacles();
    const auto picture = Sprite::createWithFile(
        ScreenProfile::chooseResourceHdImage("pop-up-cloud.png", "pop-up-cloud-hd.png"));
    const Size size = picture ? picture->getContentSize() : Size(100, 84);
    bool anyStem = false;
    for (const auto& machine : machines) {
        if (machine->cloud() && !machine->cloud()->stem().empty()) anyStem = true;
    }
    // The frame with every stem and without: what lies behind each puff.
    Shot with, without;
    if (anyStem) {
        with = shotNow();
        for (const auto& machine : machines) {
            if (machine->cloud())
                for (const auto& puff : machine->cloud()->stem()) puff->setVisible(false);
        }
        without = shotNow();
        for (const auto& machine : machines) {
            if (machine->cloud())
                for (const auto& puff : machine->cloud()->stem()) puff->setVisible(true);
        }
    }
    for (std::size_t i = 0; i < machines.size(); ++i) {
        const auto& cloud = machines[i]->cloud();
        if (!cloud || !cloud->isVisible()) {
            why << "  machine " << i << " shows no cloud\n";
            continue;
        }
        // A machine off the screen has its column checked, and no more: what its cloud shows
        // is not on the frame.
        const Point top = cloud->machineTop();
        const bool shown =
            top.x >= 0 && top.y >= 0 && top.x <= screen.width && top.y <= screen.height;
        if (!shown && whole)
            why << "  machine " << i << "'s top (" << top.x << ", " << top.y
                << ") is off the screen\n";
        // Its column.
        const AffineTransform toWorld = cloud->nodeToWorldTransform();
        const float scale = std::hypot(toWorld.a, toWorld.b);
        const float wide = size.width * scale, tall = size.height * scale;
        const Point middle = toWorld.apply(Point());
        const auto& sprite = machines[i]->sprite();
        const float bottom =
            sprite ? sprite->nodeToWorldTransform().apply(sprite->drawnBox()).minY() : top.y;
        if (std::abs(middle.x - top.x) > wide / 5)
            why << "  machine " << i << "'s cloud stands " << middle.x - top.x
                << " pt across from its machine's top (" << wide << " pt wide)\n";
        if (middle.y < bottom - 0.5f)
            why << "  machine " << i << "'s cloud's middle (" << middle.y
                << ") is below its machine's picture (" << bottom << ")\n";
        if (middle.y > top.y + 2 * tall + 0.5f)
            why << "  machine " << i << "'s cloud's middle stands " << (middle.y - top.y) / tall
                << " clouds above its machine's top\n";
        if (!shown) continue;
        // Whole on the frame.
        std::vector<std::shared_ptr<Node>> parts;
        cloudParts(*cloud, cloud, parts);
        if (parts.empty()) why << "  machine " << i << "'s cloud draws nothing\n";
        for (const auto& part : parts) {
            if (!whole) break;
            const Rect box = screenBox(*part);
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
        // Its stem, when its tail does not reach the machine's top.
        if (middle.y - tall / 2 <= top.y + 1.5f) {
            if (!cloud->stem().empty())
                why << "  machine " << i << "'s cloud reaches its machine and has a stem\n";
            continue;
        }
        if (cloud->stem().empty()) {
            why << "  machine " << i << "'s cloud stands above its machine with no stem\n";
            continue;
        }
        float lowest = 1e9f;
        for (std::size_t k = 0; k + 1 < cloud->stem().size(); k += 2) {
            const auto& rim = cloud->stem()[k];
            const auto& core = cloud->stem()[k + 1];
            const Rect r = screenBox(*rim), c = screenBox(*core);
            const Point at((c.minX() + c.maxX()) / 2, (c.minY() + c.maxY()) / 2);
            lowest = std::min(lowest, at.y);
            if (std::abs(at.x - top.x) > 1)
                why << "  a puff of machine " << i << "'s stem stands " << at.x - top.x
                    << " pt off its column\n";
            if (c.size.width < kLeastPuff)
                why << "  a puff of machine " << i << "'s stem is " << c.size.width << " pt wide\n";
            const bool underTheHud = std::any_of(
                hud.begin(), hud.end(), [&](const Rect& piece) { return piece.intersectsRect(r); });
            if (underTheHud) continue;  // cut by the HUD as its machine is
            if (LabelContrast::shownShare(*core) < kPuffShows)
                why << "  a puff of machine " << i << "'s stem (y " << c.minY() << " to "
                    << c.maxY() << ") does not show on the frame\n";
            else if (const double contrast = puffContrast(with, without, c, r);
                     contrast < kPuffContrast)
                why << "  a puff of machine " << i << "'s stem (y " << c.minY() << " to "
                    << c.maxY() << ") reads at " << contrast << ":1\n";
        }
        if (std::abs(lowest - top.y) > 1)
            why << "  machine " << i << "'s stem ends " << lowest - top.y
                << " pt from its machine's top\n";
    }
    return why.str();
}

// The floor's clouds as a layout made afresh for the view as it is now would put them: the
// same floor, zoom and view give the same clouds whatever came before (a frame not laid out,
// a cloud taken for the one it replaced). Each cloud that stands elsewhere is a fault line.
inline std::string freshLayoutFaults(Level& level) {
    std::vector<MachineCloud*> clouds;
    for (const auto& child : level.getChildren()) {
        auto* machine = dynamic_cast<Machine*>(child.get());
        if (machine && machine->cloud() && machine->cloud()->getParent())
            clouds.push_back(machine->cloud().get());
    }
    std::vector<Point> before;
    std::vector<std::size_t> stems;
    for (const MachineCloud* cloud : clouds) {
        before.push_back(cloud->convertToWorldSpace(Point()));
        stems.push_back(cloud->stem().size());
    }
    MachineCloud::Tiers fresh;
    MachineCloud::layOut(clouds,
                         {Rect(Point(), Director::get().getWinSize()),
                          GameServices::get().storeView().cloudObstacles()},
                         fresh);
    std::ostringstream why;
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        const Point now = clouds[i]->convertToWorldSpace(Point());
        if (std::hypot(now.x - before[i].x, now.y - before[i].y) > 0.01f)
            why << "  cloud " << i << " stood at (" << before[i].x << ", " << before[i].y
                << "), laid out afresh at (" << now.x << ", " << now.y << ")\n";
        if (clouds[i]->stem().size() != stems[i])
            why << "  cloud " << i << "'s stem had " << stems[i] << " puffs, laid out afresh "
                << clouds[i]->stem().size() << "\n";
    }
    return why.str();
}

}  // namespace boutique::test::clouds
