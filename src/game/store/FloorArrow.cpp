#include "game/store/FloorArrow.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TransparentMenuItem.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "game/store/Item.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"
#include "game/store/MachineCloud.h"

namespace boutique {

namespace {

constexpr int kArrowZOrder = 10000;

// Points of the retina floor an arrow's aim may move before it is aimed again.
constexpr float kStillWithin = 1.0f;

std::shared_ptr<ActionInterval> arrowBounce(Point rest) {
    const float half = FloorArrow::bounceHeight() / 2;
    return Sequence::create(
        {MoveTo::create(0.5f, rest + Point(0, half)), MoveTo::create(0.5f, rest - Point(0, half))});
}

// How deep under the arrow's tip (points of the screen) its cloud still draws in the tip's
// column: a finger a little under the tip lands on the cloud too.
constexpr float kCloudUnderTip = 5.0f;

// A piece of what a machine's cloud draws: its box on the screen whatever its pulse, and the
// ways from the screen into its own space (one at each pulse it is looked at, for its picture
// button). Without a picture or words, a bar, which draws its whole box.
struct CloudPiece {
    const Sprite* picture = nullptr;
    const BitmapFontLabel* words = nullptr;
    std::vector<AffineTransform> fromScreen;
    Rect box;
};

// The way from the screen into the picture of a cloud's button when its pulse scales it by
// `pulse` about its middle, whatever its pulse now.
AffineTransform intoPulsing(const ImageMenuItem& item, float pulse) {
    const Point at = item.getPosition();
    const Point anchor = item.getAnchorPointInPoints();
    return item.getParent()
        ->worldToNodeTransform()
        .concat(AffineTransform::translation(-at.x, -at.y))
        .concat(AffineTransform::scaling(1 / pulse, 1 / pulse))
        .concat(AffineTransform::translation(anchor.x, anchor.y))
        .concat(item.getNormalImage()->parentToNodeTransform());
}

bool pieceDrawsAt(const CloudPiece& piece, Point screen) {
    if (piece.picture) {
        return std::any_of(piece.fromScreen.begin(), piece.fromScreen.end(), [&](const auto& t) {
            return !TransparentMenuItem::isTransparentInSprite(*piece.picture, t.apply(screen));
        });
    }
    if (piece.words) {
        const Point at = piece.fromScreen.front().apply(screen);
        return std::any_of(piece.words->glyphs().begin(), piece.words->glyphs().end(),
                           [&](const auto& glyph) { return glyph.rect.containsPoint(at); });
    }
    return true;
}

// The pieces a cloud draws (its stem's puffs too), its picture button left out unless
// `withPicture`.
void gatherPieces(const Node& node, bool withPicture, std::vector<CloudPiece>& out) {
    if (!node.isVisible()) return;
    if (auto item = dynamic_cast<const ImageMenuItem*>(&node)) {
        if (!withPicture || !item->getParent() || !item->getNormalImage()) return;
        const float grown = MachineCloud::kPulseGreatest;
        const Size size = item->getContentSize() * grown;
        const Point corner = item->getPosition() - item->getAnchorPointInPoints() * grown;
        CloudPiece piece;
        piece.picture = item->getNormalImage().get();
        for (const float pulse : {MachineCloud::kPulseSmallest, 1.0f, grown})
            piece.fromScreen.push_back(intoPulsing(*item, pulse));
        piece.box = item->getParent()->nodeToWorldTransform().apply(Rect(corner, size));
        out.push_back(std::move(piece));
        return;
    }
    if (auto label = dynamic_cast<const BitmapFontLabel*>(&node)) {
        Rect box;
        bool any = false;
        for (const auto& glyph : label->glyphs()) {
            const Rect& r = glyph.rect;
            if (!any) {
                box = r;
                any = true;
                continue;
            }
            const float x0 = std::min(box.minX(), r.minX()), y0 = std::min(box.minY(), r.minY());
            box = Rect(x0, y0, std::max(box.maxX(), r.maxX()) - x0,
                       std::max(box.maxY(), r.maxY()) - y0);
        }
        if (any) {
            out.push_back({nullptr,
                           label,
                           {label->worldToNodeTransform()},
                           label->nodeToWorldTransform().apply(box)});
        }
    } else if (auto sprite = dynamic_cast<const Sprite*>(&node)) {
        out.push_back({sprite,
                       nullptr,
                       {sprite->worldToNodeTransform()},
                       sprite->nodeToWorldTransform().apply(Rect(Point(), node.getContentSize()))});
    } else if (dynamic_cast<const ProgressTimer*>(&node)) {
        out.push_back({nullptr,
                       nullptr,
                       {},
                       node.nodeToWorldTransform().apply(Rect(Point(), node.getContentSize()))});
    }
    for (const auto& child : node.getChildren()) gatherPieces(*child, withPicture, out);
}

// Whether any of the pieces draws within the screen rectangle, looked at every `step` points.
bool piecesMeet(const std::vector<CloudPiece>& pieces, const Rect& area, float step) {
    for (const CloudPiece& piece : pieces) {
        const float x0 = std::max(area.minX(), piece.box.minX());
        const float x1 = std::min(area.maxX(), piece.box.maxX());
        const float y0 = std::max(area.minY(), piece.box.minY());
        const float y1 = std::min(area.maxY(), piece.box.maxY());
        if (x0 > x1 || y0 > y1) continue;
        // From the top: a cloud above the arrow's shaft meets it first there.
        for (float y = y1; y >= y0; y -= step) {
            for (float x = x0; x <= x1; x += step) {
                if (pieceDrawsAt(piece, Point(x, y))) return true;
            }
        }
    }
    return false;
}

// The picture button of a cloud, when it shows one.
const ImageMenuItem* pictureButtonOf(const Node& node) {
    if (!node.isVisible()) return nullptr;
    if (auto item = dynamic_cast<const ImageMenuItem*>(&node)) return item;
    for (const auto& child : node.getChildren()) {
        if (auto item = pictureButtonOf(*child)) return item;
    }
    return nullptr;
}

// Hides the floor's arrow at the end of its bounces; does nothing once the floor is gone.
std::function<void()> hideLater(Level& level) {
    return [weak = level.weak_from_this()] {
        if (auto node = weak.lock()) static_cast<Level&>(*node).arrow().hide();
    };
}

}  // namespace

bool FloorArrow::makeSprite() {
    if (sprite_) return true;
    sprite_ = Sprite::createWithFile("arrow.png");
    if (!sprite_) return false;
    sprite_->setScale(Level::loosePictureScale());
    sprite_->setDrawnLast(true);
    // What the picture draws, read from its pixels once: the arrow comes and goes with the
    // same picture.
    if (drawn_.size.width <= 0 || drawn_.size.height <= 0) {
        drawn_ = sprite_->drawnBox();
        if (drawn_.size.width <= 0 || drawn_.size.height <= 0)
            drawn_ = Rect(Point(), sprite_->getContentSize());
    }
    level_.addChild(sprite_, kArrowZOrder);
    return true;
}

void FloorArrow::showAtTile(Point tile, float lift) {
    float s = ScreenProfile::getRetinaScaleFactor();
    Point rest = level_.geometry().transformTileToTileSpace(tile) + Point(-2 / s, (80 + lift) / s);
    target_.reset();
    if (!makeSprite()) return;
    sprite_->stopAllActions();
    sprite_->setPosition(rest);
    sprite_->runAction(RepeatForever::create(arrowBounce(rest)));
}

void FloorArrow::showAtTileRepeat(Point tile, unsigned count) {
    hide();
    float s = ScreenProfile::getRetinaScaleFactor();
    Point rest = level_.geometry().transformTileToTileSpace(tile) + Point(-2 / s, 80 / s);
    if (!makeSprite()) return;
    sprite_->setPosition(rest);
    sprite_->runAction(Sequence::create(
        {Repeat::create(arrowBounce(rest), count), CallFunc::create(hideLater(level_))}));
}

float FloorArrow::bounceHeight() {
    return 20 / ScreenProfile::getRetinaScaleFactor();
}

void FloorArrow::pointAt(Point tip, const std::shared_ptr<Item>& target) {
    float s = ScreenProfile::getRetinaScaleFactor();
    if (!makeSprite()) return;
    // The picture's tip is the middle of the foot of what it draws; at the foot of the bounce
    // it is at `tip`.
    const Point tipInPicture(drawn_.minX() + drawn_.size.width / 2, drawn_.minY());
    const Point rest = tip +
                       (sprite_->getAnchorPointInPoints() - tipInPicture) * sprite_->getScale() +
                       Point(0, bounceHeight() / 2);
    // Aimed again at its target within a few points of where it points (the clouds laid out
    // again for a frame, a machine that sways): the bounce goes on as it was, rather than
    // starting afresh at every frame and never reaching its foot.
    if (target_.lock() == target && aimed_ && sprite_->isVisible() &&
        std::hypot(rest.x - rest_.x, rest.y - rest_.y) < kStillWithin / s)
        return;
    target_ = target;
    rest_ = rest;
    aimed_ = true;
    sprite_->stopAllActions();
    sprite_->setPosition(rest);
    sprite_->runAction(RepeatForever::create(arrowBounce(rest)));
}

void FloorArrow::pointAtCloud(Machine& machine) {
    if (!makeSprite()) return;
    auto target = std::static_pointer_cast<Item>(machine.shared_from_this());
    const auto& cloud = machine.cloud();
    const bool shows = cloud && cloud->isVisible() && machine.isVisible();
    const ImageMenuItem* picture = shows ? pictureButtonOf(*cloud) : nullptr;
    if (picture && (!picture->getParent() || !picture->getNormalImage())) picture = nullptr;
    // The columns the tip may take, on the screen: the cloud's picture at its pulse's
    // smallest, else its bar.
    Rect across;
    if (picture) {
        const float least = MachineCloud::kPulseSmallest;
        across = picture->getParent()->nodeToWorldTransform().apply(
            Rect(picture->getPosition() - picture->getAnchorPointInPoints() * least,
                 picture->getContentSize() * least));
    } else if (shows) {
        across = cloud->drawnBox();
    }
    if (across.size.width <= 0 || across.size.height <= 0) {
        // No cloud to point at: the top of the machine's picture.
        const auto& body = machine.sprite();
        if (!body) return;
        const Rect box = body->nodeToWorldTransform().apply(Rect(Point(), body->getContentSize()));
        pointAt(level_.convertToNodeSpace(Point(box.minX() + box.size.width / 2, box.maxY())),
                target);
        return;
    }

    // The floor's clouds as they are: the one pointed at first, then every other shown
    // machine's cloud with its machine's tile.
    std::vector<double> clouds{double(cloud->serial())};
    std::vector<Machine*> others;
    for (const auto& item : level_.contents().itemsOnLevel()) {
        if (item.get() == &machine || !item->isKindOf(ObjectKind::Machine) || !item->isVisible())
            continue;
        auto& other = static_cast<Machine&>(*item);
        if (!other.cloud() || !other.cloud()->isVisible()) continue;
        others.push_back(&other);
        const Point tile = other.tilePosition();
        clouds.insert(clouds.end(), {double(other.cloud()->serial()), tile.x, tile.y});
    }

    // The room the arrow's picture takes over its whole bounce, on the screen, its tip at the
    // foot.
    const AffineTransform floorToScreen = level_.nodeToWorldTransform();
    const float zoom = std::hypot(floorToScreen.a, floorToScreen.b);
    const float size = zoom * sprite_->getScale();
    const float width = drawn_.size.width * size;
    const float height = drawn_.size.height * size + bounceHeight() * zoom;
    const float pixel = 1 / Director::get().getContentScaleFactor();

    // The top edge of what the cloud draws in a column, at its pulse's smallest: none where
    // it draws less deep than a finger's tap under the tip.
    std::optional<AffineTransform> intoLeast;
    if (picture) intoLeast = intoPulsing(*picture, MachineCloud::kPulseSmallest);
    auto drawsLeast = [&](Point screen) {
        return !TransparentMenuItem::isTransparentInSprite(*picture->getNormalImage(),
                                                           intoLeast->apply(screen));
    };
    auto topIn = [&](float x) -> std::optional<float> {
        if (!picture) return across.maxY();
        for (float y = across.maxY(); y >= across.minY(); y -= pixel) {
            if (!drawsLeast(Point(x, y))) continue;
            if (!drawsLeast(Point(x, y - kCloudUnderTip))) return std::nullopt;
            return y;
        }
        return std::nullopt;
    };
    // The column found for these clouds before, wherever the view has carried them since.
    if (column_ && clouds == columnFor_) {
        const float x = across.minX() + *column_ * across.size.width;
        if (const auto top = topIn(x)) {
            pointAt(level_.convertToNodeSpace(Point(x, *top)), target);
            return;
        }
    }

    // What the arrow may not lie over on its bounce: its own cloud's words and signs, and
    // everything the floor's other clouds draw at any pulse.
    std::vector<CloudPiece> pieces;
    if (picture) gatherPieces(*cloud, false, pieces);
    for (Machine* other : others) gatherPieces(*other->cloud(), true, pieces);

    // From the middle outwards, a point at a time; the middlemost column the cloud draws deep
    // enough when every one is taken.
    const float middle = across.minX() + across.size.width / 2;
    std::optional<Point> tip, anyTip;
    const int reach = int(across.size.width / 2) + 1;
    for (int n = 0; n <= 2 * reach && !tip; ++n) {
        const float x = middle + float((n + 1) / 2) * (n % 2 == 1 ? -1.0f : 1.0f);
        if (x < across.minX() || x > across.maxX()) continue;
        const auto top = topIn(x);
        if (!top) continue;
        if (!anyTip) anyTip = Point(x, *top);
        // A pixel wider all round than the arrow: what lies a sliver inside its edge, between
        // two of the points looked at, is met too.
        const Rect room(x - width / 2 - pixel, *top - pixel, width + 2 * pixel, height + 2 * pixel);
        if (!piecesMeet(pieces, room, pixel)) tip = Point(x, *top);
    }
    if (!tip) tip = anyTip;
    if (!tip) tip = Point(middle, across.maxY());
    column_ = (tip->x - across.minX()) / across.size.width;
    columnFor_ = std::move(clouds);
    pointAt(level_.convertToNodeSpace(*tip), target);
}

std::shared_ptr<Item> FloorArrow::targetAt(Point floorPoint) const {
    auto target = target_.lock();
    if (!target || !sprite_ || !sprite_->isVisible()) return nullptr;
    // Where the point lies on the arrow's picture at each place its bounce carries it to, a
    // pixel of the picture apart: a finger on the arrow, or in the gap its bounce leaves
    // under its tip, touches what it points at.
    const Point here = sprite_->convertToNodeSpace(level_.convertToWorldSpace(floorPoint));
    const float scale = sprite_->getScale();
    if (scale <= 0) return nullptr;
    const float half = bounceHeight() / 2;
    const float now = sprite_->getPosition().y;
    const float step = 1 / Director::get().getContentScaleFactor();
    const float travel = 2 * half / scale;
    for (float d = 0; d <= travel + step / 2; d += step) {
        const float at = rest_.y - half + d * scale;
        const Point there = here + Point(0, (now - at) / scale);
        if (!TransparentMenuItem::isTransparentInSprite(*sprite_, there)) return target;
    }
    return nullptr;
}

void FloorArrow::hide() {
    target_.reset();
    if (!sprite_) return;
    sprite_->stopAllActions();
    auto arrow = std::move(sprite_);
    sprite_.reset();
    arrow->removeFromParent(true);
}

}  // namespace boutique
