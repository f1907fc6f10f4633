#pragma once
// The cloud over a machine: what the player can do with it now. A picture button that pulses
// (open the machine's menu, place what is ready, repair it, help a neighbour's machine), a
// word and the repair price, and a bar while the machine works at home or is repaired. It
// rides on the machine's picture. A touch on what it draws, its bar too, is a touch on the
// machine, which the store view takes (Machine::cloudHolds); its button still names the machine's
// call through a weak reference, so an activation after the machine has gone does nothing.

#include <array>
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
    // button, sign, coin, bar and trail) that is not see-through, or one of its letters. A
    // finger there touches this cloud; elsewhere in its rectangle it touches what lies under.
    bool drawsAt(Point worldPoint) const;
    // The box of what the cloud draws (its button, sign, words' plates, bar), on the screen;
    // its trail left out.
    Rect drawnBox() const;
    // The scale of a cloud over a floor object at the view's zoom (a pet's cloud too).
    static float scaleAtZoom(float zoom);

    // Where a floor's clouds may show what they say, in screen points: on the screen and off
    // the HUD's fixed bars and buttons (a tooltip or a pop-up passes over the clouds).
    struct Room {
        Rect screen;
        std::vector<Rect> hud;
        bool operator==(const Room&) const = default;
    };
    // Where each cloud of a floor stands against its home (its machine's drawn top), in screen
    // points: found from where the machines stand and the zoom alone, so the same wherever the
    // view is, and kept until those change.
    struct Tiers {
        std::vector<Point> anchors;  // each machine's top against the first one's
        float unit = 0;              // a cloud's height on the screen
        std::vector<Point> offsets;
    };
    // Lays out the clouds of one floor's machines, given in the order they are drawn (each over
    // those before it), by one rule whose answer moves no more than the view does:
    // - Each cloud's home is over its machine's drawn top, the tail of its picture at the top.
    //   Every cloud is taken at the size of the largest cloud, whatever it shows now, so that
    //   a machine changing state moves no other cloud.
    // - Tiers, from the floor alone: from the front machine back, a cloud that would meet one
    //   placed before it takes the nearest place clear of them (up first, sideways less
    //   willingly) where its middle stays nearer its own machine's top than any other's.
    // - The view's slide: a cloud is pushed straight down from under the top bar (pushing
    //   down with it the clouds under it), in from a side off the screen's edges and the side
    //   buttons, and up off the bottom buttons, only as far as it must.
    // A cloud off its home leads to its machine by a trail of puffs that ends on the machine.
    // `tiers` keeps the floor's tiers from the layout before.
    static void layOut(const std::vector<MachineCloud*>& clouds, const Room& room, Tiers& tiers);
    // How many times clouds were laid out since the program started (each drawn frame whose
    // floor, view or HUD changed lays out once).
    static std::uint64_t layOuts();
    // The machine's drawn top (the middle of the highest row of its picture's pixels, a little
    // in): where the cloud's tail and its trail meet the machine, in screen points.
    Point machineTop() const;
    // How far the cloud stands from its home, in screen points.
    Point offHome() const;
    // The box of a whole cloud's picture about the cloud's place at its pulse's smallest, on
    // the screen.
    Rect pictureBox() const;
    // Where the trail ends on the machine (its top, or lower where another cloud hides the top).
    Point trailEnd() const { return trailEnd_; }
    // The puffs of the trail, each white puff after its dark rim (none while the cloud is home).
    const std::vector<std::shared_ptr<Node>>& trail() const { return trail_; }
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
    // What the cloud draws, as boxes in its own space, its pulse at the largest: all of it
    // stays in view, off the HUD and off the other clouds.
    void noteWhatShows(const std::shared_ptr<Node>& button);

    std::weak_ptr<Node> machine_;
    std::shared_ptr<Node> shownButton_;
    std::shared_ptr<MultilineBitmapFontLabel> word_;
    std::string button_;
    std::string text_;
    std::shared_ptr<ProgressTimer> timer_;
    // The machine's drawn top, on the machine's picture.
    // Read once, when first needed (anchorOnPicture).
    mutable Point anchor_;
    mutable bool anchorRead_ = false;
    // How far down its picture the machine's trail may end, and where it ends on the screen.
    mutable float lowestEnd_ = 0;
    Point trailEnd_;
    // Puts the trail of puffs from the cloud, where it stands now, to its machine's top, each
    // puff at its size; clears it when the cloud's tail reaches the machine.
    void leadToMachine();
    Point anchorOnPicture() const;

    std::uint64_t serial_ = 0;
    std::vector<Rect> covers_;
    std::vector<std::shared_ptr<Node>> trail_;
    // Each puff of the trail as a share of its full size: smaller where it passes between
    // other clouds.
    std::array<float, 3> puffSizes_{1.0f, 1.0f, 1.0f};
    // How far the cloud stands from its home, and where it stood when its trail was put.
    Point offHome_;
    Point trailFor_{-1e9f, -1e9f};
};

}  // namespace boutique
