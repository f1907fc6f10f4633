// The avatar picture: a 60 x 60 JPEG in "Documents/avatar.jpg" drawn off screen, so a piece
// put on just before Save, still fading in on the preview, is fully opaque in it; written
// atomically over the earlier file; the earlier file kept when nothing can be drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/Texture.h"
#include "game/data/AvatarPartsObject.h"
#include "game/data/GameState.h"
#include "game/shows/AvatarModel.h"
#include "game/shows/AvatarPicture.h"
#include "platform/UIImage.h"
#include "support/AvatarFixture.h"

namespace boutique::test {
namespace {

std::vector<unsigned char> bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int distance(Color4B a, Color4B b) {
    return std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) +
           std::abs(int(a.b) - int(b.b));
}

class AvatarPictureTest : public AvatarFixture {};

TEST_F(AvatarPictureTest, ASixtyPixelJpegOfTheHeadWrittenOverTheEarlierFile) {
    const auto path = AvatarPicture::path();
    EXPECT_EQ(path.filename(), "avatar.jpg");
    EXPECT_EQ(path.parent_path().filename(), "Documents");
    std::filesystem::create_directories(path.parent_path());
    { std::ofstream(path) << "an earlier picture"; }

    ASSERT_TRUE(AvatarPicture::write(AvatarPartsObject(), path));
    const auto bytes = bytesOf(path);
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);  // a JPEG's start of image
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
    auto decoded = Texture::fromFile(path);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->getPixelsWide(), AvatarPicture::kSide);
    EXPECT_EQ(decoded->getPixelsHigh(), AvatarPicture::kSide);
    // Nothing left beside it by the write.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
        files += entry.path().filename().string().starts_with("avatar.jpg");
    }
    EXPECT_EQ(files, 1);

    // The default hair, brown, across the top middle; the light backdrop in the corner.
    const Color4B hair = decoded->pixelAt(30, 15);
    EXPECT_TRUE(hair.r > hair.g && hair.g > hair.b && hair.b < 120)
        << int(hair.r) << "," << int(hair.g) << "," << int(hair.b);
    const Color4B corner = decoded->pixelAt(1, 1);
    EXPECT_TRUE(corner.r > 200 && corner.g > 200 && corner.b > 200);
}

TEST_F(AvatarPictureTest, APiecePutOnJustBeforeSaveIsFullyOpaque) {
    auto room = openRoom();
    ASSERT_NE(room, nullptr);
    room->selectClothesTab();
    piece(16077)->setUnlocked(true);  // a blue top
    room->loadData();
    tapTile(*room, AvatarMenu::kTopRow, indexIn(*room, AvatarMenu::kTopRow, 16077));
    advance(0.1f);
    // Half way in on the preview.
    ASSERT_LT(room->model()->spriteOf(109)->getOpacity(), 128);
    room->changeAvatar();

    auto decoded = Texture::fromFile(AvatarPicture::path());
    ASSERT_NE(decoded, nullptr);

    // Where the top's upper part lies (the bottom middle of the picture): the colour of the
    // top drawn settled, not half way between it and the skin under it.
    AvatarPartsObject withTop;
    withTop.setTopId(16077);
    AvatarPartsObject withoutTop;
    withoutTop.setTopId(0);
    const Color4B opaque = AvatarPicture::render(withTop)->pixelAt(30, 56);
    const Color4B skin = AvatarPicture::render(withoutTop)->pixelAt(30, 56);
    ASSERT_GT(distance(opaque, skin), 150);
    const Color4B half{std::uint8_t((opaque.r + skin.r) / 2), std::uint8_t((opaque.g + skin.g) / 2),
                       std::uint8_t((opaque.b + skin.b) / 2), 255};
    const Color4B saved = decoded->pixelAt(30, 56);
    EXPECT_LT(distance(saved, opaque), 30)
        << int(saved.r) << "," << int(saved.g) << "," << int(saved.b);
    EXPECT_GT(distance(saved, half), 50);
}

TEST_F(AvatarPictureTest, WithoutARendererTheEarlierFileStays) {
    const auto path = AvatarPicture::path();
    std::filesystem::create_directories(path.parent_path());
    { std::ofstream(path) << "an earlier picture"; }
    Director::get().setRenderer(nullptr);
    EXPECT_FALSE(AvatarPicture::write(AvatarPartsObject(), path));
    EXPECT_EQ(bytesOf(path).size(), std::string("an earlier picture").size());
}

}  // namespace
}  // namespace boutique::test
