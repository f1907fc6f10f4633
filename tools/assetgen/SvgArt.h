#pragma once
// Draws the pictures whose manifest entry names an SVG source (art=FAMILY or art=FAMILY/PART):
// content/art/FAMILY.svg holds the family's named parts; the entry picks the part, sets the
// colours and sizes the family varies on, and librsvg renders it at the entry's scale.
//
// Sources are plain SVG with two additions the generator fills in before rendering:
//   - a comment "<!-- params: name=value ... -->" naming each parameter with its default; the
//     entry's option of the same name (a palette name or #rrggbb for colours) overrides it;
//   - tokens {{name}} in the text, replaced by the value; for a colour also {{name.top}} (the
//     lit top face), {{name.dark}} (the face away from the light) and {{name.line}} (its outline).
//
// A part is a <symbol> with a viewBox (scaled to fill the picture, for icons and flat art) or
// any element with an id (drawn in the picture's own pixels, from its origin). Iso pictures
// (an entry with foot=WxH) have their origin at the middle of the footprint's diamond, above
// the middle of the picture's bottom edge, which the diamond's bottom corner touches (beside
// the middle on a footprint longer one way than the other), as the store places them;
// "origin=bottom" puts it at the middle of the bottom edge; "origin=source" draws each frame
// of a trimmed sheet as its rectangle ("at") of a part laid out on the whole source picture
// (the avatar's pieces on their shared canvas).
//
// With "inset=x,y,w,h" the part fills only that box of the picture. Tokens made of w and h
// ({{w}}, {{h-4}}, {{w-h/2}}: numbers, + - * / and brackets) are the box's size in the pixels
// of the normal art, so panels, buttons and ribbons stretch without stretching their corners.
//
// Each frame of a sheet looks for the most particular part the family draws:
//   PART-fN (frame N alone), PART-STATE-FACING, PART-STATE, PART-FACING, PART
// where, for an item sheet (four directions per state), STATE = N / 4 and the direction is
// N % 4; for a figure sheet (poses=10), the direction is N / 10 and STATE = N % 10. FACING is
// "front" for the directions facing the viewer (0 and 3) and "back" for the others.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assetgen/Canvas.h"
#include "assetgen/Manifest.h"

namespace boutique::assetgen {

class SvgArt {
public:
    explicit SvgArt(std::filesystem::path artDir) : artDir_(std::move(artDir)) {}

    // True when the entry is drawn from a source.
    static bool wants(const ManifestEntry& entry) { return entry.hasOption("art"); }

    // The picture of frame `frame` (0 for an image) at `scale`; nullopt (the reason in
    // *error) when the family, its part or its parameters cannot be had, or librsvg refuses.
    std::optional<Canvas> render(const ManifestEntry& entry, int frame, int scale,
                                 std::string* error = nullptr);

    // The SVG document that render() hands to librsvg, for tests and for reading.
    std::optional<std::string> document(const ManifestEntry& entry, int frame, int scale,
                                        std::string* error = nullptr);

    // The candidate part ids of a frame, most particular first.
    static std::vector<std::string> partCandidates(const ManifestEntry& entry, int frame);

    // The symbol `id` of `family` filling a picture of w x h pixels, its parameters from
    // `entry` (or the family's defaults): the icons laid on buttons the painter draws.
    std::optional<Canvas> symbol(const std::string& family, const std::string& id, int width,
                                 int height, const ManifestEntry& entry,
                                 std::string* error = nullptr);

    // Renders a whole SVG document into a straight-alpha picture of the given pixel size.
    static std::optional<Canvas> renderDocument(const std::string& svg, int width, int height,
                                                std::string* error = nullptr);

private:
    struct Family {
        std::string body;  // the text inside the root <svg> element
        std::map<std::string, std::string> defaults;
    };
    const Family* family(const std::string& name, std::string* error);

    std::filesystem::path artDir_;
    std::map<std::string, Family> families_;
    // Frames of a sheet often repeat (directions the store mirrors, states drawn alike): each
    // document is rendered once per size.
    std::map<std::pair<std::string, int>, Canvas> rendered_;
};

}  // namespace boutique::assetgen
