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
#include <optional>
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
    // The scales a cloud's picture button pulses between, about its middle.
    static constexpr float kPulseSmallest = 0.9f;
    static constexpr float kPulseGreatest = 1.1f;

    // What the clouds are laid out for: the screen; every piece of the HUD shown over the floor
    // now, at its largest (`hud`), and every piece that can show there, at its largest, whether
    // it shows now or not (`hudAtMost`), in screen points; the store view's zoom, the zoom it
    // opens the floor at and the way from the floor to the screen at that opening view (none:
    // the view now).
    struct Room {
        Rect screen;
        std::vector<Rect> hud{};
        std::vector<Rect> hudAtMost{};
        float zoom = 0;
        float openingZoom = 0;
        std::optional<AffineTransform> opening{};
        bool operator==(const Room&) const = default;
    };
    // The floor's clouds' places, found once for the floor as it opens, and what the layout
    // works with from frame to frame (its lists, the cloud's picture read once). The floor owns
    // one and hands it to every layout of its clouds.
    class Layout {
    public:
        Layout();
        ~Layout();
        Layout(Layout&&) noexcept;
        Layout& operator=(Layout&&) noexcept;
        // What it keeps, known only to the layout.
        struct Work;

    private:
        friend class MachineCloud;
        std::unique_ptr<Work> work_;
    };
    // Lays out the clouds of one floor's machines, given in the order they are drawn (each over
    // those before it). A cloud belongs to its machine first, is in sight next, and clear of the
    // other clouds last:
    // - Each cloud stands in its machine's column: its middle straight over the machine's drawn
    //   top, at home (the tip of the tail under its middle on the top; a bar alone just on it),
    //   up it by at most two clouds on a stem of puffs down to the top, or down it no further
    //   than its tail's tip at the middle of its machine's drawn height.
    // - Its place is found once for the floor at the view it opens on, with every piece of the
    //   HUD that can show there at its largest: all the clouds together, first so that nothing
    //   a cloud says (its word, sign, price, bar) lies under another cloud, a stem or the HUD,
    //   then so that the least of it does, then so that they move least from home, a point down
    //   counting for more than a point up. It is found again only when the floor changes (a
    //   machine comes, moves or goes, a cloud changes its size), never for the view or the HUD.
    // - While the view moves, the places stay, scaled with the zoom. Only a piece of the HUD over
    //   what a cloud says pushes it, down its column by the least that clears it (a piece coming
    //   in from a side, a point for each point it has come in), never lower than the bottom of
    //   its machine's picture; a pushed cloud is drawn over the others.
    static void layOut(const std::vector<MachineCloud*>& clouds, const Room& room, Layout& layout);
    // The box of a whole cloud's picture about the cloud's place at its pulse's smallest, on
    // the screen.
    Rect pictureBox() const;
    // The puffs of a raised cloud's stem, each white puff after its dark rim (none while the
    // cloud's tail reaches its machine).
    const std::vector<std::shared_ptr<Node>>& stem() const { return stem_; }
    // Told apart from every cloud made before it, even one that lay at the same address.
    std::uint64_t serial() const { return serial_; }

private:
    friend class MachineCloudTestPeer;
    // How many times clouds were laid out since the program started (each drawn frame whose
    // floor, view or HUD changed lays out once).
    static std::uint64_t layOuts();
    // The machine's drawn top (the middle of the highest row of its picture's pixels, a little
    // in): where the cloud's tail and its stem meet the machine, in screen points.
    Point machineTop() const;
    // How far the cloud stands from its home, in screen points.
    Point offHome() const { return offHome_; }

    void build(Machine& machine, int state, bool neighbour, bool helpAllowed);
    // One builder a state; each answers the picture that pulses.
    std::shared_ptr<Node> buildIdle(Machine& machine);
    std::shared_ptr<Node> buildReady();
    std::shared_ptr<Node> buildBroken(Machine& machine);
    void buildRepairing();
    std::shared_ptr<Node> addButton(const char* image, void (Machine::*call)());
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
    // Where a floor's clouds hang on the screen now and on the floor, read into the layout's
    // lists; and their places found for the floor as it opens, when the floor changed.
    static void sight(const std::vector<MachineCloud*>& clouds, const Room& room, Layout::Work& w);
    static void findPlaces(Layout::Work& w);
    // Puts the stem's puffs from the machine's top `top` up to the cloud's foot at height `foot`
    // (screen points); none when the cloud reaches the top. Moved only when its height or the
    // cloud's scale changes.
    // `aspect`: a puff's height for its width; `at`, `scale`: the cloud's place and scale on
    // the screen.
    void growStem(Point top, float foot, float puffWidth, float aspect, Point at, float scale);

    std::uint64_t serial_ = 0;
    // A bar alone: a machine at work at home; what its bar draws.
    bool barOnly_ = false;
    Size barSize_;
    std::vector<std::shared_ptr<Node>> stem_;
    std::array<float, 3> stemFor_{};
    // How far the cloud stands from its home.
    Point offHome_;
};

}  // namespace boutique
