#include "game/runner/SceneDump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>
#include <typeinfo>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/LabelMenuItem.h"
#include "engine/ProgressOverlay.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/TransparentMenuItem.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "game/store/Container.h"
#include "game/store/Customer.h"
#include "game/store/Merchandise.h"
#include "game/store/Seller.h"

namespace boutique {

namespace {

nlohmann::json tileJson(Point tile) {
    return {{"x", static_cast<int>(tile.x)}, {"y", static_cast<int>(tile.y)}};
}

// A batch by the tile of the container it stands on (null off a container) and its catalogue
// id: enough to tell the batches of one floor apart.
nlohmann::json batchJson(const std::shared_ptr<Merchandise>& batch) {
    if (!batch) return nullptr;
    nlohmann::json j{{"id", batch->objectId()}, {"available", batch->available()}};
    if (auto container = batch->cont()) j["on"] = tileJson(container->tilePosition());
    return j;
}

// Where a figure is in its errand, for following customers and shop assistants through a run:
// its state number, the tile it stands on and where it is headed, and what holds it there.
void figureJson(const Node& node, nlohmann::json& j) {
    if (auto seller = dynamic_cast<const Seller*>(&node)) {
        nlohmann::json s{{"state", seller->sellerState()},
                         {"tile", tileJson(seller->tilePosition())},
                         {"claimed", tileJson(seller->claimedSpot())},
                         {"stepsLeft", seller->tileWalk().stepsLeft()},
                         {"carrying", seller->isCarrying()},
                         {"noItems", seller->noItems()},
                         {"talking", seller->talkingTimeRemaining()},
                         {"targetItem", batchJson(seller->targetItem())},
                         {"carryingItem", batchJson(seller->carryingItem())}};
        const auto& served = seller->targetCustomer();
        s["serving"] = served ? nlohmann::json{{"tile", tileJson(served->tilePosition())},
                                               {"state", served->customerState()}}
                              : nlohmann::json(nullptr);
        j["seller"] = std::move(s);
    } else if (auto customer = dynamic_cast<const Customer*>(&node)) {
        nlohmann::json c{{"state", customer->customerState()},
                         {"tile", tileJson(customer->tilePosition())},
                         {"stepsLeft", customer->tileWalk().stepsLeft()},
                         {"seen", customer->seen()},
                         {"patience", customer->timeRemaining()},
                         {"waitingToBeSeen", customer->waitingToBeSeenTimeRemaining()},
                         {"waitingForItem", customer->waitingForItemTimeRemaining()},
                         {"occasion", customer->occasion()},
                         {"holding", batchJson(customer->itemToBuy())}};
        if (customer->moodSet()) c["mood"] = customer->mood();
        if (auto reserved = customer->reservedTile()) c["reserved"] = tileJson(*reserved);
        j["customer"] = std::move(c);
    }
}

nlohmann::json nodeJson(const Node& node) {
    nlohmann::json j;
    j["kind"] = SceneDump::kindOf(node);
    j["tag"] = node.getTag();
    j["z"] = node.getZOrder();
    j["visible"] = node.isVisible();
    j["opacity"] = node.getOpacity();
    // Drawn over the other nodes drawn last (a machine's cloud the HUD pushed down).
    if (node.isDrawnLastOver()) j["drawnOver"] = true;
    const Rect r = SceneDump::screenRect(node);
    j["rect"] = {
        {"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
    if (auto picture = SceneDump::pictureOf(node); !picture.empty()) j["picture"] = picture;
    if (auto text = SceneDump::textOf(node); !text.empty()) j["text"] = text;
    if (auto sprite = dynamic_cast<const Sprite*>(&node); sprite && sprite->getTexture()) {
        // The part of its texture the sprite shows, and the texture's size, in pixels.
        const float scale = Director::get().getContentScaleFactor();
        const Rect t = sprite->getTextureRect();
        const auto& texture = *sprite->getTexture();
        j["textureRect"] = {{"x", t.origin.x * scale},
                            {"y", t.origin.y * scale},
                            {"width", t.size.width * scale},
                            {"height", t.size.height * scale}};
        j["textureSize"] = {{"width", texture.getPixelsWide()},
                            {"height", texture.getPixelsHigh()}};
        // The picture file of the texture (the plain name, as the cache keeps it), and how the
        // sprite turns it: a test reads what the sprite draws at a point from these.
        if (auto file = TextureCache::get().keyForTexture(&texture)) j["texture"] = *file;
        if (sprite->isFlipX()) j["flipX"] = true;
        if (sprite->isFlipY()) j["flipY"] = true;
        if (sprite->isTextureRectRotated()) j["rotated"] = true;
    }
    figureJson(node, j);
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : node.getChildren()) children.push_back(nodeJson(*child));
    j["children"] = std::move(children);
    return j;
}

// A picture's name as the phone screens call it: the pad screens load "name-hd.png" for
// "name.png" and the tall phone "name-iphone5.png" for some, and a script names the picture
// once for every screen.
std::string phoneName(const std::string& picture) {
    const auto dot = picture.rfind('.');
    const auto stem = dot == std::string::npos ? picture.size() : dot;
    for (const std::string_view mark : {"-hd", "-iphone5"}) {
        if (stem >= mark.size() && picture.compare(stem - mark.size(), mark.size(), mark) == 0) {
            return picture.substr(0, stem - mark.size()) + picture.substr(stem);
        }
    }
    return picture;
}

// A label's text answers to its words however its lines break (a script line holds one line):
// "INSTANT FOR 5" names the caption laid on two lines as "INSTANT\nFOR 5" on the phone.
bool matches(const Node& node, const std::string& query) {
    const std::string picture = SceneDump::pictureOf(node);
    std::string text = SceneDump::textOf(node);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return (!picture.empty() && (picture == query || phoneName(picture) == query)) ||
           SceneDump::textOf(node) == query || text == query || SceneDump::kindOf(node) == query;
}

// Depth first in drawing order, through visible nodes only.
Node* findVisible(Node& node, const std::string& query) {
    if (!node.isVisible()) return nullptr;
    if (matches(node, query)) return &node;
    for (const auto& child : node.getChildren()) {
        if (auto found = findVisible(*child, query)) return found;
    }
    return nullptr;
}

// The rectangle, in the item's space, of the visible pixels of its normal picture, sampled on
// a grid of about a point; none when nothing of it shows.
std::optional<Rect> visiblePixels(const TransparentMenuItem& item) {
    const auto& picture = item.getNormalImage();
    const Size size = item.getContentSize();
    if (!picture || size.width <= 0 || size.height <= 0) return std::nullopt;
    const float step = std::max(1.0f, std::max(size.width, size.height) / 256);
    float minX = size.width, minY = size.height, maxX = -1, maxY = -1;
    for (float y = step / 2; y < size.height; y += step) {
        for (float x = step / 2; x < size.width; x += step) {
            if (item.isTransparentWithSpritePointInNodeSpace(picture.get(), Point(x, y))) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return std::nullopt;
    return Rect(minX - step / 2, minY - step / 2, maxX - minX + step, maxY - minY + step);
}

}  // namespace

std::string SceneDump::kindOf(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    constexpr std::string_view prefix = "boutique::";
    if (name.starts_with(prefix)) name.erase(0, prefix.size());
    return name;
}

std::string SceneDump::pictureOf(const Node& node) {
    if (auto sprite = dynamic_cast<const Sprite*>(&node)) return sprite->getPictureName();
    if (auto item = dynamic_cast<const SpriteMenuItem*>(&node)) {
        if (item->getNormalImage()) return item->getNormalImage()->getPictureName();
    }
    return {};
}

std::string SceneDump::textOf(const Node& node) {
    if (auto label = dynamic_cast<const BitmapFontLabel*>(&node)) return label->getString();
    if (auto label = dynamic_cast<const TextLabel*>(&node)) return label->getString();
    return {};
}

Rect SceneDump::screenRect(const Node& node) {
    Rect local(Point(0, 0), node.getContentSize());
    if (auto item = dynamic_cast<const TransparentMenuItem*>(&node)) {
        if (auto visible = visiblePixels(*item)) local = *visible;
    }
    return screenRect(node, local);
}

Rect SceneDump::screenRect(const Node& node, const Rect& local) {
    const AffineTransform t = node.nodeToWorldTransform();
    const Point o = local.origin;
    const Size s = local.size;
    const Point corners[] = {t.apply(o), t.apply(Point(o.x + s.width, o.y)),
                             t.apply(Point(o.x, o.y + s.height)),
                             t.apply(Point(o.x + s.width, o.y + s.height))};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const float height = Director::get().getWinSize().height;
    return Rect(minX, height - maxY, maxX - minX, maxY - minY);
}

std::string SceneDump::json() {
    Director& director = Director::get();
    auto scene = director.getRunningScene();
    if (!scene) return "{}";
    nlohmann::json root;
    root["scene"] = nodeJson(*scene);
    nlohmann::json overlays = nlohmann::json::array();
    for (const auto& overlay : director.getOverlays()) overlays.push_back(nodeJson(*overlay));
    root["overlays"] = std::move(overlays);
    root["clock"] = Clock::now();
    return root.dump(1);
}

nlohmann::json SceneDump::rectJson(const Rect& r) {
    return {
        {"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
}

bool SceneDump::writeFile(const std::string& path, const std::string& text,
                          const std::string& what) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << text << '\n';
    if (!out) {
        log("Runner: could not write " + what + " " + path);
        return false;
    }
    return true;
}

bool SceneDump::write(const std::string& path) {
    return writeFile(path, json(), "the scene dump");
}

Node* SceneDump::findShown(const std::string& query) {
    Director& director = Director::get();
    Node* found = nullptr;
    if (auto scene = director.getRunningScene()) found = findVisible(*scene, query);
    for (const auto& overlay : director.getOverlays()) {
        if (found) break;
        found = findVisible(*overlay, query);
    }
    return found;
}

std::optional<Point> SceneDump::findTapPoint(const std::string& query) {
    const Node* found = findShown(query);
    if (!found) return std::nullopt;
    const Rect r = screenRect(*found);
    return Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

bool SceneDump::waitingOverlayShown() {
    for (const auto& overlay : Director::get().getOverlays()) {
        const auto* waiting = dynamic_cast<const ProgressOverlay*>(overlay.get());
        if (waiting && waiting->isShown() && waiting->isVisible()) return true;
    }
    return false;
}

}  // namespace boutique
