#pragma once
// The cloud over a machine: what the player can do with it now. A picture button that pulses
// (open the machine's menu, place what is ready, repair it, help a neighbour's machine), a
// word and the repair price, and a bar while the machine works at home or is repaired. It
// rides on the machine's picture. A touch on what it draws, its bar too, is a touch on the
// machine, which the store view takes (Machine::cloudHolds); its button still names the machine's
// call through a weak reference, so an activation after the machine has gone does nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace boutique {

class MultilineBitmapFontLabel;

class Machine;
class ProgressTimer;

class MachineCloud : public Node {
public:
    // The cloud of `machine` in `state`, placed at the top of the machine's picture.
    // `neighbour`: the store is a neighbour's; `helpAllowed`: its machine at work may be
    // helped.
    static std::shared_ptr<MachineCloud> create(Machine& machine, int state, bool neighbour,
                                                bool helpAllowed);

    // The cloud keeps its own colours whatever tint its machine wears (the floor tints a
    // picture white again once it is put down, which would turn the word's ink white).
    void setColor(Color3B) override {}

    // The button's picture and the word shown (empty for none).
    const std::string& button() const { return button_; }
    const std::string& text() const { return text_; }
    // The bar of a machine at work at home or under repair, else null.
    const std::shared_ptr<ProgressTimer>& timer() const { return timer_; }
    void showProgress(float percentage);
    // Keeps the cloud one size on screen whatever the floor's zoom, up to a limit; a repair's
    // word keeps its font's own size on the screen where the cloud holds it.
    void followZoom(float zoom);
    // Whether the cloud draws anything at the screen point: a pixel of its pictures (its
    // button, sign, coin, bar and stem) that is not see-through, or one of its letters. A
    // finger there touches this cloud; elsewhere in its rectangle it touches what lies under.
    bool drawsAt(Point worldPoint) const;
    // The box of what the cloud draws (its button, sign, words' plates, bar), on the screen;
    // its stem left out.
    Rect drawnBox() const;
    // The scale of a cloud over a floor object at the view's zoom (a pet's cloud too).
    static float scaleAtZoom(float zoom);

    // The screen and the HUD's fixed bars and buttons, in screen points: the top bar (the
    // pieces at the screen's top) pushes clouds down their columns; nothing else on the HUD
    // moves one (a tooltip or a pop-up passes over the clouds).
    struct Room {
        Rect screen;
        std::vector<Rect> hud;
        bool operator==(const Room&) const = default;
    };
    // How high each cloud of a floor stands above its home (its machine's drawn top), in screen
    // points at the zoom the floor opens at: found from where the machines stand alone, so the
    // same wherever the view is and whatever the zoom, and kept until those change.
    struct Tiers {
        std::vector<Point> anchors;  // each machine's top against the first one's
        float scale = 0;             // a cloud's scale on the screen at the opening zoom
        std::vector<float> lifts;
    };
    // Lays out the clouds of one floor's machines, given in the order they are drawn (each over
    // those before it). A cloud belongs to its machine first, is clear of the other clouds
    // next, and clear of the HUD last:
    // - Each cloud stands in its machine's column: its middle straight over the machine's drawn
    //   top, never lower than the bottom of the machine's picture and never more than two clouds
    //   above its top. Its home is where the tail of its picture reaches the top.
    // - Tiers, from the floor alone at the zoom it opens at: one cloud after another (from the
    //   front machine back, or from the back where that leaves fewer meeting), a cloud that
    //   would meet one placed before it (or its stem) takes the nearest height in its column
    //   clear of them, up first, then down in front of its machine. Every cloud is taken at the
    //   size of the largest cloud, whatever it shows now, so that a machine changing state moves
    //   no other cloud. At any zoom each keeps its tier in its own heights.
    // - The view's part: the top bar pushes a cloud down its column as far as the column
    //   allows; nothing brings one in from a side. A cloud whose machine goes under the HUD or
    //   off the screen goes with it.
    // A raised cloud stands on a stem of puffs down to its machine's top.
    // `tiers` keeps the floor's tiers from the layout before.
    static void layOut(const std::vector<MachineCloud*>& clouds, const Room& room, Tiers& tiers);
    // How many times clouds were laid out since the program started (each drawn frame whose
    // floor, view or HUD changed lays out once).
    static std::uint64_t layOuts();
    // The machine's drawn top (the middle of the highest row of its picture's pixels, a little
    // in): where the cloud's tail and its stem meet the machine, in screen points.
    Point machineTop() const;
    // How far the cloud stands from its home, in screen points.
    Point offHome() const;
    // The box of a whole cloud's picture about the cloud's place at its pulse's smallest, on
    // the screen.
    Rect pictureBox() const;
    // The puffs of a raised cloud's stem, each white puff after its dark rim (none while the
    // cloud's tail reaches its machine).
    const std::vector<std::shared_ptr<Node>>& stem() const { return stem_; }
    // Told apart from every cloud made before it, even one that lay at the same address.
    std::uint64_t serial() const { return serial_; }

private:
    void build(Machine& machine, int state, bool neighbour, bool helpAllowed);
    std::shared_ptr<Node> addButton(const char* image, void (Machine::*call)());
    std::shared_ptr<MultilineBitmapFontLabel> addLabel(const std::string& text,
                                                       const std::string& font, Point at,
                                                       float width, int alignment);
    void addBar(Point at, int z, float width = 0);
    // The word of a repair at its font's size on the screen, as wide as the cloud's body
    // allows.
    void fitWord();
    static void pulse(Node& node);

    std::weak_ptr<Node> machine_;
    std::shared_ptr<MultilineBitmapFontLabel> word_;
    std::string button_;
    std::string text_;
    std::shared_ptr<ProgressTimer> timer_;
    // The machine's drawn top, and the bottom of what its picture draws, on the machine's
    // picture. Read once, when first needed (anchorOnPicture).
    mutable Point anchor_;
    mutable float pictureBottom_ = 0;
    mutable bool anchorRead_ = false;
    Point anchorOnPicture() const;
    // Puts the stem's puffs from the machine's top `top` up to the foot of the cloud standing at
    // `at` (screen points); none when its tail reaches the top. Put again only when its
    // height changes.
    void growStem(Point top, Point at, float pictureHeight, float puffWidth);

    std::uint64_t serial_ = 0;
    std::vector<std::shared_ptr<Node>> stem_;
    float stemFor_ = 0;
    // How far the cloud stands from its home.
    Point offHome_;
};

}  // namespace boutique
