#pragma once
// Checks of how a screen lays out its words and pictures, read off a scene dump (`dump` in a
// runner script) and the label measures of the same frame (`contrast`): some label shows, the
// one-button notice centres its words, a machine card keeps its words inside it on one line
// each, a screen's backdrop covers every pixel column, and a guide arrow points at a title
// button without covering it. Each answers its faults, one line each, empty when there is none.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/runner/LabelContrast.h"
#include "support/CheckoutPaths.h"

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

// What a cloud shows: its words, its pictures and its bar.
inline std::vector<Json> shownCloudParts(const Json& cloud) {
    std::vector<Json> parts;
    shownNodes(
        cloud,
        [](const Json& n) {
            return n.contains("text") || n.contains("picture") || n["kind"] == "ProgressTimer";
        },
        parts);
    return parts;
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

// A screen none of whose labels shows fails, unless its words are all pictures (the title's
// buttons): a veil over the whole screen leaves every label covered or veiled, and the checks
// of each label pass over those.
inline std::string noLabelShownFaults(const Json& measures, bool wordsArePictures) {
    if (wordsArePictures) return "";
    for (const auto& m : measures) {
        if (m["inkPixels"].get<int>() >= LabelContrast::kFewestPixels) return "";
    }
    return "  none of the screen's " + std::to_string(measures.size()) +
           " labels shows: each is covered or veiled\n";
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

// A word the screen draws at less than half the size its label asks for (its font's own
// size, before the label or what holds it is scaled: a shrink to fit, a cloud drawn small) is a
// smudge of a few pixels, however well it contrasts: a text that does not fit its plate at
// half its size wants a plate that holds it.
inline std::string smallWordFaults(const Json& measures) {
    std::string faults;
    for (const Json& m : measures) {
        if (m["inkPixels"].get<int>() < LabelContrast::kFewestPixels || m["veiled"].get<bool>())
            continue;
        const float points = m["points"], asked = m["asked"];
        if (points >= asked / 2) continue;
        std::ostringstream why;
        why << "  " << shown(m["text"]) << " is drawn at " << points << " pt, its label asks for "
            << asked << " pt\n";
        faults += why.str();
    }
    return faults;
}

// A short number with its percent sign (a sale's "30%" on its seal) reads as the screen's
// other numbers do: its digits stand at least four fifths as tall on the screen as those of the
// smallest number of more than three characters the screen shows (a price beside it). Drawn
// smaller to fit its seal, it is a smudge a reader of the enlarged letters still reads but a
// player squints at.
inline std::string shortNumberFaults(const Json& measures) {
    auto isNumber = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(),
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
               std::none_of(text.begin(), text.end(),
                            [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    };
    auto shows = [](const Json& m) {
        return m["inkPixels"].get<int>() >= LabelContrast::kFewestPixels &&
               !m["veiled"].get<bool>() && m["textBox"]["height"].get<float>() > 0;
    };
    float smallest = 0;
    for (const Json& m : measures) {
        const std::string text = m["text"];
        if (!shows(m) || !isNumber(text) || text.size() <= 3) continue;
        const float tall = m["textBox"]["height"];
        if (smallest == 0 || tall < smallest) smallest = tall;
    }
    std::string faults;
    if (smallest == 0) return faults;
    for (const Json& m : measures) {
        const std::string text = m["text"];
        if (!shows(m) || !isNumber(text) || text.size() > 3 || text.find('%') == std::string::npos)
            continue;
        const float tall = m["textBox"]["height"];
        if (tall >= 0.8f * smallest) continue;
        std::ostringstream why;
        why << "  " << shown(text) << " stands " << tall << " pt tall, the screen's other numbers "
            << smallest << " pt\n";
        faults += why.str();
    }
    return faults;
}

// A picture the asset generator draws from one part of the art (content/assets.manifest's
// `art=FAMILY/PART`): its size in points of the phone's picture, and, for a sheet's frame cut
// from a larger picture (`source=WxH at=X:Y,...`, the city's ribbons from the town picture),
// where in that picture the art stands and the picture's size.
struct DrawnArt {
    Box art;
    Box within;
    float sourceWidth = 0, sourceHeight = 0;
};

// The pictures drawn from `part`, by name (a sheet's frames by theirs).
inline const std::map<std::string, DrawnArt>& picturesDrawnAs(const std::string& part) {
    static std::map<std::string, std::map<std::string, DrawnArt>> parts;
    if (const auto known = parts.find(part); known != parts.end()) return known->second;
    std::map<std::string, DrawnArt>& drawn = parts[part];
    std::ifstream manifest(sourceDir() / "content" / "assets.manifest");
    auto pairOf = [](const std::string& value, char mark) {
        const auto at = value.find(mark);
        return std::pair{std::stof(value.substr(0, at)), std::stof(value.substr(at + 1))};
    };
    for (std::string line; std::getline(manifest, line);) {
        std::istringstream words(line);
        std::string kind, name, word;
        words >> kind >> name;
        if (kind != "image" && kind != "sheet") continue;
        std::vector<std::string> names, places;
        DrawnArt art;
        bool ours = false;
        while (words >> word) {
            const auto eq = word.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
            if (key == "art") ours = value == part;
            if (key == (kind == "image" ? "size" : "frame")) {
                std::tie(art.art.width, art.art.height) = pairOf(value, 'x');
            }
            if (key == "source") std::tie(art.sourceWidth, art.sourceHeight) = pairOf(value, 'x');
            auto list = [&](std::vector<std::string>& out) {
                std::istringstream items(value);
                for (std::string item; std::getline(items, item, ',');) out.push_back(item);
            };
            if (key == "frames") list(names);
            if (key == "at") list(places);
        }
        if (kind == "image") names = {name};
        if (!ours) continue;
        for (std::size_t i = 0; i < names.size(); ++i) {
            DrawnArt one = art;
            one.within = {0, 0, art.art.width, art.art.height};
            if (i < places.size()) std::tie(one.within.x, one.within.y) = pairOf(places[i], ':');
            drawn[names[i]] = one;
        }
    }
    return drawn;
}

// The shown picture a measured label lies on (its plate), found in the dump by its name and
// the middle of the label's text; null when the plate is not one of `pictures`.
inline std::optional<Json> plateOf(const Json& dump, const Json& measure,
                                   const std::map<std::string, DrawnArt>& pictures,
                                   std::string& name) {
    const std::string plate = measure["plate"];
    const auto space = plate.find(' ');
    if (space == std::string::npos) return std::nullopt;
    Json named;
    named["picture"] = plate.substr(space + 1);
    name = plainPicture(named);
    if (!pictures.contains(name)) return std::nullopt;
    const Box text = boxOf(measure["textBox"]);
    const std::vector<Json> found = shownPictures(dump["scene"], name);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        const Box at = boxOf((*it)["rect"]);
        if (text.midX() >= at.x && text.midX() <= at.right() && text.midY() >= at.y &&
            text.midY() <= at.bottom())
            return *it;
    }
    return std::nullopt;
}

// The part of a shown picture its art takes: the whole picture, or for a frame cut from a
// larger picture (the city's ribbons) the place that frame's art stands in it.
inline Box artBoxOf(const Json& picture, const DrawnArt& drawn) {
    Box at = boxOf(picture["rect"]);
    if (drawn.sourceWidth <= 0) return at;
    const float sx = at.width / drawn.sourceWidth, sy = at.height / drawn.sourceHeight;
    return {at.x + drawn.within.x * sx, at.y + drawn.within.y * sy, drawn.within.width * sx,
            drawn.within.height * sy};
}

// The city's map shows each store for sale whole: its ribbon (a frame of city_lente.plist)
// and its BUY lie on the screen, above the dark bar along the map's foot (city_bar_bg), which
// the HUD's coin and gem bars stand on: a ribbon drawn down over the bar reads as part of it,
// its store cut by it.
inline std::string cityFaults(const Json& dump, const Json& measures, float screenWidth) {
    std::string faults;
    std::vector<Json> cities;
    shownNodes(
        dump["scene"], [](const Json& n) { return n["kind"] == "CityMenu"; }, cities);
    if (cities.empty()) return faults;
    const auto bars = shownPictures(dump["scene"], "city_bar_bg.png");
    if (bars.empty()) return "  the city shows no bar along its foot\n";
    const float barTop = boxOf(bars.front()["rect"]).y;
    const auto& ribbons = picturesDrawnAs("ui/ribbon");
    auto say = [&](const std::string& what, const Box& b) {
        if (b.x >= 0 && b.right() <= screenWidth && b.y >= 0 && b.bottom() <= barTop) return;
        std::ostringstream why;
        why << "  " << what << " is drawn x " << b.x << " to " << b.right() << ", y " << b.y
            << " to " << b.bottom() << ": off the map's room (the screen above the bar at y "
            << barTop << ")\n";
        faults += why.str();
    };
    for (const auto& [name, drawn] : ribbons) {
        if (drawn.sourceWidth <= 0) continue;
        for (const Json& ribbon : shownPictures(dump["scene"], name))
            say(name, artBoxOf(ribbon, drawn));
    }
    for (const Json& m : measures) {
        if (m["text"] != "BUY" ||
            m["within"].get<std::string>().find("CityMenu") == std::string::npos)
            continue;
        say("\"BUY\"", boxOf(m["textBox"]));
    }
    return faults;
}

// A label on a ribbon (ui/ribbon: a band over two ends folded behind it, a dashed row of
// stitches along the band's foot) stands on the band, between its ends and above its
// stitches: words on the stitches or on a fold are crossed by their lines and read as a
// smudge, though each letter's own strokes contrast well; words whose foot stands on the
// stitches read as underlined by them, so their letters keep a point above them. The band's
// outline and the stitches' row are ui/ribbon's; half a point is left at the band's ends
// and top for the letters' smoothed edges.
inline std::string ribbonFaults(const Json& dump, const Json& measures) {
    std::string faults;
    const auto& ribbons = picturesDrawnAs("ui/ribbon");
    for (const Json& m : measures) {
        if (m["inkPixels"].get<int>() < LabelContrast::kFewestPixels || m["veiled"].get<bool>() ||
            m["turned"].get<bool>())
            continue;
        std::string name;
        const std::optional<Json> ribbon = plateOf(dump, m, ribbons, name);
        if (!ribbon) continue;
        const DrawnArt& drawn = ribbons.at(name);
        // A frame cut from a larger picture is drawn at that picture's size: the ribbon is the
        // part of it the frame's place names.
        const Box at = artBoxOf(*ribbon, drawn);
        const float h = drawn.art.height, s = at.height / h;
        const float left = at.x + (h * 0.5f + 0.8f) * s;
        const float right = at.right() - (h * 0.5f + 0.8f) * s;
        const float top = at.y + 1.8f * s;
        const float stitches = at.y + (h * 0.78f - 3.5f) * s;
        const Box text = boxOf(m["textBox"]);
        std::ostringstream why;
        if (text.x < left - 0.5f || text.right() > right + 0.5f)
            why << "  " << shown(m["text"]) << " runs onto a fold of " << name << ": drawn x "
                << text.x << " to " << text.right() << ", the band " << left << " to " << right
                << "\n";
        if (text.bottom() > stitches - 1 || text.y < top - 0.5f)
            why << "  " << shown(m["text"]) << " stands off the band of " << name << ": drawn y "
                << text.y << " to " << text.bottom() << ", the band " << top
                << " to a point above the stitches at " << stitches << "\n";
        faults += why.str();
    }
    return faults;
}

// The pictures the asset generator draws words into (content/assets.manifest's non-empty
// `text="..."`): a tab's title, a ribbon's caption.
inline const std::set<std::string>& picturesWithWords() {
    static const std::set<std::string> named = [] {
        std::set<std::string> out;
        std::ifstream manifest(sourceDir() / "content" / "assets.manifest");
        const std::regex image(R"(^image\s+(\S+)\s.*\btext="([^"]+)\")");
        std::smatch found;
        for (std::string line; std::getline(manifest, line);) {
            if (std::regex_search(line, found, image)) out.insert(found[1]);
        }
        return out;
    }();
    return named;
}

inline bool boxesMeet(const Box& a, const Box& b) {
    return a.x < b.right() && a.right() > b.x && a.y < b.bottom() && a.bottom() > b.y;
}

// The pictures the HUD shows, on the screen.
inline std::vector<Box> hudBoxes(const Json& dump) {
    std::vector<Json> huds;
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
    return hud;
}

// Each shown machine cloud with the box of the machine's picture it rides on.
inline std::vector<std::pair<Json, Box>> cloudsOnMachines(const Json& dump) {
    std::vector<std::pair<Json, Box>> out;
    std::function<void(const Json&)> walk = [&](const Json& node) {
        if (!node.value("visible", true) || node.value("opacity", 255) == 0) return;
        for (const auto& child : node["children"]) {
            if (child["kind"] == "MachineCloud") {
                if (child.value("visible", true)) out.emplace_back(child, boxOf(node["rect"]));
                continue;
            }
            walk(child);
        }
    };
    walk(dump["scene"]);
    return out;
}

// The sides of the screen where `b` goes under the HUD (each piece counted at the edge it
// stands nearest: the top bar, a side's column of buttons, the bottom's) or off the screen, as
// bits: 1 top, 2 left, 4 right, 8 bottom.
inline int sidesCut(const Box& b, const std::vector<Box>& hud, float screenWidth,
                    float screenHeight) {
    auto nearest = [&](const Box& h) {
        const float top = h.y, left = h.x, right = screenWidth - h.right(),
                    bottom = screenHeight - h.bottom();
        const float least = std::min({top, left, right, bottom});
        return least == top ? 1 : least == left ? 2 : least == right ? 4 : 8;
    };
    int sides = (b.y < 0 ? 1 : 0) | (b.x < 0 ? 2 : 0) | (b.right() > screenWidth ? 4 : 0) |
                (b.bottom() > screenHeight ? 8 : 0);
    for (const Box& h : hud) {
        if (boxesMeet(b, h)) sides |= nearest(h);
    }
    return sides;
}

// A cloud goes under the HUD, or off the screen, with its machine: the parts of every cloud
// (its words, pictures and bar) that go under the HUD or off the screen on a side where its
// machine goes under it or off it too. Nothing else of a cloud may lie there.
inline std::vector<Box> cloudPartsCutWithTheirMachine(const Json& dump, float screenWidth,
                                                      float screenHeight) {
    const std::vector<Box> hud = hudBoxes(dump);
    std::vector<Box> cut;
    for (const auto& [cloud, machine] : cloudsOnMachines(dump)) {
        const int machineSides = sidesCut(machine, hud, screenWidth, screenHeight);
        if (machineSides == 0) continue;
        for (const Json& part : shownCloudParts(cloud)) {
            const Box b = boxOf(part["rect"]);
            const int sides = sidesCut(b, hud, screenWidth, screenHeight);
            if (sides != 0 && (sides & ~machineSides) == 0) cut.push_back(b);
        }
    }
    return cut;
}

// Once the view is dragged up so far that a machine goes under the top bar, a cloud the HUD
// pushes down its column is drawn over the clouds it comes onto: the parts of every cloud whose
// machine goes under the top bar that meet another cloud drawn over the rest ("drawnOver").
// Nothing else of a cloud may lie under another.
inline std::vector<Box> cloudPartsUnderAPushedCloud(const Json& dump, float screenWidth,
                                                    float screenHeight) {
    const std::vector<Box> hud = hudBoxes(dump);
    const auto clouds = cloudsOnMachines(dump);
    std::vector<Box> under;
    for (const auto& onMachine : clouds) {
        const Json& cloud = onMachine.first;
        if ((sidesCut(onMachine.second, hud, screenWidth, screenHeight) & 1) == 0) continue;
        for (const Json& part : shownCloudParts(cloud)) {
            const Box b = boxOf(part["rect"]);
            const bool covered = std::any_of(clouds.begin(), clouds.end(), [&](const auto& other) {
                if (&other.first == &cloud || !other.first.value("drawnOver", false)) return false;
                const std::vector<Json> parts = shownCloudParts(other.first);
                return std::any_of(parts.begin(), parts.end(),
                                   [&](const Json& p) { return boxesMeet(b, boxOf(p["rect"])); });
            });
            if (covered) under.push_back(b);
        }
    }
    return under;
}

// Words keep off the screen's edges: a word whose letters meet the edge reads as cut. Each
// label's letters, and each tab (ui/tab) holding its word in its picture (the machine menu's
// class tab hanging on the panel's side), keep kEdgeMargin points inside the screen. (Other
// pictures holding words are left out: the title's buttons run off the screen's side on
// purpose, their words well inside it.)
constexpr float kEdgeMargin = 2;
inline std::string edgeFaults(const Json& dump, const Json& measures, float screenWidth,
                              float screenHeight) {
    std::string faults;
    auto off = [&](const Box& b) {
        return b.x < kEdgeMargin || b.y < kEdgeMargin || b.right() > screenWidth - kEdgeMargin ||
               b.bottom() > screenHeight - kEdgeMargin;
    };
    auto say = [&](const std::string& what, const Box& b) {
        std::ostringstream why;
        why << "  " << what << " meets the screen's edge: drawn x " << b.x << " to " << b.right()
            << ", y " << b.y << " to " << b.bottom() << "\n";
        faults += why.str();
    };
    // A cloud's word that goes off the screen with its machine is cut as its machine is.
    const std::vector<Box> cut = cloudPartsCutWithTheirMachine(dump, screenWidth, screenHeight);
    for (const Json& m : measures) {
        if (m["inkPixels"].get<int>() < LabelContrast::kFewestPixels || m["veiled"].get<bool>())
            continue;
        const Box text = boxOf(m["textBox"]);
        const bool withItsMachine = std::any_of(cut.begin(), cut.end(), [&](const Box& c) {
            return text.midX() >= c.x && text.midX() <= c.right() && text.midY() >= c.y &&
                   text.midY() <= c.bottom();
        });
        if (off(text) && !withItsMachine) say(shown(m["text"]), text);
    }
    std::vector<Json> pictures;
    shownNodes(
        dump["scene"],
        [](const Json& n) {
            const std::string name = plainPicture(n);
            return picturesWithWords().contains(name) && picturesDrawnAs("ui/tab").contains(name);
        },
        pictures);
    for (const Json& picture : pictures) {
        if (const Box at = boxOf(picture["rect"]); off(at)) say(plainPicture(picture), at);
    }
    return faults;
}

// A pack's card in the purchase lists (ui/pack) draws a pill at its lower right for the
// caption: 58 by 16 of the card's 180 by 56, 10 from its right and bottom. A caption running
// into the pill's round ends meets its outline and reads spaced apart ("G et G ems"): the
// words stand on its straight middle, three quarters of its radius off each end.
inline std::string pillFaults(const Json& dump, const Json& measures) {
    std::string faults;
    std::vector<Json> cards = shownPictures(dump["scene"], "inapp_cell.png");
    for (const Json& c : shownPictures(dump["scene"], "inapp_cell_selected.png"))
        cards.push_back(c);
    for (const Json& card : cards) {
        const Box at = boxOf(card["rect"]);
        const float s = at.width / 180;
        const Box pill{at.right() - 68 * s, at.bottom() - 26 * s, 58 * s, 16 * s};
        const float end = 0.75f * pill.height / 2;
        for (const Json& m : measures) {
            if (m["inkPixels"].get<int>() < LabelContrast::kFewestPixels) continue;
            const Box text = boxOf(m["textBox"]);
            if (text.midX() < pill.x || text.midX() > pill.right() || text.midY() < pill.y ||
                text.midY() > pill.bottom())
                continue;
            if (text.x >= pill.x + end - 0.25f && text.right() <= pill.right() - end + 0.25f)
                continue;
            std::ostringstream why;
            why << "  " << shown(m["text"]) << " runs into its pill's ends: drawn x " << text.x
                << " to " << text.right() << ", the pill's middle " << pill.x + end << " to "
                << pill.right() - end << "\n";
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
// price) show whole at 4.5:1; but where its machine goes under the HUD or off the screen, the
// cloud goes with it (cloudPartsCutWithTheirMachine), and where its machine goes under the top
// bar, a cloud the HUD pushed down may be drawn over its words (cloudPartsUnderAPushedCloud).
// `clouds` machines stand on the screen: a cloud that did not show is a fault too.
inline std::string cloudFaults(const Json& dump, const Json& measures, float screenWidth,
                               float screenHeight, std::size_t clouds) {
    std::string faults;
    std::vector<Json> found;
    const std::vector<Box> hud = hudBoxes(dump);
    const std::vector<Box> cut = cloudPartsCutWithTheirMachine(dump, screenWidth, screenHeight);
    const std::vector<Box> under = cloudPartsUnderAPushedCloud(dump, screenWidth, screenHeight);
    auto among = [](const std::vector<Box>& boxes, const Box& b) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const Box& c) {
            return std::abs(c.x - b.x) < 0.01f && std::abs(c.y - b.y) < 0.01f &&
                   std::abs(c.width - b.width) < 0.01f && std::abs(c.height - b.height) < 0.01f;
        });
    };
    auto isCut = [&](const Box& b) { return among(cut, b); };
    shownNodes(
        dump["scene"], [](const Json& n) { return n["kind"] == "MachineCloud"; }, found);
    if (found.size() != clouds) {
        std::ostringstream why;
        why << "  " << found.size() << " machine clouds show, not " << clouds << "\n";
        faults += why.str();
    }
    auto inView = [&](const std::string& what, const Box& b) {
        if (isCut(b)) return;
        std::ostringstream why;
        if (b.x < 0 || b.y < 0 || b.right() > screenWidth || b.bottom() > screenHeight)
            why << "  the cloud's " << what << " (x " << b.x << " to " << b.right() << ", y " << b.y
                << " to " << b.bottom() << ") runs off the screen\n";
        for (const Box& h : hud) {
            if (boxesMeet(b, h)) {
                why << "  the cloud's " << what << " (x " << b.x << " to " << b.right() << ", y "
                    << b.y << " to " << b.bottom() << ") lies under the HUD (x " << h.x << " to "
                    << h.right() << ", y " << h.y << " to " << h.bottom() << ")\n";
                break;
            }
        }
        faults += why.str();
    };
    for (const Json& cloud : found) {
        for (const Json& part : shownCloudParts(cloud)) {
            const std::string picture = plainPicture(part);
            const Box b = boxOf(part["rect"]);
            if (part.contains("text")) {
                inView(shown(part["text"]), b);
                if (isCut(b) || among(under, b)) continue;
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
                if (isCut(b)) continue;
                // The tick, in the middle of the done cloud's body.
                inView("tick", {b.x + 0.42f * b.width, b.y + 0.56f * b.height, 0.19f * b.width,
                                0.18f * b.height});
            } else if (picture == "fix_button.png" || picture == "coin_progress.png" ||
                       picture == "repair_progress_background.png" ||
                       part["kind"] == "ProgressTimer") {
                inView(picture.empty() ? "bar" : picture, b);
            }
        }
    }
    return faults;
}

// A machine under repair says so on its cloud: a shown cloud holding "FIXING" draws the word
// and the repair's bar across the middle of its body (its picture without the bumps at its top
// and the tail under it), the word's letters (as the frame shows them, not its label's box with
// the line's empty descent) above the bar. None under repair is a fault:
// the screen was meant to show one, and a word that shows no letters is one too.
inline std::string repairFaults(const Json& dump, const Json& measures) {
    std::string faults;
    std::vector<Json> clouds;
    shownNodes(
        dump["scene"], [](const Json& n) { return n["kind"] == "MachineCloud"; }, clouds);
    int repairs = 0;
    for (const Json& cloud : clouds) {
        std::vector<Json> words, bars;
        shownNodes(
            cloud, [](const Json& n) { return n.value("text", "") == "FIXING"; }, words);
        if (words.empty()) continue;
        ++repairs;
        const auto pictures = shownPictures(cloud, "pop-up-cloud.png");
        shownNodes(
            cloud, [](const Json& n) { return n["kind"] == "ProgressTimer"; }, bars);
        if (pictures.empty() || bars.empty()) {
            faults += "  a cloud under repair shows no cloud or no bar\n";
            continue;
        }
        // The cloud itself, not the puffs of its stem drawn from the same picture.
        Box picture = boxOf(pictures.front()["rect"]);
        for (const Json& p : pictures) {
            const Box b = boxOf(p["rect"]);
            if (b.width * b.height > picture.width * picture.height) picture = b;
        }
        // Its body: below the bumps at its top, above its tail, within its rounded sides.
        const Box on{picture.x + 0.04f * picture.width, picture.y + 0.17f * picture.height,
                     0.85f * picture.width, 0.62f * picture.height};
        const float across = picture.x + picture.width / 2;
        auto within = [&](const char* what, const Box& b) {
            std::ostringstream why;
            if (b.x < on.x || b.right() > on.right() || b.y < on.y || b.bottom() > on.bottom())
                why << "  the repair's " << what << " (x " << b.x << " to " << b.right() << ", y "
                    << b.y << " to " << b.bottom() << ") lies off its cloud's body (x " << on.x
                    << " to " << on.right() << ", y " << on.y << " to " << on.bottom() << ")\n";
            else if (std::abs(b.midX() - across) > 0.06f * picture.width)
                why << "  the repair's " << what << " stands " << b.midX() - across
                    << " pt across from its cloud's middle\n";
            faults += why.str();
        };
        const Box label = boxOf(words.front()["rect"]), bar = boxOf(bars.front()["rect"]);
        const Json* letters = nullptr;
        for (const Json& m : measures) {
            const Box shown = boxOf(m["textBox"]);
            if (m["text"] == "FIXING" && shown.midX() >= label.x && shown.midX() <= label.right() &&
                shown.midY() >= label.y && shown.midY() <= label.bottom())
                letters = &m;
        }
        if (!letters || (*letters)["inkPixels"].get<int>() <= 0) {
            faults += "  the cloud's \"FIXING\" shows no letters\n";
            continue;
        }
        const Box word = boxOf((*letters)["textBox"]);
        within("\"FIXING\"", word);
        within("bar", bar);
        if (word.bottom() > bar.y + 0.5f) faults += "  \"FIXING\" does not stand over its bar\n";
    }
    if (repairs == 0) faults += "  no machine's cloud shows a repair\n";
    return faults;
}

// The show's intro writes "Your theme is:" and the theme's title on its dark plate
// (revija_theme_plate, ui/panel-dark): the letters of each word on the plate lie on its inner
// face, inside the border drawn round it (6.6 of the art's points in from its sides and top,
// 9.6 from its foot, where its shadow lies); words across the border read as struck through.
inline std::string themePlateFaults(const Json& dump, const Json& measures) {
    std::vector<Json> intros;
    shownNodes(
        dump["scene"], [](const Json& n) { return n["kind"] == "FashionShowIntro"; }, intros);
    if (intros.empty()) return "";
    const std::string name = "revija_theme_plate.png";
    const auto plates = shownPictures(dump["scene"], name);
    if (plates.empty()) return "  the show's intro shows no plate for its theme\n";
    const Box art = picturesDrawnAs("ui/panel-dark").at(name).art;
    const Box at = boxOf(plates.front()["rect"]);
    const float sx = at.width / art.width, sy = at.height / art.height;
    const Box face{at.x + 6.6f * sx, at.y + 6.6f * sy, at.width - 13.2f * sx,
                   at.height - 16.2f * sy};
    std::string faults;
    bool heading = false;
    for (const Json& m : measures) {
        if (m["inkPixels"].get<int>() < LabelContrast::kFewestPixels ||
            m["within"].get<std::string>().find("FashionShowIntro") == std::string::npos)
            continue;
        const Box text = boxOf(m["textBox"]);
        if (text.midX() < at.x || text.midX() > at.right() || text.midY() < at.y ||
            text.midY() > at.bottom())
            continue;
        heading = heading || m["text"] == "Your theme is:";
        if (text.x >= face.x - 0.5f && text.right() <= face.right() + 0.5f &&
            text.y >= face.y - 0.5f && text.bottom() <= face.bottom() + 0.5f)
            continue;
        std::ostringstream why;
        why << "  " << shown(m["text"]) << " runs over the border of " << name << ": drawn x "
            << text.x << " to " << text.right() << ", y " << text.y << " to " << text.bottom()
            << ", the plate's face x " << face.x << " to " << face.right() << ", y " << face.y
            << " to " << face.bottom() << "\n";
        faults += why.str();
    }
    if (!heading) faults += "  \"Your theme is:\" does not stand on the plate\n";
    return faults;
}

// A machine's status pop-up opens over the machine it tells of, whose name label (the HUD's
// text_bg strip) shows as the machine is tapped: where the pop-up shows, that label shows
// with it, whole: above the pop-up's veil, its words on its strip, and its strip off the
// pop-up's panel and the ribbon over it (70 to 410 of the art's 480 across, from 68 of its
// 320 down to its foot at 275), whose buttons and words it would cover.
inline std::string labelUnderItsPopUpFaults(const Json& dump, const Json& measures) {
    std::vector<Json> popUps;
    shownNodes(
        dump["scene"], [](const Json& n) { return n["kind"] == "MerchStatusMenu"; }, popUps);
    if (popUps.empty()) return "";
    std::vector<Json> strips = shownPictures(dump["scene"], "text_bg.png");
    if (strips.empty()) return "  the status pop-up shows no name label of its machine\n";
    const auto panels = shownPictures(popUps.front(), "general_pop_up_bg.png");
    if (panels.empty()) return "  the status pop-up shows no panel\n";
    const Box art = boxOf(panels.front()["rect"]);
    const Box panel{art.x + art.width * 70 / 480, art.y + art.height * 68 / 320,
                    art.width * 340 / 480, art.height * (275 - 68) / 320};
    std::string faults;
    for (const Json& strip : strips) {
        const Box at = boxOf(strip["rect"]);
        if (boxesMeet(at, panel)) {
            std::ostringstream why;
            why << "  the name label (x " << at.x << " to " << at.right() << ", y " << at.y
                << " to " << at.bottom() << ") lies on the status pop-up's panel (x " << panel.x
                << " to " << panel.right() << ", y " << panel.y << " to " << panel.bottom()
                << ")\n";
            faults += why.str();
        }
        std::vector<Json> labels;
        shownNodes(
            strip, [](const Json& n) { return n.contains("text"); }, labels);
        if (labels.empty()) faults += "  the name label shows no words\n";
        for (const Json& label : labels) {
            const Json* m = drawnText(measures, label, faults);
            if (!m) continue;
            const int ink = (*m)["inkPixels"].get<int>();
            std::ostringstream why;
            if ((*m)["veiled"].get<bool>())
                why << "  " << shown(label["text"]) << " lies under the status pop-up's veil\n";
            if ((*m)["coveredPixels"].get<int>() > LabelContrast::coveredAllowance(ink))
                why << "  " << shown(label["text"]) << " is cut by "
                    << (*m)["coveredBy"].get<std::string>() << ": " << (*m)["coveredPixels"]
                    << " of its text pixels covered\n";
            faults += why.str();
        }
    }
    return faults;
}

}  // namespace boutique::test::layout
