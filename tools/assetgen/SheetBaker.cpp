/*
 * Packs every frame of a sheet entry into a near-square grid on one canvas, painting each through
 * the Painter, and writes that PNG together with a plist giving each frame's rectangle, offset and
 * source size. bake runs bakeAtScale once per plist output and stops at the first failure; within
 * a scale the picture is saved before the property list.
 */
#include "assetgen/SheetBaker.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "assetgen/Painter.h"

namespace boutique::assetgen {

// Used for frame names and the texture file name placed inside <key> and <string> elements.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool SheetBaker::bake(const ManifestEntry& entry, const std::filesystem::path& dir) {
    for (const AssetOutput& out : entry.outputs()) {
        // Outputs that are not .plist files are skipped here; the PNG each plist needs is written
        // beside it by bakeAtScale.
        if (out.file.ends_with(".plist") && !bakeAtScale(entry, dir, out.file, out.scale)) {
            return false;
        }
    }
    return true;
}

bool SheetBaker::bakeAtScale(const ManifestEntry& entry, const std::filesystem::path& dir,
                             const std::string& plistName, int scale) {
    std::vector<std::string> frames = entry.frames();
    PixelSize frame = entry.pixelSize();
    int fw = frame.width * scale;
    int fh = frame.height * scale;
    // Frames sit pad pixels apart and from the edges; the gap doubles at scale 2, so both sheets
    // keep the same layout.
    int pad = 2 * scale;
    // Near-square grid: 5 frames give ceil(sqrt 5) = 3 columns and (5+2)/3 = 2 rows, so at scale 1
    // a 32x32 frame makes a 3*34+2 = 104 by 2*34+2 = 70 sheet.
    int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(frames.size()))));
    int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    Canvas sheet(columns * (fw + pad) + pad, rows * (fh + pad) + pad);

    // The PNG is saved under the plist's path with its extension swapped, but the metadata names
    // only its file name, so both files must stay in one directory.
    std::string textureName = withExtension(plistName, "png");
    std::string textureFile = std::filesystem::path(textureName).filename().string();
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    std::string size = "{" + std::to_string(fw) + "," + std::to_string(fh) + "}";
    // A trimmed sheet: each frame is a part of a larger picture, as the game's store
    // highlights are parts of the town picture.
    const auto source = parseSize(entry.option("source"));
    const auto places = entry.framePlaces().value_or(std::vector<PixelPoint>{});
    auto str = [](int v) { return std::to_string(v); };
    for (size_t i = 0; i < frames.size(); ++i) {
        int x = pad + static_cast<int>(i % columns) * (fw + pad);
        int y = pad + static_cast<int>(i / columns) * (fh + pad);
        // Across n frames, phase runs 0, 1/n, 2/n, ..., always below 1.
        float phase = static_cast<float>(i) / static_cast<float>(frames.size());
        sheet.draw(painter_.paint(entry, scale, phase, static_cast<int>(i)), x, y);
        xml += "\t\t<key>" + xmlEscaped(frames[i]) + "</key>\n\t\t<dict>\n";
        xml += "\t\t\t<key>frame</key>\n\t\t\t<string>{{" + std::to_string(x) + "," +
               std::to_string(y) + "}," + size + "}</string>\n";
        std::string offset = "{0,0}", colorRect = "{{0,0}," + size + "}", sourceSize = size;
        // Only frames that have a place, and only when the entry names a source, get trimmed data;
        // the others describe a frame that fills its whole source.
        if (source && i < places.size()) {
            const int sw = source->width * scale, sh = source->height * scale;
            const int px = places[i].x * scale, py = places[i].y * scale;
            // The offset is the frame's centre from the source's centre, y up.
            offset = "{" + str(px + fw / 2 - sw / 2) + "," + str(sh / 2 - (py + fh / 2)) + "}";
            colorRect = "{{" + str(px) + "," + str(py) + "}," + size + "}";
            sourceSize = "{" + str(sw) + "," + str(sh) + "}";
        }
        xml += "\t\t\t<key>offset</key>\n\t\t\t<string>" + offset + "</string>\n";
        xml += "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n";
        xml += "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>" + colorRect + "</string>\n";
        xml += "\t\t\t<key>sourceSize</key>\n\t\t\t<string>" + sourceSize + "</string>\n";
        xml += "\t\t</dict>\n";
    }
    xml += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n";
    xml += "\t\t<key>format</key>\n\t\t<integer>2</integer>\n";
    xml += "\t\t<key>realTextureFileName</key>\n\t\t<string>" + xmlEscaped(textureFile) +
           "</string>\n";
    xml += "\t\t<key>size</key>\n\t\t<string>{" + std::to_string(sheet.width()) + "," +
           std::to_string(sheet.height()) + "}</string>\n";
    xml += "\t\t<key>textureFileName</key>\n\t\t<string>" + xmlEscaped(textureFile) + "</string>\n";
    xml += "\t</dict>\n</dict>\n</plist>\n";

    // The PNG is written first; if saving it fails, no property list is produced.
    if (!sheet.savePng(dir / textureName)) return false;
    std::ofstream out(dir / plistName, std::ios::binary);
    out << xml;
    out.close();
    // Checked after close, so a failed final flush is also reported.
    if (!out) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", plistName.c_str());
        return false;
    }
    return true;
}

}  // namespace boutique::assetgen
