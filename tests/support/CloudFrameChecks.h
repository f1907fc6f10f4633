#pragma once
// Whose cloud is whose, read off the floor the game lays out and the frame its renderer draws:
// - every cloud stands in its own machine's column: its middle straight over the machine's
//   drawn top (within a point), never lower than the bottom of what the machine's picture
//   draws, never more than two clouds above its home;
// - no cloud's foot (the tip of the tail under its middle, a bar alone's lower edge) lies lower
//   than the middle of its machine's drawn height (its standing picture's) unless a piece of the
//   HUD over what it says pushed it there (it is then drawn over the others); at home the tail's
//   tip, found on the frame's pixels, is within 6 points of the top;
// - what a cloud says (its word, sign, coin and bar; an idle cloud's picture, its middle) lies
//   under no piece of the top bar while its machine's body shows, where going down to the
//   bottom of its machine's picture would clear it and the piece has come over it from its side
//   at least as far as it must go down; with `whole`, under no piece of the HUD;
// - a cloud whose foot does not reach its machine's top stands on a stem of puffs straight down
//   to that top: each puff at least 6 points wide, showing on the frame, and reading at 3:1 or
//   more against what lies behind it, and a finger on a puff touches its own machine;
// - a finger between a bar alone and its machine's top touches that machine;
// - with `whole`: what every cloud says shows whole on the frame, under no other cloud and no
//   piece of the HUD, and its picture shows at least in part.
// Each fault is one line; empty when there is none. A machine whose top the screen does not
// show is a fault too: nothing of it was checked.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/Menu.h"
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
#include "support/MachineCloudTestPeer.h"

namespace boutique::test::clouds {

// A part of a cloud shows whole when this share of its pixels shows on the frame (an edge
// pixel blended with what lies beside it may not).
constexpr double kWhole = 0.97;
// A cloud's own picture shows at least this share of it: a cloud in front may lie over the
// rim of one behind.
constexpr double kPictureShows = 0.4;
// A cloud's home: its middle this part of its picture's height above its machine's top.
constexpr float kHomeLift = 0.48f;
// A cloud's picture's height in its own points (the pads' large picture is as tall in points).
inline float cloudHeight() {
    const auto picture = Sprite::createWithFile(
        ScreenProfile::chooseResourceHdImage("pop-up-cloud.png", "pop-up-cloud-hd.png"));
    return picture ? picture->getContentSize().height : 84.0f;
}
// At home the tail's tip lies within this of its machine's top.
constexpr float kTipReach = 6.0f;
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
// it left aside (a broken machine's sign lies on its cloud by design): other clouds, their stems
// and bars, and the HUD count as hiding it, a cloud the HUD pushed down over the others too.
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

// The pieces that say what a cloud says, on the screen: its words, sign, coin and bar, or an
// idle cloud's picture, its middle.
inline std::vector<Rect> saidBoxes(const MachineCloud& cloud) {
    std::vector<Rect> boxes;
    std::vector<std::shared_ptr<Node>> stack(cloud.getChildren().begin(),
                                             cloud.getChildren().end());
    while (!stack.empty()) {
        const auto node = stack.back();
        stack.pop_back();
        if (!node->isVisible() || isStem(cloud, node)) continue;
        if (dynamic_cast<MenuItem*>(node.get())) continue;
        const bool says = dynamic_cast<BitmapFontLabel*>(node.get()) ||
                          dynamic_cast<ProgressTimer*>(node.get()) ||
                          dynamic_cast<Sprite*>(node.get());
        if (says) {
            boxes.push_back(screenBox(*node));
            continue;
        }
        for (const auto& child : node->getChildren()) stack.push_back(child);
    }
    if (boxes.empty()) {
        for (const auto& child : cloud.getChildren()) {
            if (child->getChildren().empty() || !dynamic_cast<Menu*>(child.get())) continue;
            const Rect p = screenBox(*child->getChildren().front());
            boxes.emplace_back(p.minX() + p.size.width / 4, p.minY() + p.size.height / 3,
                               p.size.width / 2, p.size.height / 3);
        }
    }
    return boxes;
}

// The cloud's own picture (its button's), or null for a bar alone.
inline std::shared_ptr<Node> cloudPicture(const MachineCloud& cloud) {
    for (const auto& child : cloud.getChildren()) {
        if (dynamic_cast<Menu*>(child.get()) && !child->getChildren().empty())
            return child->getChildren().front();
    }
    return nullptr;
}

// Whether the machine's body (its picture's drawn box) shows somewhere on the screen, off the
// HUD.
inline bool bodyShows(const Machine& machine, Size screen, const std::vector<Rect>& hud) {
    const auto& sprite = machine.sprite();
    if (!sprite) return false;
    const Rect body = sprite->nodeToWorldTransform().apply(sprite->drawnBox());
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            const Point p(body.minX() + body.size.width * (float(i) + 0.5f) / 7,
                          body.minY() + body.size.height * (float(j) + 0.5f) / 7);
            if (p.x < 0 || p.y < 0 || p.x > screen.width || p.y > screen.height) continue;
            if (std::none_of(hud.begin(), hud.end(),
                             [&](const Rect& piece) { return piece.containsPoint(p); }))
                return true;
        }
    }
    return false;
}

