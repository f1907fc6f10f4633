#pragma once
// The list of placeholder assets the build generates, read from content/assets.manifest.
//
// One entry per line: a kind, the file name as the game asks for it, then key=value options.
// Names or values with blanks are written in double quotes; "#" starts a comment. A name with
// one "{a..b}" range stands for a family of files, one per number (diamond{1..7}.png).
//
//   image  NAME  size=WxH | foot=WxH [height=N] [shape=...] [color=...] [text="..."] [hd=no] ...
//          shape=cells cell=WxH: a grid of flat cells in shades of the colour (texture atlases),
//          with blocks=X:Y:W:H:NAME,... named plates over it (the town picture's stores)
//   sheet  NAME.plist  frames=PATTERN[,PATTERN...] frame=WxH [shape=...] [color=...] [hd=no]
//          [source=WxH at=X:Y,...]: each frame is the part at X:Y (from the top left) of a
//          picture of the source size that is transparent elsewhere, as a trimmed sheet keeps it
//   image/sheet ... art=FAMILY[/PART] [foot=WxH | origin=bottom] [poses=N] [PARAM=VALUE ...]:
//          drawn from content/art/FAMILY.svg (see SvgArt.h); the family's parameters are options
//   font   NAME.fnt  face=FILE.ttf size=N [color=...]
//   sound  NAME  length=SECONDS [type=effect|music] [tone=HZ]
//
// Sizes are in the pixels of the normal art; the "-hd" twin is drawn at twice that, as is the
// single file of an entry with density=2.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boutique::assetgen {

enum class AssetKind { Image, Sheet, Font, Sound };

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// One file the generator writes for an entry, with the scale of its art (1 or 2).
struct PixelPoint {
    int x = 0;
    int y = 0;
};

struct AssetOutput {
    std::string file;
    int scale = 1;
};

struct ManifestEntry {
    AssetKind kind = AssetKind::Image;
    std::string name;
    std::map<std::string, std::string, std::less<>> options;
    int line = 0;

    std::string option(std::string_view key, std::string_view fallback = "") const;
    bool hasOption(std::string_view key) const;
    // False for "hd=no" and for double density: the entry then has no double-size twin.
    bool wantsHd() const;
    // "density=2": one file under the plain name, drawn at twice the size its entry gives
    // (the engine reads every picture as its pixels over the content scale, so a retina
    // screen shows it at the given size and the other screens, whose store floor counts
    // tiles twice as large, at twice that: the floor's art then fits its tiles everywhere).
    bool doubleDensity() const;
    // Pixel size of an image at scale 1 (from "size", or from the isometric footprint), or of one
    // sheet frame.
    PixelSize pixelSize() const;
    // Every file the entry produces: images and sheets with their "-hd" twins, a font with its
    // page picture, a sound alone.
    std::vector<AssetOutput> outputs() const;
    // The frame names a sheet promises, family ranges expanded.
    std::vector<std::string> frames() const;
    // Where each frame of a trimmed sheet lies in its source picture ("at"); none when the list
    // is malformed.
    std::optional<std::vector<PixelPoint>> framePlaces() const;
};

class Manifest {
public:
    // Refuses the whole text on the first bad line, naming it in *error.
    static std::optional<Manifest> parse(std::string_view text, std::string* error = nullptr);
    static std::optional<Manifest> readFile(const std::filesystem::path& path,
                                            std::string* error = nullptr);

    const std::vector<ManifestEntry>& entries() const { return entries_; }

private:
    std::vector<ManifestEntry> entries_;
};

// "x.png" -> "x-hd.png", "Sheet.plist" -> "Sheet-hd.plist": the name the engine looks for at
// content scale 2.
std::string hdName(std::string_view name);
// "Cooper_15.fnt" -> "Cooper_15.png": a font's or a sheet's picture beside its description.
std::string withExtension(std::string_view name, std::string_view extension);
// Expands one "{a..b}" range into its members; a name without a range is its own family.
// nullopt for a malformed range.
std::optional<std::vector<std::string>> expandFamily(std::string_view pattern);
// "WxH" -> size; nullopt unless both are positive whole numbers.
std::optional<PixelSize> parseSize(std::string_view text);

// Pixel size of an isometric picture: a footprint of w x h tiles (64 x 32 pixels each) with a
// body of the given height standing on it.
PixelSize isometricSize(PixelSize footprint, int height);

}  // namespace boutique::assetgen
