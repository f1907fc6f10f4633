/*
 * Maps the class names a layout uses to node kinds. Each kind bundles a creator, an optional
 * prepare hook, an attribute reader and an optional finish hook. kindForClassName widens the short
 * forms, then searches the fixed engine table, then the kinds added at run time, and finally falls
 * back to a plain menu item or node. The readers use the active manager for per-node data such as
 * menu alignment, padding and selector names, and for resolving image files. Menus store their
 * align and padding when loaded and read them back in finish, after their items exist, to lay the
 * items out.
 */
#include "game/kit/layout/QCLNodeKinds.h"

#include <array>
#include <cstdio>
#include <map>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/LabelMenuItem.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/SpriteMenuItem.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "foundation/Log.h"
#include "game/kit/layout/LayoutResponder.h"
#include "game/kit/layout/LayoutValues.h"
#include "game/kit/layout/QCLDeviceNodeManager.h"
#include "game/kit/layout/QCLNode.h"

namespace boutique {

namespace {

// The picture a sprite or progress timer asks for when its entry has no "image" key.
constexpr const char* kBlankImage = "blank.png";
constexpr const char* kDefaultBMFont = "Myriad_Pro_White_Regular_13.fnt";

// The manager may be absent, and every user in this file checks for null before calling it.
QCLDeviceNodeManager* manager() {
    return QCLNode::getActiveQCLManager().get();
}

// Gives each kind a plain function pointer as its creator, one instantiation per node class.
template <class T>
std::shared_ptr<Node> make() {
    return std::make_shared<T>();
}

void loadGeneric(Node& node, const Value& a) {
    QCLNode::loadAttributes(node, a);
}

// --- Sprite ---------------------------------------------------------------------------------

void loadSprite(Node& node, const Value& a) {
    // Generic attributes come first here, so the content size they set is the one captured just
    // below.
    QCLNode::loadAttributes(node, a);
    auto& sprite = static_cast<Sprite&>(node);
    // Taken before setSpriteImage resets the texture rectangle; for example, a 200x50 sprite
    // showing a repeating 32x32 picture keeps a 200x50 rectangle.
    const Size sizeBefore = sprite.getContentSize();
    QCLNodeKinds::setSpriteImage(sprite, a.contains("image") ? a.getString("image") : kBlankImage);

    // The texture is touched only when a key is present and the sprite has a texture, and fields
    // without a key keep the texture's current values.
    bool anyParameter = a.contains("texMin") || a.contains("texMag") || a.contains("texWrapS") ||
                        a.contains("texWrapT");
    if (anyParameter && sprite.getTexture()) {
        Texture& texture = *sprite.getTexture();
        Texture::TexParams params = texture.getTexParams();
        if (a.contains("texMin")) params.minFilter = static_cast<int>(a.getInt("texMin"));
        if (a.contains("texMag")) params.magFilter = static_cast<int>(a.getInt("texMag"));
        if (a.contains("texWrapS")) params.wrapS = static_cast<int>(a.getInt("texWrapS"));
        if (a.contains("texWrapT")) params.wrapT = static_cast<int>(a.getInt("texWrapT"));
        // When the texture rejects the combination, neither its parameters nor the sprite's
        // rectangle change.
        if (texture.canUseTexParameters(params)) {
            texture.setTexParameters(params);
            // A repeating picture is tiled over the size the file gave the sprite.
            sprite.setTextureRect(Rect(Point(), sizeBefore));
        }
    }
    // A missing flip key resets the flip to false rather than leaving the earlier value.
    sprite.setFlipX(a.contains("flipX") && LayoutValues::boolean(a["flipX"]));
    sprite.setFlipY(a.contains("flipY") && LayoutValues::boolean(a["flipY"]));
}

// --- Progress timer -------------------------------------------------------------------------

ProgressTimer::Type timerType(const Value& a) {
    // Without "changeRate" the rate is (1,1), so an unmarked radial timer runs clockwise and a bar
    // timer runs left to right.
    Point rate = a.contains("changeRate") ? LayoutValues::point(a["changeRate"]) : Point(1, 1);
    // For radial timers only the sign of rate.x matters: (0,1) gives RadialCCW because x is not
    // positive.
    if (a.getString("type") == "radial") {
        return rate.x > 0 ? ProgressTimer::Type::RadialCW : ProgressTimer::Type::RadialCCW;
    }
    // Bar cases by rate: (-1,0) gives RL, (-1,1) gives LR since x is non-zero, (0,-1) gives TB,
    // (0,1) gives BT, and (0,0) gives LR.
    if (rate.x < 0 && rate.y == 0) return ProgressTimer::Type::HorizontalBarRL;
    if (rate.x != 0) return ProgressTimer::Type::HorizontalBarLR;
    if (rate.y < 0) return ProgressTimer::Type::VerticalBarTB;
    if (rate.y > 0) return ProgressTimer::Type::VerticalBarBT;
    return ProgressTimer::Type::HorizontalBarLR;
}

void loadProgressTimer(Node& node, const Value& a) {
    auto& timer = static_cast<ProgressTimer&>(node);
    auto sprite =
        QCLNodeKinds::spriteForImage(a.contains("image") ? a.getString("image") : kBlankImage);
    if (sprite) {
        // Colour and opacity go on the inner sprite; the opacity keeps only its low byte, so 300
        // becomes 44.
        sprite->setColor(a.contains("color") ? LayoutValues::color(a["color"]) : Color3B::white());
        sprite->setOpacity(
            a.contains("opacity") ? static_cast<std::uint8_t>(a.getInt("opacity") & 0xFF) : 255);
        // When no picture resolves, the timer keeps the sprite it already had.
        timer.setSprite(sprite);
    }
    timer.setType(timerType(a));
    timer.setPercentage(a.contains("percentage") ? LayoutValues::real(a["percentage"]) : 0.0f);
    // Unlike the sprite reader, the generic attributes are applied after the timer's own setup.
    QCLNode::loadAttributes(node, a);
}

// --- Menu -----------------------------------------------------------------------------------

std::string alignName(const Value& a) {
    // The index is stored as a one-letter code, and getAlignIndex reads it back later by its first
    // letter: "vertical" gives 1, which is stored as "V".
    if (!a.contains("align")) return "M";
    switch (QCLNodeKinds::getAlignIndex(a.getString("align"))) {
        case 0:
            return "H";
        case 1:
            return "V";
        default:
            return "M";
    }
}

void loadMenuAttributes(Node& node, const Value& a) {
    QCLDeviceNodeManager* m = manager();
    if (!m) return;
    // Kept as text in the manager, keyed by name and node; finishMenu parses both values back.
    m->setDataWithNameForNode(alignName(a), "align", &node);
    char padding[64];
    // Two decimals are kept, so the default padding is stored as "5.00".
    std::snprintf(padding, sizeof padding, "%.2f",
                  a.contains("padding") ? a.getDouble("padding") : 5.0);
    m->setDataWithNameForNode(padding, "padding", &node);
}

// Prepare hook: it makes the menu touchable and sizes it to the window, centred, before its
// attributes are read.
void prepareMenu(Node& node) {
    auto& menu = static_cast<Menu&>(node);
    menu.setIsTouchEnabled(true);
    menu.setIsRelativeAnchorPoint(false);
    menu.setAnchorPoint(Point(0.5f, 0.5f));
    // The game hides the status bar, so the menu centres on the whole window.
    Size win = Director::get().getWinSize();
    menu.setContentSize(win);
    menu.setPosition(Point(win.width / 2, win.height / 2));
}

void loadMenu(Node& node, const Value& a) {
    loadMenuAttributes(node, a);
    QCLNode::loadAttributes(node, a);
}

// Stores align and padding again from this entry's attributes, then aligns the items that now
// exist; index 2 leaves their positions alone.
void finishMenu(Node& node, const Value& a) {
    loadMenuAttributes(node, a);
    QCLDeviceNodeManager* m = manager();
    if (!m) return;
    auto& menu = static_cast<Menu&>(node);
    int align = QCLNodeKinds::getAlignIndex(m->getDataWithNameForNode("align", &node));
    // Text that does not parse yields 0, which gives zero padding.
    float padding = std::strtof(m->getDataWithNameForNode("padding", &node).c_str(), nullptr);
    if (align == 0) menu.alignItemsHorizontally(padding);
    if (align == 1) menu.alignItemsVertically(padding);
}

// --- Menu items -----------------------------------------------------------------------------

void loadMenuItem(Node& node, const Value& a) {
    auto& item = static_cast<MenuItem&>(node);
    // Items are enabled unless the entry says otherwise.
    item.setIsEnabled(a.contains("enabled") ? LayoutValues::boolean(a["enabled"]) : true);
    // A missing selector passes an empty name, which clears the item's callback.
    QCLNodeKinds::updateSelector(item, a.contains("selector") ? a.getString("selector") : "");
    QCLNode::loadAttributes(node, a);
}

// A missing picture counts as zero size.
Size sizeOf(const std::shared_ptr<Sprite>& sprite) {
    return sprite ? sprite->getContentSize() : Size();
}

// which is 0 for normal, 1 for selected and anything else for disabled. An empty name clears that
// slot, while a name that resolves to no picture returns with the item unchanged.
void updateItemImage(SpriteMenuItem& item, const std::string& name, int which) {
    std::shared_ptr<Sprite> sprite;
    if (!name.empty()) {
        sprite = QCLNodeKinds::spriteForImage(name);
        if (!sprite) return;
    }
    switch (which) {
        case 0:
            item.setNormalImage(sprite);
            break;
        case 1:
            item.setSelectedImage(sprite);
            break;
        default:
            item.setDisabledImage(sprite);
            break;
    }
    if (sprite) {
        // The new picture is reordered to z-order -1 and keeps the item's current size.
        item.reorderChild(sprite.get(), -1);
        return;
    }
    // Without this picture the item takes its size from the others.
    const auto& normal = item.getNormalImage();
    const auto& selected = item.getSelectedImage();
    const auto& disabled = item.getDisabledImage();
    // For example, clearing the normal picture when selected is null and disabled is 40x40 gives
    // 40x40; with every slot empty the size is zero.
    Size size;
    switch (which) {
        case 0:
            size = selected ? sizeOf(selected) : sizeOf(disabled);
            break;
        case 1:
            size = normal ? sizeOf(normal) : sizeOf(disabled);
            break;
        default:
            size = normal ? sizeOf(normal) : sizeOf(selected);
            break;
    }
    item.setContentSize(size);
}

void loadImageMenuItem(Node& node, const Value& a) {
    // The shared item reader runs first and applies enabled, selector and the generic attributes.
    loadMenuItem(node, a);
    auto& item = static_cast<SpriteMenuItem&>(node);
    const char* keys[3] = {"normal", "selected", "disabled"};
    for (int i = 0; i < 3; ++i) {
        if (a.contains(keys[i])) updateItemImage(item, a.getString(keys[i]), i);
    }
    // An explicit contentSize overrides the pictures' sizes, scaled: 100x40 at scale 2 becomes
    // 200x80.
    if (a.contains("contentSize")) {
        item.setContentSize(LayoutValues::size(a["contentSize"]) * QCLNode::deviceScale());
    }
}

void finishSpriteMenuItem(Node& node, const Value& a) {
    auto& item = static_cast<SpriteMenuItem&>(node);
    // The entry's children are the item's pictures, not children of their own.
    auto children = item.getChildren();
    item.removeAllChildren(false);
    std::array<std::shared_ptr<Sprite>, 3> images;
    for (std::size_t i = 0; i < children.size() && i < images.size(); ++i) {
        images[i] = std::dynamic_pointer_cast<Sprite>(children[i]);
    }
    item.setNormalImage(images[0]);
    item.setSelectedImage(images[1]);
    item.setDisabledImage(images[2]);
    Sprite* first = item.firstImage();
    // The layout's contentSize is used only when the first picture left the item with zero size.
    item.setContentSize(first ? first->getContentSize() : Size());
    if (a.contains("contentSize") && item.getContentSize() == Size()) {
        item.setContentSize(LayoutValues::size(a["contentSize"]) * QCLNode::deviceScale());
    }
}

void finishLabelMenuItem(Node& node, const Value&) {
    auto& item = static_cast<LabelMenuItem&>(node);
    std::shared_ptr<Node> label;
    // The last text or bitmap-font label among the children wins.
    for (const auto& child : item.getChildren()) {
        if (dynamic_cast<TextLabel*>(child.get()) || dynamic_cast<BitmapFontLabel*>(child.get())) {
            label = child;
        }
    }
    // Without a label child the item gets a placeholder label.
    if (!label) label = TextLabel::labelWithString("LABEL", "Helvetica", 12);
    item.setLabel(label);
}

// --- Labels ---------------------------------------------------------------------------------

void loadBitmapFontLabel(Node& node, const Value& a) {
    // Without a manager the label is not initialised from the entry's content; only the generic
    // attributes apply.
    if (manager()) {
        auto& label = static_cast<BitmapFontLabel&>(node);
        // Bitmap fonts are looked up by their name as written.
        std::string font = a.contains("font") ? a.getString("font") : kDefaultBMFont;
        label.initWithStringFntFile(a.getString("content"), font);
    }
    QCLNode::loadAttributes(node, a);
}

void loadTextLabel(Node& node, const Value& a) {
    auto& label = static_cast<TextLabel&>(node);
    // "dimensions" wins over "contentSize", and with neither the box is zero; a 100x20 box at
    // scale 2 becomes 200x40.
    float s = QCLNode::deviceScale();
    Size box;
    if (a.contains("dimensions")) {
        box = LayoutValues::size(a["dimensions"]);
    } else if (a.contains("contentSize")) {
        box = LayoutValues::size(a["contentSize"]);
    }
    label.setDimensions(box * s);
    label.setHorizontalAlignment(TextLabel::hAlignEnumForName(a.getString("hAlignment")));
    label.setLineBreak(TextLabel::lineBreakEnumForName(a.getString("lineBreak")));
    label.setFontName(a.contains("fontName") ? a.getString("fontName") : "Helvetica");
    // Font size defaults to 12 before scaling, so at scale 2 the label uses 24.
    label.setFontSize((a.contains("fontSize") ? LayoutValues::real(a["fontSize"]) : 12.0f) * s);
    label.setString(a.getString("content"));
    QCLNode::loadAttributes(node, a);
}

// The engine's kinds, which every layout may name.
const std::array<QCLNodeKinds::Kind, 12>& kinds() {
    // Lookups return the first match, and entry 0, "Node", is the fallback of kindNamed.
    static const std::array<QCLNodeKinds::Kind, 12> table{{
        {"Node", make<Node>, nullptr, loadGeneric, nullptr},
        {"Layer", make<Layer>, nullptr, loadGeneric, nullptr},
        {"Sprite", make<Sprite>, nullptr, loadSprite, nullptr},
        {"ProgressTimer", make<ProgressTimer>, nullptr, loadProgressTimer, nullptr},
        {"ParticleSystem", make<ParticleSystem>, nullptr, loadGeneric, nullptr},
        {"Menu", make<Menu>, prepareMenu, loadMenu, finishMenu},
        {"MenuItem", make<MenuItem>, nullptr, loadMenuItem, nullptr},
        {"ImageMenuItem", make<ImageMenuItem>, nullptr, loadImageMenuItem, nullptr},
        {"SpriteMenuItem", make<SpriteMenuItem>, nullptr, loadMenuItem, finishSpriteMenuItem},
        {"LabelMenuItem", make<LabelMenuItem>, nullptr, loadMenuItem, finishLabelMenuItem},
        {"BitmapFontLabel", make<BitmapFontLabel>, nullptr, loadBitmapFontLabel, nullptr},
        {"TextLabel", make<TextLabel>, nullptr, loadTextLabel, nullptr},
    }};
    return table;
}

// The kinds the game's parts add in their install(), by name. The map keeps each entry in
// place, so a kind's name can view its key.
std::map<std::string, QCLNodeKinds::Kind, std::less<>>& addedKinds() {
    // The transparent comparator lets removeKind search with a string_view without building a
    // string.
    static std::map<std::string, QCLNodeKinds::Kind, std::less<>> added;
    return added;
}

// Unknown names fall back to the table's first entry, "Node".
const QCLNodeKinds::Kind& kindNamed(std::string_view name) {
    for (const auto& kind : kinds()) {
        if (kind.name == name) return kind;
    }
    return kinds()[0];
}

}  // namespace

// Each short form that begins the name replaces the whole name: "ProgressBar" becomes
// "ProgressTimer", and a full name maps to itself.
std::string QCLNodeKinds::widenedName(std::string_view className) {
    static constexpr std::pair<std::string_view, std::string_view> kShortForms[] = {
        {"Progress", "ProgressTimer"},     {"Particle", "ParticleSystem"},
        {"SpriteMenu", "SpriteMenuItem"},  {"ImageMenu", "ImageMenuItem"},
        {"BitmapFont", "BitmapFontLabel"},
    };
    std::string name(className);
    for (const auto& [shortForm, full] : kShortForms) {
        if (name.starts_with(shortForm)) name = full;
    }
    return name;
}

const QCLNodeKinds::Kind& QCLNodeKinds::kindForClassName(std::string_view className) {
    std::string name = widenedName(className);
    // The engine table is searched first, so a kind added under an engine name is never returned.
    for (const auto& kind : kinds()) {
        if (kind.name == name) return kind;
    }
    auto added = addedKinds().find(name);
    if (added != addedKinds().end()) return added->second;
    // "MenuItemFancy" falls back to the MenuItem kind, and an empty or unknown name falls back to
    // Node.
    return name.starts_with("MenuItem") ? kindNamed("MenuItem") : kindNamed("Node");
}

void QCLNodeKinds::addKind(const Kind& kind) {
    auto& added = addedKinds();
    // A kind added earlier under the same name is replaced.
    auto [entry, fresh] = added.insert_or_assign(std::string(kind.name), kind);
    (void)fresh;
    // The stored kind's name is re-pointed at the map's own key, so it no longer depends on the
    // caller's string.
    entry->second.name = entry->first;
}

void QCLNodeKinds::removeKind(std::string_view name) {
    auto& added = addedKinds();
    auto entry = added.find(name);
    // Removing a name that was never added does nothing.
    if (entry != added.end()) added.erase(entry);
}

std::shared_ptr<Sprite> QCLNodeKinds::spriteForImage(const std::string& name) {
    // The sprite is built first and dropped when no picture resolves.
    auto sprite = Sprite::create();
    if (!setSpriteImage(*sprite, name)) return nullptr;
    return sprite;
}

bool QCLNodeKinds::setSpriteImage(Sprite& sprite, const std::string& name) {
    // An empty name fails without touching the sprite.
    if (name.empty()) return false;
    QCLDeviceNodeManager* m = manager();
    // The sprite carries the picture's name as the layout gives it, as a sprite made from a
    // picture in code does, so a picture is found by the name it has on every screen.
    if (m && m->lookForSpriteFrame() && SpriteFrameCache::get().hasSpriteFrame(name)) {
        sprite.setDisplayFrame(SpriteFrameCache::get().spriteFrameByName(name));
        sprite.setPictureName(name);
        return true;
    }
    // With a manager, its findImage resolves the file; without one, the layout's name goes
    // straight to the texture cache, while the sprite still records the layout's name.
    auto texture = TextureCache::get().addImage(m ? m->findImage(name) : name);
    if (!texture) return false;
    sprite.setTexture(texture);
    // The rectangle covers the whole texture, which sets the sprite's size to the picture's.
    sprite.setTextureRect(Rect(Point(), texture->getContentSize()));
    sprite.setPictureName(name);
    return true;
}

void QCLNodeKinds::updateSelector(MenuItem& item, const std::string& name) {
    item.setSelectorName(name);
    QCLDeviceNodeManager* m = manager();
    // The name is recorded in the manager's per-node data even when it cannot be bound.
    if (m) m->setDataWithNameForNode(name, "selector", &item);
    std::shared_ptr<LayoutResponder> responder = m ? m->responder() : nullptr;
    // With no responder or an empty name, the item ends with no callback.
    if (!responder || name.empty()) {
        item.setCallback({});
        return;
    }
    const auto& operations = responder->layoutOperations();
    auto it = operations.find(name);
    if (it == operations.end()) {
        // An unknown operation is logged and leaves the item without a callback.
        log("Layout: the responder offers no operation \"" + name + "\"");
        item.setCallback({});
        return;
    }
    // The callback holds the responder weakly; once the responder is gone, firing the item does
    // nothing.
    std::weak_ptr<LayoutResponder> weak = responder;
    LayoutResponder::Operation operation = it->second;
    item.setCallback([weak, operation](MenuItem* fired) {
        // The firing item is passed on only to operations that take it.
        if (auto r = weak.lock()) operation.call(*r, operation.takesItem ? fired : nullptr);
    });
}

int QCLNodeKinds::getAlignIndex(std::string_view name) {
    // Only the first letter counts: "Horizontal" and "h" give 0, and an empty name gives 2.
    if (name.empty()) return 2;
    if (name[0] == 'h' || name[0] == 'H') return 0;
    if (name[0] == 'v' || name[0] == 'V') return 1;
    return 2;
}

}  // namespace boutique
