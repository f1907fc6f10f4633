#pragma once
// What the store menus' tests share: finding labels and pictures in a screen's nodes, and
// taps through the real touch dispatcher.

#include <memory>
#include <string>
#include <vector>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"

namespace boutique::test {

// The texts of every bitmap-font label under `node`, in tree order.
inline void collectTexts(const Node& node, std::vector<std::string>& out) {
    for (const auto& child : node.getChildren()) {
        if (auto label = std::dynamic_pointer_cast<BitmapFontLabel>(child)) {
            out.push_back(label->getString());
        }
        collectTexts(*child, out);
    }
}

inline std::vector<std::string> textsUnder(const Node& node) {
    std::vector<std::string> texts;
    collectTexts(node, texts);
    return texts;
}

// The picture names of the sprites that are direct children of `node`.
inline std::vector<std::string> picturesOn(const Node& node) {
    std::vector<std::string> names;
    for (const auto& child : node.getChildren()) {
        if (auto sprite = std::dynamic_pointer_cast<Sprite>(child)) {
            names.push_back(sprite->getPictureName());
        }
    }
    return names;
}

// A finger down and up at a point of the scene (origin bottom left).
inline void tapAt(Point scenePoint) {
    const Point view(scenePoint.x, Director::get().getWinSize().height - scenePoint.y);
    TouchDispatcher::get().touchBegan(1, view);
    TouchDispatcher::get().touchEnded(1, view);
}

}  // namespace boutique::test
