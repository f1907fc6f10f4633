#pragma once
// The running scene graph as the headless runner's scripts see it: `dump FILE` writes it as
// JSON, `tap-node QUERY` finds the node to tap in it.
//
// Every node gives its kind (the class name), tag, z, visible, opacity, its rectangle on
// screen in device points with the origin at the top left (as scripts give points), the
// picture or frame name of a sprite (and of a menu item, its normal picture), a label's text
// and its children. A sprite adds the part of its texture it shows, the texture's size and
// picture file, and whether it is flipped or turned in its sheet. A shop assistant adds "seller"
// and a customer "customer": the state it is in, its tile and what it is busy with, so a run can
// follow their errands. The overlays over the view (waiting and progress overlays) follow the scene
// under "overlays", and the game's clock of the frame (seconds since 1970, the clock a quick save
// stamps the save with) under "clock".

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "foundation/Geometry.h"

namespace boutique {

class Node;

class SceneDump {
public:
    // The JSON text of the running scene and the overlays; "{}" without a director scene.
    static std::string json();
    // Writes json() to the file; false (logged) when it cannot.
    static bool write(const std::string& path);
    // Writes `text` and a line end to `path`, as every measure of the runner writes its JSON;
    // a file that cannot be written is logged as "could not write <what> <path>".
    static bool writeFile(const std::string& path, const std::string& text,
                          const std::string& what);
    // A rectangle as the measures write it: its x, y, width and height.
    static nlohmann::json rectJson(const Rect& r);

    // The first node in drawing order (the scene, then the overlays) that shows on screen (it
    // and every parent visible) and whose picture or frame name, label text or kind equals
    // `query`; null when there is no such node.
    static Node* findShown(const std::string& query);
    // The centre, in script points, of that node; none when there is no such node.
    static std::optional<Point> findTapPoint(const std::string& query);
    // Whether a waiting overlay (the spinner shown while the game waits for a server) shows:
    // it takes every touch, so a player waits for it to go before tapping.
    static bool waitingOverlayShown();

    // The pieces, for the tests.
    static std::string kindOf(const Node& node);
    static std::string pictureOf(const Node& node);
    static std::string textOf(const Node& node);
    // The node's rectangle on screen, in script points (origin top left): its content
    // rectangle, or for an item hit only on the visible pixels of its picture
    // (TransparentMenuItem, such as the title's settings and profile halves) the rectangle of
    // those pixels, so that each half gets its own.
    static Rect screenRect(const Node& node);
    // The box on the screen, in script points, of a rectangle in the node's own space.
    static Rect screenRect(const Node& node, const Rect& local);
};

}  // namespace boutique