// The floor's pick at a screen point: the machine a finger there touches, or null.
inline std::shared_ptr<Item> pickedAt(const Machine& machine, Point screenPoint) {
    Level* level = machine.getLevel();
    if (!level) return nullptr;
    return level->contents().pickItemAt(level->convertToNodeSpace(screenPoint));
}

// Whether `behind` is drawn before `front` on the floor (both machines on one floor: its
// children are drawn in their order).
inline bool drawnBefore(const Machine& behind, const Machine& front) {
    const Node* floor = behind.getParent();
    if (!floor || floor != front.getParent()) return false;
    for (const auto& child : floor->getChildren()) {
        if (child.get() == &behind) return true;
        if (child.get() == &front) return false;
    }
    return false;
}

// Whether a piece of the HUD `hud` stands on what `cloud` says, or the screen's top does: the
// HUD pushed it down, and it is drawn over the others.
inline bool pushedByTheHud(const MachineCloud& cloud, const std::vector<Rect>& hud, Size screen) {
    for (const Rect& said : saidBoxes(cloud)) {
        if (said.maxY() >= screen.height - 2) return true;
        for (const Rect& piece : hud) {
            if (piece.minX() < said.maxX() && piece.maxX() > said.minX() &&
                piece.minY() >= said.maxY() - 2 && piece.minY() <= said.maxY() + 4)
                return true;
        }
    }
    return false;
}

// What `cloud` takes on the screen: its picture at its pulse's largest and its stem.
inline Rect cloudReach(const MachineCloud& cloud) {
    Rect reach = cloud.pictureBox();
    const float grow = (MachineCloud::kPulseGreatest - MachineCloud::kPulseSmallest) / 2;
    reach = Rect(reach.minX() - grow * reach.size.width, reach.minY() - grow * reach.size.height,
                 reach.size.width * (1 + 2 * grow), reach.size.height * (1 + 2 * grow));
    for (const auto& puff : cloud.stem()) {
        const Rect b = screenBox(*puff);
        const float left = std::min(reach.minX(), b.minX());
        const float low = std::min(reach.minY(), b.minY());
        reach = Rect(left, low, std::max(reach.maxX(), b.maxX()) - left,
                     std::max(reach.maxY(), b.maxY()) - low);
    }
    return reach;
}

