#pragma once
// The node kinds a layout file may name, and the attribute reader of each. The table is the
// whole of what a layout can create: a name outside it makes a plain menu item (when it
// begins with "MenuItem") or a plain node.
//
// Our engine's kinds carry no class prefix, so a name is looked up as written, after the
// short forms are widened: "Progress..." -> "ProgressTimer", "Particle..." ->
// "ParticleSystem", "SpriteMenu..." -> "SpriteMenuItem", "ImageMenu..." -> "ImageMenuItem",
// "BitmapFont..." -> "BitmapFontLabel". The game's own kinds carry "CE" ("CEFlowLayout"):
// each part adds its kinds in its install() and removes them in its uninstall().

#include <memory>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace boutique {

class MenuItem;
class Node;
class Sprite;

class QCLNodeKinds {
public:
    struct Kind {
        std::string_view name;
        std::shared_ptr<Node> (*create)();
        // Set-up before the node enters its parent and reads its attributes (menus).
        void (*prepare)(Node& node);
        // The kind's reader, which applies the generic attributes at its own point.
        void (*loadAttributes)(Node& node, const Value& attributes);
        // After the children are built (menu alignment, item pictures and labels).
        void (*finish)(Node& node, const Value& attributes);
    };

    // Adds a kind under its name, or replaces the one added before under it. The engine's
    // kinds come first: a name of theirs stays theirs.
    static void addKind(const Kind& kind);
    static void removeKind(std::string_view name);

    // The name after the short forms are widened.
    static std::string widenedName(std::string_view className);
    // The kind a class name makes (an empty name makes a plain node).
    static const Kind& kindForClassName(std::string_view className);

    // The picture named in a layout: a sprite frame when the active manager looks for them
    // and the cache has one, else the file (its "-hd" twin on a retina manager). Null when
    // there is none.
    static std::shared_ptr<Sprite> spriteForImage(const std::string& name);
    // Gives the sprite that picture: frame or texture, rectangle and size; false (the sprite
    // untouched) when there is none.
    static bool setSpriteImage(Sprite& sprite, const std::string& name);

    // Binds the item to the active manager's responder operation of that name, or clears
    // its call when the responder publishes none.
    static void updateSelector(MenuItem& item, const std::string& name);

    // Menu alignment names: h... horizontal 0, v... vertical 1, anything else none 2.
    static int getAlignIndex(std::string_view name);
};

}  // namespace boutique
