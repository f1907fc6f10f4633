#pragma once
// The engine fixture with a resource folder of its own in the test world's folder, where a
// test writes the pictures and fonts it needs.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/BMFontConfiguration.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "engine/Texture.h"
#include "support/EngineFixture.h"

namespace boutique::test {

class ResourceFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        resources = world.path() / "resources";
        std::filesystem::create_directories(resources);
        FileUtils::setResourceDirectories({resources});
        FileUtils::setDocumentsDirectory(world.path() / "Documents");
    }

    // A picture of one colour, with a see-through rectangle cut out when asked.
    void writePicture(const std::string& name, int w, int h, Color4B color, Rect clear = Rect()) {
        std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                bool hole = clear.containsPoint(Point(float(x), float(y)));
                std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
                p[0] = color.r;
                p[1] = color.g;
                p[2] = color.b;
                p[3] = hole ? 0 : color.a;
            }
        }
        ASSERT_TRUE(Texture(w, h, std::move(pixels)).savePNG(resources / name));
    }

    void writeText(const std::string& name, const std::string& text) {
        std::ofstream(resources / name) << text;
    }

    // A font whose every glyph of "a".."z" and the blank is 10 pixels wide and 16 high,
    // advancing 10, on lines 20 pixels apart.
    void writeBoxFont(const std::string& name = "box.fnt") {
        std::string text =
            "info face=\"Box\" size=16\ncommon lineHeight=20 base=16 scaleW=256 scaleH=32 "
            "pages=1\npage id=0 file=\"box.png\"\nchars count=27\n"
            "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0\n";
        for (int c = 'a'; c <= 'z'; ++c) {
            text += "char id=" + std::to_string(c) + " x=" + std::to_string((c - 'a') * 10) +
                    " y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=10 page=0\n";
        }
        writeText(name, text);
        writePicture("box.png", 256, 32, Color4B{255, 255, 255, 255});
    }

    std::filesystem::path resources;
};

}  // namespace boutique::test