inline std::string drawnCloudFaults(const std::vector<std::shared_ptr<Machine>>& machines,
                                    Size screen, bool whole = true) {
    std::ostringstream why;
    const std::vector<Rect> hud = GameServices::get().storeView().cloudRoom().hud;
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
        const Point top = MachineCloudTestPeer::machineTop(*cloud);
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
        if (std::abs(middle.x - top.x) > 1)
            why << "  machine " << i << "'s cloud stands " << middle.x - top.x
                << " pt across from its machine's top (" << wide << " pt wide)\n";
        if (middle.y < bottom - 0.5f)
            why << "  machine " << i << "'s cloud's middle (" << middle.y
                << ") is below its machine's picture (" << bottom << ")\n";

        // Home, or up its column; below home only when the HUD pushed it.
        const auto picture = cloudPicture(*cloud);
        // A bar alone: its frame and its fill.
        Rect barBox;
        for (const auto& child : cloud->getChildren()) {
            if (picture || isStem(*cloud, child)) continue;
            const Rect r = screenBox(*child);
            if (barBox.size.width <= 0) {
                barBox = r;
                continue;
            }
            const float left = std::min(barBox.minX(), r.minX()),
                        low = std::min(barBox.minY(), r.minY());
            barBox = Rect(left, low, std::max(barBox.maxX(), r.maxX()) - left,
                          std::max(barBox.maxY(), r.maxY()) - low);
        }
        const float home = picture ? top.y + kHomeLift * tall : top.y + barBox.size.height / 2;
        if (middle.y > home + 2 * tall + 0.5f)
            why << "  machine " << i << "'s cloud stands " << (middle.y - home) / tall
                << " clouds above its home\n";
        // Down its column no lower than its foot at the middle of its machine's drawn height,
        // unless a piece of the HUD over what it says pushed it.
        const float midway = (top.y + MachineCloudTestPeer::machineBottom(*cloud)) / 2;
        const float footNow = picture ? kHomeLift * tall : barBox.size.height / 2;
        if (middle.y - footNow < midway - 1) {
            const std::vector<Rect> says = saidBoxes(*cloud);
            // Pushed under the screen's top, or under a piece over it.
            const bool underTheTop = std::any_of(says.begin(), says.end(), [&](const Rect& said) {
                return said.maxY() >= screen.height - 0.25f * tall;
            });
            const bool pushed =
                cloud->isDrawnLastOver() &&
                (underTheTop || std::any_of(hud.begin(), hud.end(), [&](const Rect& piece) {
                     return std::any_of(says.begin(), says.end(), [&](const Rect& said) {
                         return piece.minX() < said.maxX() && piece.maxX() > said.minX() &&
                                piece.minY() >= said.maxY() - 2;
                     });
                 }));
            if (!pushed)
                why << "  machine " << i << "'s cloud's foot stands "
                    << midway - (middle.y - footNow)
                    << " pt below the middle of its machine's height, not pushed by the HUD (drawn "
                       "over "
                    << cloud->isDrawnLastOver() << ", says up to "
                    << (says.empty() ? 0.0f : says.front().maxY()) << ")\n";
        }

        // At home its tail's tip on the top: the middle of the lowest row the cloud draws.
        if (picture && std::abs(middle.y - home) <= 1) {
            const Rect p = screenBox(*picture);
            float tipLeft = 1e9f, tipRight = -1e9f, tipY = p.minY();
            for (float y = p.minY() + 0.25f; y < p.minY() + p.size.height / 4 && tipRight < tipLeft;
                 y += 0.5f) {
                for (float x = p.minX(); x <= p.maxX(); x += 0.5f) {
                    if (!cloud->drawsAt(Point(x, y))) continue;
                    tipLeft = std::min(tipLeft, x);
                    tipRight = std::max(tipRight, x);
                    tipY = y;
                }
            }
            const Point tip((tipLeft + tipRight) / 2, tipY);
            // The tail's tip bobs down and up with the cloud's pulse about its middle.
            const float pulse = std::abs(p.size.height / tall - 1) * tall / 2;
            if (tipRight < tipLeft || std::hypot(tip.x - top.x, tip.y - top.y) > kTipReach + pulse)
                why << "  machine " << i << "'s cloud at home has its tail's tip at (" << tip.x
                    << ", " << tip.y << "), its machine's top at (" << top.x << ", " << top.y
                    << ")\n";
        }
        // A bar alone on its machine: a finger between it and its machine's top touches the
        // machine (raised, its stem is checked below).
        if (!picture && cloud->timer() && shown && std::abs(middle.y - home) <= 1) {
            const Point between(top.x, (std::max(top.y, barBox.minY() - 4) + top.y) / 2 + 0.01f);
            for (const Point p : {between, Point(top.x, barBox.minY() - 0.5f)}) {
                if (pickedAt(*machines[i], p) != machines[i])
                    why << "  a finger at (" << p.x << ", " << p.y << ") under machine " << i
                        << "'s bar (y " << barBox.minY() << ", its top " << top.y
                        << ") does not touch it\n";
            }
        }
        // What it says clear of the HUD while its machine's body shows, where it could be.
        if (bodyShows(*machines[i], screen, hud)) {
            const float room = std::max(0.0f, middle.y - bottom);
            for (const Rect& said : saidBoxes(*cloud)) {
                for (const Rect& piece : hud) {
                    if (!said.intersectsRect(piece)) continue;
                    // A piece below the top bar covers what a cloud says for half the way the
                    // view takes the cloud through it (it moves the cloud point for point); at
                    // the opening view none does.
                    if (!whole && piece.maxY() < screen.height - 8) continue;
                    Rect lowest = said;
                    lowest.origin.y -= room;
                    const bool couldClear =
                        std::none_of(hud.begin(), hud.end(),
                                     [&](const Rect& r) { return r.intersectsRect(lowest); });
                    // A piece that came in from a side pushes a point for each point it came in.
                    const float in =
                        std::min(piece.maxX() - said.minX(), said.maxX() - piece.minX());
                    const bool cameOver = in >= said.maxY() - piece.minY();
                    if (couldClear && cameOver)
                        why << "  machine " << i << "'s cloud says something (x " << said.minX()
                            << " to " << said.maxX() << ", y " << said.minY() << " to "
                            << said.maxY() << ") under the HUD (x " << piece.minX() << " to "
                            << piece.maxX() << ", y " << piece.minY() << " to " << piece.maxY()
                            << ")\n";
                }
            }
        }
        if (!shown) continue;
        // Whole on the frame.
        std::vector<std::shared_ptr<Node>> parts;
        cloudParts(*cloud, cloud, parts);
        if (parts.empty()) why << "  machine " << i << "'s cloud draws nothing\n";
        for (const auto& part : parts) {
            if (!whole) break;
            const Node& drawn = *part;
            const Rect box = screenBox(drawn);
            const double share = shownOfItsCloud(*cloud, part);
            const bool own = part == picture;
            if (share < (own ? kPictureShows : kWhole))
                why << "  machine " << i << "'s cloud shows " << share << " of a "
                    << typeid(drawn).name() << " at (x " << box.minX() << " to " << box.maxX()
                    << ", y " << box.minY() << " to " << box.maxY() << ") on the frame\n";
            for (const Rect& piece : hud) {
                if (!own && box.intersectsRect(piece))
                    why << "  machine " << i << "'s cloud (y " << box.minY() << " to " << box.maxY()
                        << ") lies under the HUD (y " << piece.minY() << " to " << piece.maxY()
                        << ")\n";
            }
        }
        // Under every cloud in front of it, its stem too, unless the HUD pushed it down (it is
        // then drawn over the others): a cloud behind it hides nothing of what it draws.
        for (std::size_t j = 0; whole && j < machines.size(); ++j) {
            const auto& other = machines[j]->cloud();
            if (j == i || !other || !other->isVisible() ||
                !drawnBefore(*machines[j], *machines[i]) || pushedByTheHud(*other, hud, screen))
                continue;
            const Rect reach = cloudReach(*other);
            for (const auto& part : parts) {
                if (!reach.intersectsRect(screenBox(*part))) continue;
                const double with = shownOfItsCloud(*cloud, part);
                other->setVisible(false);
                const double without = shownOfItsCloud(*cloud, part);
                other->setVisible(true);
                if (with < without - 0.002)
                    why << "  machine " << j << "'s cloud, behind machine " << i
                        << "'s, is drawn over " << without - with << " of its "
                        << typeid(*part).name() << "\n";
            }
        }
        // Its stem, when its tail does not reach the machine's top.
        // Its foot at its pulse's largest.
        const float foot = picture ? kHomeLift * 1.1f * tall : barBox.size.height / 2;
        if (middle.y - foot <= top.y + 1.5f) {
            if (!cloud->stem().empty() && middle.y - foot <= top.y + 0.5f)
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
            // A finger on the puff, where no other cloud draws, touches its own machine.
            const bool another = std::any_of(machines.begin(), machines.end(), [&](const auto& m) {
                return m != machines[i] && m->cloud() && m->cloud()->drawsAt(at);
            });
            if (!another && pickedAt(*machines[i], at) != machines[i])
                why << "  a finger on a puff of machine " << i << "'s stem at (" << at.x << ", "
                    << at.y << ") touches another\n";
            // Behind another cloud, which is drawn over it somewhere (a point of a 3 x 3 grid
            // over the puff).
            const bool behind = std::any_of(machines.begin(), machines.end(), [&](const auto& m) {
                if (m == machines[i] || !m->cloud()) return false;
                for (int gx = 0; gx <= 2; ++gx) {
                    for (int gy = 0; gy <= 2; ++gy) {
                        const Point p(c.minX() + c.size.width * float(gx) / 2,
                                      c.minY() + c.size.height * float(gy) / 2);
                        if (m->cloud()->drawsAt(p)) return true;
                    }
                }
                return false;
            });
            // Its highest puff meets its own tail as the cloud pulses (or comes within a puff
            // of its tip, where a cloud the HUD pushed down stands just over its machine).
            const bool underItsTail =
                picture && c.maxY() + c.size.height > screenBox(*picture).minY() &&
                c.minY() < screenBox(*picture).minY() + 0.2f * screenBox(*picture).size.height;
            if (behind || underItsTail) continue;
            const bool underTheHud = std::any_of(
                hud.begin(), hud.end(), [&](const Rect& piece) { return piece.intersectsRect(r); });
            if (underTheHud) continue;  // cut by the HUD as its machine is
            const bool offTheFrame =
                c.minX() < 0 || c.minY() < 0 || c.maxX() > screen.width || c.maxY() > screen.height;
            if (offTheFrame) continue;  // beyond the screen's edge with its cloud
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

// How much of what the floor's clouds say lies under another cloud drawn over it (what it
// draws, its stem too) or under a piece of the HUD, in square points on the screen; `atHome`:
// with every cloud moved back home (and no stem).
inline float coveredWords(const Level& level, const std::vector<std::shared_ptr<Machine>>& machines,
                          bool atHome) {
    const auto& children = level.getChildren();
    struct Drawn {
        std::size_t rank;
        std::vector<Rect> says, covers;
    };
    std::vector<Drawn> drawn;
    for (const auto& m : machines) {
        const auto& cloud = m->cloud();
        if (!cloud) continue;
        const Point back = atHome ? Point() - MachineCloudTestPeer::offHome(*cloud) : Point();
        Drawn d;
        d.rank = std::size_t(std::find(children.begin(), children.end(), m) - children.begin()) +
                 (!atHome && cloud->isDrawnLastOver() ? children.size() : 0);
        for (Rect r : saidBoxes(*cloud)) d.says.emplace_back(r.origin + back, r.size);
        const Rect box = cloud->drawnBox();
        d.covers.emplace_back(box.origin + back, box.size);
        if (!atHome)
            for (const auto& puff : cloud->stem()) d.covers.push_back(screenBox(*puff));
        drawn.push_back(std::move(d));
    }
    const std::vector<Rect> hud = GameServices::get().storeView().cloudRoom().hud;
    auto overlap = [](const Rect& a, const Rect& b) {
        const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
        const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
        return w > 0 && h > 0 ? w * h : 0.0f;
    };
    float area = 0;
    for (const Drawn& d : drawn) {
        for (const Rect& said : d.says) {
            for (const Drawn& e : drawn) {
                if (e.rank <= d.rank) continue;
                for (const Rect& r : e.covers) area += overlap(said, r);
            }
            for (const Rect& piece : hud) area += overlap(said, piece);
        }
    }
    return area;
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
    MachineCloud::Layout fresh;
    MachineCloud::layOut(clouds, Level::cloudRoomNow(), fresh);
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
