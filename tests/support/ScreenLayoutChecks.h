#pragma once
// Checks of how a screen lays out its words and pictures, read off a scene dump (`dump` in a
// runner script) and the label measures of the same frame (`contrast`): the one-button
// notice centres its words, a machine card keeps its words inside it on one line each, a
// screen's backdrop covers every pixel column, and a guide arrow points at a title button
// without covering it. Each answers its faults, one line each, empty
// when there is none.

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/runner/LabelContrast.h"

namespace boutique::test::layout {

using Json = nlohmann::json;

struct Box {
    float x = 0, y = 0, width = 0, height = 0;
    float midX() const { return x + width / 2; }
    float midY() const { return y + height / 2; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
};

inline Box boxOf(const Json& rect) {
    return {rect["x"].get<float>(), rect["y"].get<float>(), rect["width"].get<float>(),
            rect["height"].get<float>()};
}

// A picture's name without the pad's "-hd" and the tall phone's "-iphone5" twins' marks.
inline std::string plainPicture(const Json& node) {
    std::string name = node.value("picture", "");
    for (const std::string mark : {"-hd.", "-iphone5."}) {
        if (const auto at = name.rfind(mark); at != std::string::npos)
            name.erase(at, mark.size() - 1);
    }
    return name;
}

// Every node under `node` (itself included), shown, for which `pick` holds.
inline void shownNodes(const Json& node, const std::function<bool(const Json&)>& pick,
                       std::vector<Json>& out) {
    if (!node.value("visible", true) || node.value("opacity", 255) == 0) return;
    if (pick(node)) out.push_back(node);
    for (const auto& child : node["children"]) shownNodes(child, pick, out);
}

inline std::vector<Json> shownPictures(const Json& node, const std::string& picture) {
    std::vector<Json> out;
    shownNodes(
        node, [&](const Json& n) { return plainPicture(n) == picture; }, out);
    return out;
}

// The measure of the label a dump node is: same text, same rectangle; null when the label
// was not measured (it shows no text).
inline const Json* measureOf(const Json& measures, const Json& label) {
    const Box at = boxOf(label["rect"]);
    for (const auto& m : measures) {
        const Box r = boxOf(m["rect"]);
        if (m["text"] == label["text"] && std::abs(r.x - at.x) < 0.5f &&
            std::abs(r.y - at.y) < 0.5f && std::abs(r.width - at.width) < 0.5f)
            return &m;
    }
    return nullptr;
}

inline std::string shown(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return "\"" + text.substr(0, 40) + "\"";
}

// Where the words of a label are drawn; none (and a fault) when they do not show.
inline const Json* drawnText(const Json& measures, const Json& label, std::string& faults) {
    const Json* m = measureOf(measures, label);
    if (!m || (*m)["inkPixels"].get<int>() < LabelContrast::kFewestPixels) {
        faults += "  " + shown(label["text"]) + " shows no text to lay out\n";
        return nullptr;
    }
    return m;
}

// The game's one-button notice (NotificationMenu) draws its title in the middle of its
// ribbon's band and its message in the middle of its panel, or, where a pile of coins stands
// on the panel's left, in the middle of the room right of the coins. The panel's art is drawn
// at the middle of its picture, 340 of its 480 wide; the ribbon's band is its picture's upper
// 84 of 112 rows. Off by more than a fortieth of the panel's width across, or an eighth of
// the band's height up or down, the words sit visibly to one side.
inline std::string noticeFaults(const Json& dump, const Json& measures) {
    std::string faults;
    std::vector<Json> notices;
    shownNodes(
        dump["scene"], [](const Json& n) { return n["kind"] == "NotificationMenu"; }, notices);
    for (const Json& notice : notices) {
        const auto panels = shownPictures(notice, "general_pop_up_bg.png");
        if (panels.empty()) {
            faults += "  a notice shows no panel\n";
            continue;
        }
        const Json& panel = panels.front();
        const Box art = boxOf(panel["rect"]);
        const float panelLeft = art.x + art.width * 70 / 480;
        const float panelRight = art.x + art.width * 410 / 480;
        float bandHeight = 0;
        auto offBy = [&](const Json& label, float wantX, const float* wantY, const char* where) {
            const Json* m = drawnText(measures, label, faults);
            if (!m) return;
            const Box text = boxOf((*m)["textBox"]);
            const float dx = text.midX() - wantX;
            const float dy = wantY ? text.midY() - *wantY : 0;
            if (std::abs(dx) <= (panelRight - panelLeft) / 40 && std::abs(dy) <= bandHeight / 8)
                return;
            std::ostringstream why;
            why << "  " << shown(label["text"]) << " stands off the middle of " << where << " by ("
                << dx << ", " << dy << ") points\n";
            faults += why.str();
        };
        for (const Json& header : shownPictures(panel, "header_quest.png")) {
            const Box ribbon = boxOf(header["rect"]);
            bandHeight = ribbon.height * 84 / 112;
            const float bandMiddle = ribbon.y + bandHeight / 2;
            for (const Json& title : header["children"]) {
                if (title.contains("text")) offBy(title, ribbon.midX(), &bandMiddle, "its ribbon");
            }
        }
        const auto coins = shownPictures(panel, "welcome_back_coins.png");
        const float roomLeft = coins.empty() ? panelLeft : boxOf(coins.front()["rect"]).right();
        for (const Json& message : panel["children"]) {
            if (message.contains("text") && message["kind"] == "MultilineBitmapFontLabel")
                offBy(message, (roomLeft + panelRight) / 2, nullptr, "its panel");
        }
    }
    return faults;
}

// A machine's card (catalog_item_bg) keeps each of its words inside the card, each label on
// as many lines as its text has.
inline std::string cardFaults(const Json& dump, const Json& measures) {
    std::string faults;
    std::vector<Json> cards;
    shownNodes(
        dump["scene"],
        [](const Json& n) {
            const std::string picture = plainPicture(n);
            return picture == "catalog_item_bg.png" || picture == "catalog_item_bg_locked.png";
        },
        cards);
    for (const Json& card : cards) {
        const Box edge = boxOf(card["rect"]);
        std::vector<Json> labels;
        shownNodes(
            card, [](const Json& n) { return n.contains("text"); }, labels);
        for (const Json& label : labels) {
            const Json* m = measureOf(measures, label);
            // A card scrolled off the screen or under the menu's frame is not read here.
            if (!m || (*m)["inkPixels"].get<int>() < LabelContrast::kFewestPixels) continue;
            const Box text = boxOf((*m)["textBox"]);
            const std::string words = label["text"];
            std::ostringstream why;
            if (text.x < edge.x - 0.5f || text.right() > edge.right() + 0.5f ||
                text.y < edge.y - 0.5f || text.bottom() > edge.bottom() + 0.5f) {
                why << "  " << shown(words) << " runs over its card's edge: drawn x " << text.x
                    << " to " << text.right() << ", the card " << edge.x << " to " << edge.right()
                    << "\n";
            }
            const auto lines = std::count(words.begin(), words.end(), '\n') + 1;
            if ((*m)["lines"].size() > std::size_t(lines)) {
                why << "  " << shown(words) << " wraps onto " << (*m)["lines"].size()
                    << " lines on its card\n";
            }
            faults += why.str();
        }
    }
    return faults;
}

// A screen drawn over the whole window on a backdrop (the city's map, the title's picture)
// leaves no pixel column of what lies behind it showing. The renderers place an upright
// picture as SDL copies one onto its surface: its position and its size cut to whole pixels
// towards zero; so placed, each of these pictures that shows spans every column. The city's
// map must show wherever the city does.
inline std::string backdropFaults(const Json& dump, float screenWidth, float pixelsPerPoint) {
    std::string faults;
    std::vector<Json> cities;
    shownNodes(
        dump["scene"], [](const Json& n) { return n["kind"] == "CityMenu"; }, cities);
    for (const Json& city : cities) {
        if (shownPictures(city, "city_full.pvr").empty()) faults += "  the city shows no map\n";
    }
    const int columns = int(std::lround(screenWidth * pixelsPerPoint));
    for (const std::string backdrop :
         {"city_full.pvr", "Default.png", "Default-ipad.png", "Default-568h@2x.png"}) {
        for (const Json& picture : shownPictures(dump["scene"], backdrop)) {
            const Box map = boxOf(picture["rect"]);
            const int first = int(map.x * pixelsPerPoint);
            const int end = first + int(map.width * pixelsPerPoint);
            if (first <= 0 && end >= columns) continue;
            std::ostringstream why;
            why << "  " << backdrop << " is drawn over pixel columns " << first << " to " << end - 1
                << " of the screen's " << columns << "\n";
            faults += why.str();
        }
    }
    return faults;
}

// A guide arrow over one of the title's see-through buttons (the settings and profile pair,
// whose dump rectangles are the pixels they draw) points at it from above: the arrow stands
// over the button's middle and its tip stays above the button's word, drawn from 29 of the
// pill's 80 rows down; nor does an arrow beside a button reach over it.
inline std::string guideArrowFaults(const Json& dump) {
    std::string faults;
    const auto arrows = shownPictures(dump["scene"], "arrow-small.png");
    std::vector<Json> buttons;
    shownNodes(
        dump["scene"], [](const Json& n) { return n["kind"] == "TransparentMenuItem"; }, buttons);
    for (const Json& arrow : arrows) {
        const Box a = boxOf(arrow["rect"]);
        for (const Json& button : buttons) {
            const Box b = boxOf(button["rect"]);
            const bool over = a.midX() >= b.x && a.midX() <= b.right();
            const bool overlaps = a.x < b.right() - 0.5f && a.right() > b.x + 0.5f &&
                                  a.y < b.bottom() - 0.5f && a.bottom() > b.y + 0.5f;
            if (over ? a.bottom() <= b.y + b.height * 29 / 80 : !overlaps) continue;
            std::ostringstream why;
            why << "  the guide arrow (x " << a.x << " to " << a.right() << ", y " << a.y << " to "
                << a.bottom() << ") covers " << button.value("picture", "a button") << " (x " << b.x
                << " to " << b.right() << ", y " << b.y << " to " << b.bottom() << ")\n";
            faults += why.str();
        }
    }
    return faults;
}

// Each machine's cloud on the floor keeps what it says in view: its words, a broken
// machine's sign, coin and price, a done machine's tick and a working machine's bar lie on
// the screen and clear of every button and bar of the HUD, and its words (READY, FIX, the
// price) show whole at 4.5:1. `clouds` machines stand on the screen: a cloud that did not
// show is a fault too.
inline std::string cloudFaults(const Json& dump, const Json& measures, float screenWidth,
                               float screenHeight, std::size_t clouds) {
    std::string faults;
    std::vector<Json> huds, found;
    shownNodes(
        dump["scene"], [](const Json& n) { return n["kind"] == "HudLayer"; }, huds);
    std::vector<Box> hud;
    for (const Json& layer : huds) {
        std::vector<Json> pictures;
        shownNodes(
            layer,
            [](const Json& n) { return n.contains("picture") && n.value("opacity", 255) > 0; },
            pictures);
        for (const Json& picture : pictures) hud.push_back(boxOf(picture["rect"]));
    }
    shownNodes(
        dump["scene"], [](const Json& n) { return n["kind"] == "MachineCloud"; }, found);
    if (found.size() != clouds) {
        std::ostringstream why;
        why << "  " << found.size() << " machine clouds show, not " << clouds << "\n";
        faults += why.str();
    }
    auto inView = [&](const std::string& what, const Box& b) {
        std::ostringstream why;
        if (b.x < 0 || b.y < 0 || b.right() > screenWidth || b.bottom() > screenHeight)
            why << "  the cloud's " << what << " (x " << b.x << " to " << b.right() << ", y " << b.y
                << " to " << b.bottom() << ") runs off the screen\n";
        for (const Box& h : hud) {
            if (b.x < h.right() && b.right() > h.x && b.y < h.bottom() && b.bottom() > h.y) {
                why << "  the cloud's " << what << " (x " << b.x << " to " << b.right() << ", y "
                    << b.y << " to " << b.bottom() << ") lies under the HUD (x " << h.x << " to "
                    << h.right() << ", y " << h.y << " to " << h.bottom() << ")\n";
                break;
            }
        }
        faults += why.str();
    };
    for (const Json& cloud : found) {
        std::vector<Json> parts;
        shownNodes(
            cloud,
            [](const Json& n) {
                return n.contains("text") || n.contains("picture") || n["kind"] == "ProgressTimer";
            },
            parts);
        for (const Json& part : parts) {
            const std::string picture = plainPicture(part);
            const Box b = boxOf(part["rect"]);
            if (part.contains("text")) {
                inView(shown(part["text"]), b);
                const Json* m = drawnText(measures, part, faults);
                if (!m) continue;
                const int ink = (*m)["inkPixels"].get<int>();
                if ((*m)["contrast"].get<double>() < LabelContrast::kReadable ||
                    (*m)["coveredPixels"].get<int>() > LabelContrast::coveredAllowance(ink)) {
                    std::ostringstream why;
                    why << "  the cloud's " << shown(part["text"]) << " reads at "
                        << (*m)["contrast"] << ":1 with " << (*m)["coveredPixels"]
                        << " text pixels covered\n";
                    faults += why.str();
                }
            } else if (picture == "pop-up-cloud-finished.png") {
                // The tick, in the middle of the done cloud's body.
                inView("tick", {b.x + 0.39f * b.width, b.y + 0.49f * b.height, 0.28f * b.width,
                                0.25f * b.height});
            } else if (picture == "fix_button.png" || picture == "coin_progress.png" ||
                       picture == "repair_progress_background.png" ||
                       part["kind"] == "ProgressTimer") {
                inView(picture.empty() ? "bar" : picture, b);
            }
        }
    }
    return faults;
}

}  // namespace boutique::test::layout
