/*
 * Loads small layout files through the fixture and checks how each node kind reads its attributes:
 * sprites and their textures, progress timers, menus and their alignment, menu items with
 * pictures, labels, and scrolling grids. Each test writes a file of top-level entries, loads it
 * into a node manager and fetches children by name. Loading settings carry the responder that
 * selectors may bind to and the device scale that multiplies sizes. Absent or unusual attribute
 * values fall back to defaults, which several cases pin down.
 */
#include <gtest/gtest.h>

#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/LabelMenuItem.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "engine/TextLabel.h"
#include "game/kit/LayoutFixture.h"
#include "game/kit/ui/CEFlowLayout.h"

namespace boutique::test {
namespace {

class LayoutKindsTest : public LayoutFixture {
protected:
    // The two 40 × 20 pictures serve as normal and selected states. The 100- and 128-wide strips
    // serve the wrap test, where only 128 is a power of two.
    void SetUp() override {
        LayoutFixture::SetUp();
        writePicture("red.png", 40, 20, Color4B{255, 0, 0, 255});
        writePicture("green.png", 40, 20, Color4B{0, 255, 0, 255});
        writePicture("wide100.png", 100, 16, Color4B{0, 0, 255, 255});
        writePicture("wide128.png", 128, 16, Color4B{0, 0, 255, 255});
    }
};

TEST_F(LayoutKindsTest, SpritePictures) {
    auto manager = load(R"(
        {"class": "Sprite", "name": "blank"},
        {"class": "Sprite", "name": "missing", "image": "nowhere.png", "contentSize": "5,6"},
        {"class": "Sprite", "name": "red", "image": "red.png", "flipX": "YES"}
    )");
    auto blank = manager->spriteChild("blank");
    // The sprite's size then comes from that 4 × 4 texture.
    ASSERT_NE(blank->getTexture(), nullptr) << "\"blank.png\" when no image is named";
    EXPECT_EQ(blank->getContentSize(), Size(4, 4));
    auto missing = manager->spriteChild("missing");
    // A named image that cannot be found leaves the sprite without a texture.
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(5, 6)) << "its size stays as it was";
    auto red = manager->spriteChild("red");
    EXPECT_EQ(red->getContentSize(), Size(40, 20));
    // The texture rect covers the whole picture.
    EXPECT_EQ(red->getTextureRect(), Rect(0, 0, 40, 20));
    EXPECT_TRUE(red->isFlipX());
    EXPECT_FALSE(red->isFlipY());
}

TEST_F(LayoutKindsTest, RepeatingWrapNeedsAPowerOfTwoSide) {
    const int repeat = Texture::kRepeat;
    auto manager = load(R"(
        {"class": "Sprite", "name": "odd", "image": "wide100.png", "contentSize": "400,16",
         "texWrapS": )" +
                        std::to_string(repeat) + R"(},
        {"class": "Sprite", "name": "even", "image": "wide128.png", "contentSize": "512,64",
         "texWrapS": )" +
                        std::to_string(repeat) + R"(}
    )");
    auto odd = manager->spriteChild("odd");
    // 100 is not a power of two, so the requested repeat is refused and the wrap stays clamped.
    EXPECT_EQ(odd->getTexture()->getTexParams().wrapS, Texture::kClampToEdge);
    EXPECT_EQ(odd->getTextureRect(), Rect(0, 0, 100, 16)) << "nothing changes";
    auto even = manager->spriteChild("even");
    EXPECT_EQ(even->getTexture()->getTexParams().wrapS, Texture::kRepeat);
    // With repeat, the rect takes the content size: 512 / 128 = 4 tiles across and 64 / 16 = 4
    // down.
    EXPECT_EQ(even->getTextureRect(), Rect(0, 0, 512, 64)) << "tiled four times across";
}

TEST_F(LayoutKindsTest, ProgressTimerTypes) {
    struct Case {
        const char* attributes;
        ProgressTimer::Type type;
    };
    // A radial type picks its direction by the sign of x in changeRate. Otherwise, x at 0 gives a
    // vertical bar chosen by the sign of y, "-1,0" gives right to left, and mixed, zero or absent
    // rates give left to right.
    const Case cases[] = {
        {R"("type": "radial", "changeRate": "-1,0")", ProgressTimer::Type::RadialCCW},
        {R"("type": "radial")", ProgressTimer::Type::RadialCW},
        {R"("changeRate": "0,-1")", ProgressTimer::Type::VerticalBarTB},
        {R"("changeRate": "0,3")", ProgressTimer::Type::VerticalBarBT},
        {R"("changeRate": "-1,0")", ProgressTimer::Type::HorizontalBarRL},
        {R"("changeRate": "-1,5")", ProgressTimer::Type::HorizontalBarLR},
        {R"("changeRate": "0,0")", ProgressTimer::Type::HorizontalBarLR},
        {R"("type": "bar")", ProgressTimer::Type::HorizontalBarLR},
    };
    for (const Case& c : cases) {
        // Each case loads a file of its own with the same picture, percentage and colour.
        auto manager = load(std::string(R"({"class": "Progress", "name": "t", "image": "red.png",
                                           "percentage": 40, "color": "1,2,3", )") +
                            c.attributes + "}");
        auto timer = manager->progressTimerChild("t");
        ASSERT_NE(timer, nullptr) << c.attributes;
        EXPECT_EQ(timer->getType(), c.type) << c.attributes;
        EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
        ASSERT_NE(timer->getSprite(), nullptr);
        // The colour attribute lands on the timer's inner sprite.
        EXPECT_EQ(timer->getSprite()->getColor(), (Color3B{1, 2, 3}));
    }
}

TEST_F(LayoutKindsTest, MenuAlignment) {
    auto manager = load(R"(
        {"class": "Menu", "name": "column", "align": "vertical", "children": [
            {"class": "MenuItem", "name": "a", "contentSize": "40,20"},
            {"class": "MenuItem", "name": "b", "contentSize": "40,20"}]},
        {"class": "Menu", "name": "free", "align": "M", "padding": 12, "children": [
            {"class": "MenuItem", "name": "c", "contentSize": "40,20", "position": "7,8"}]}
    )");
    auto column = manager->menuChild("column");
    ASSERT_NE(column, nullptr);
    // "vertical" is stored in the node's data as "V", and the padding defaults to 5, written with
    // two decimals.
    EXPECT_EQ(manager->getDataWithNameForNode("align", column.get()), "V");
    EXPECT_EQ(manager->getDataWithNameForNode("padding", column.get()), "5.00");
    // Two 20-point items with 5 points between them take 45 points. Centred on 0, their middles
    // sit (20 + 5) / 2 = 12.5 above and below.
    EXPECT_EQ(manager->getChild("a")->getPosition(), Point(0, 12.5f));
    EXPECT_EQ(manager->getChild("b")->getPosition(), Point(0, -12.5f));
    EXPECT_EQ(manager->getChild("c")->getPosition(), Point(7, 8)) << "\"M\" keeps file positions";
    EXPECT_EQ(manager->getDataWithNameForNode("padding", manager->getChild("free").get()), "12.00");
}

TEST_F(LayoutKindsTest, SelectorsBindOnlyToPublishedOperations) {
    auto responder = std::make_shared<RecordingResponder>();
    QCLManagerLoadingSettings settings;
    settings.responder = responder;
    auto manager = load(R"(
        {"class": "MenuItem", "name": "close", "selector": "close"},
        {"class": "MenuItem", "name": "pick", "selector": "pick", "tag": 4},
        {"class": "MenuItem", "name": "system", "selector": "deleteEverything"},
        {"class": "MenuItem", "name": "none"}
    )",
                        settings);
    // Each item is activated once, but only items bound to a published operation record a call, in
    // activation order.
    for (const char* name : {"close", "pick", "system", "none"}) {
        manager->menuItemChild(name)->activate();
    }
    // pick receives the activated item, so its tag 4 appears in the record.
    EXPECT_EQ(responder->calls, (std::vector<std::string>{"close", "pick 4"}));
    // An unpublished selector binds nothing, but its name is kept in the node's data.
    EXPECT_FALSE(manager->menuItemChild("system")->hasCallback());
    EXPECT_EQ(manager->getDataWithNameForNode("selector", manager->getChild("system").get()),
              "deleteEverything");

    auto item = manager->menuItemChild("close");
    // The item does not keep the responder alive.
    responder.reset();
    item->activate();  // the responder is gone: the call finds nobody and does nothing
}

TEST_F(LayoutKindsTest, MenuItemPictures) {
    auto manager = load(R"(
        {"class": "ImageMenuItem", "name": "image", "normal": "red.png",
         "selected": "green.png", "enabled": "NO"},
        {"class": "ImageMenuItem", "name": "sized", "normal": "red.png", "contentSize": "60,30"},
        {"class": "SpriteMenuItem", "name": "sprites", "children": [
            {"class": "Sprite", "image": "red.png"}, {"class": "Sprite", "image": "green.png"}]},
        {"class": "LabelMenuItem", "name": "labelled"},
        {"class": "LabelMenuItem", "name": "own", "children": [
            {"class": "TextLabel", "content": "first"}, {"class": "TextLabel", "content": "mine"}]}
    )");
    auto image = manager->imageMenuItemChild("image");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isEnabled());
    // Without contentSize the item takes its normal picture's size; with one, as for "sized", the
    // file's size wins.
    EXPECT_EQ(image->getContentSize(), Size(40, 20));
    ASSERT_NE(image->getSelectedImage(), nullptr);
    // The normal picture is placed at z order -1.
    EXPECT_EQ(image->getNormalImage()->getZOrder(), -1);
    EXPECT_EQ(manager->imageMenuItemChild("sized")->getContentSize(), Size(60, 30));

    auto sprites = manager->spriteMenuItemChild("sprites");
    // The two child sprites fill the normal and selected pictures. With no third child the
    // disabled picture stays empty, and the size is that of the 40 × 20 pictures.
    ASSERT_NE(sprites->getNormalImage(), nullptr);
    ASSERT_NE(sprites->getSelectedImage(), nullptr);
    EXPECT_EQ(sprites->getDisabledImage(), nullptr);
    EXPECT_EQ(sprites->getContentSize(), Size(40, 20));
    EXPECT_EQ(sprites->getChildrenCount(), 2u) << "the two children became its pictures";

    auto labelled = std::dynamic_pointer_cast<LabelMenuItem>(manager->getChild("labelled"));
    auto label = std::dynamic_pointer_cast<TextLabel>(labelled->getLabel());
    ASSERT_NE(label, nullptr);
    // With no children, the item makes its own label with the text "LABEL" in 12-point Helvetica.
    EXPECT_EQ(label->getString(), "LABEL");
    EXPECT_EQ(label->getFontName(), "Helvetica");
    EXPECT_FLOAT_EQ(label->getFontSize(), 12);
    auto own = std::dynamic_pointer_cast<LabelMenuItem>(manager->getChild("own"));
    // With two label children, the item takes the last one.
    EXPECT_EQ(std::static_pointer_cast<TextLabel>(own->getLabel())->getString(), "mine");
}

TEST_F(LayoutKindsTest, LabelsReadTheirTextFontAndBox) {
    QCLManagerLoadingSettings settings;
    settings.deviceScale = 2;
    auto manager = load(R"(
        {"class": "TextLabel", "name": "text", "fontSize": 10, "lineBreak": "zigzag",
         "hAlignment": "center", "dimensions": "50,20", "content": "Hi"},
        {"class": "TextLabel", "name": "plain"},
        {"class": "BitmapFontLabel", "name": "bitmap", "content": "abc"}
    )",
                        settings);
    auto text = manager->textLabelChild("text");
    // The device scale of 2 doubles the font size from 10 to 20 and the dimensions from 50 × 20 to
    // 100 × 40.
    EXPECT_FLOAT_EQ(text->getFontSize(), 20);
    // An unknown lineBreak value reads as word wrap.
    EXPECT_EQ(text->getLineBreak(), TextLabel::LineBreak::WordWrap);
    EXPECT_EQ(text->getHorizontalAlignment(), TextLabel::HAlignment::Center);
    EXPECT_EQ(text->getDimensions(), Size(100, 40));
    EXPECT_EQ(text->getString(), "Hi");
    auto plain = manager->textLabelChild("plain");
    // A label without attributes gets font size 24 and no text.
    EXPECT_FLOAT_EQ(plain->getFontSize(), 24);
    EXPECT_EQ(plain->getString(), "");
    auto bitmap = manager->bitmapFontLabelChild("bitmap");
    ASSERT_NE(bitmap, nullptr);
    // A bitmap font label with no font file named gets this default file.
    EXPECT_EQ(bitmap->getFntFile(), "Myriad_Pro_White_Regular_13.fnt");
    EXPECT_EQ(bitmap->getString(), "abc");
}

// One object serves as responder, data source and delegate; it publishes no operations and builds
// no cells.
struct Screen : LayoutResponder, CEFlowLayoutDataSource, CEFlowLayoutDelegate {
    const Operations& layoutOperations() const override {
        static const Operations none;
        return none;
    }
    std::shared_ptr<Node> layoutElementForRowAndColumn(CEFlowLayout&, int, int) override {
        return nullptr;
    }
    void layoutElementTouchedForRowAndColumn(CEFlowLayout&, int, int) override {}
};

TEST_F(LayoutKindsTest, FlowLayoutSettings) {
    auto screen = std::make_shared<Screen>();
    writeLayout("Flow.plist", R"({"children": [
        {"class": "CEFlowLayout", "name": "grid", "totalRows": 2.7, "totalColumns": "3",
         "contentSize": "200,100", "scrollSmoothness": 0.2, "easeUpDown": "NO",
         "touchTresh": 6, "allowTouch": "NO"},
        {"class": "CEFlowLayout", "name": "huge", "totalRows": 1e10, "totalColumns": -1e300},
        {"class": "CEFlowLayout", "name": "defaults"}]})");
    // Loading with this responder makes it each grid's data source and delegate, since it
    // implements both.
    auto manager = QCLDeviceNodeManager::createWithFileAndResponder("Flow.plist", screen);
    auto grid = manager->getChildAs<CEFlowLayout>("grid");
    ASSERT_NE(grid, nullptr);
    // 2.7 rows truncate to 2, and the string "3" is read as a number.
    EXPECT_EQ(grid->getTotalRows(), 2);
    EXPECT_EQ(grid->getTotalColumns(), 3);
    auto huge = manager->getChildAs<CEFlowLayout>("huge");
    ASSERT_NE(huge, nullptr);
    // 1e10 is clamped to the maximum count and -1e300 to 0.
    EXPECT_EQ(huge->getTotalRows(), CEFlowLayout::kMaxCount);
    EXPECT_EQ(huge->getTotalColumns(), 0);
    EXPECT_EQ(grid->getContentSize(), Size(200, 100));
    EXPECT_FLOAT_EQ(grid->getScrollSmoothness(), 0.2f);
    EXPECT_FALSE(grid->getEaseUpDown());
    EXPECT_FALSE(grid->getAllowTouch());
    EXPECT_FLOAT_EQ(grid->getTouchRadiusTreshold(), 6);
    EXPECT_EQ(grid->getDataSource(), screen);
    EXPECT_EQ(grid->getDelegate(), screen);

    auto defaults = manager->getChildAs<CEFlowLayout>("defaults");
    // An entry without counts gets one row and one column.
    EXPECT_EQ(defaults->getTotalRows(), 1);
    EXPECT_EQ(defaults->getTotalColumns(), 1);
    // Sensitivity, stop factor, page speed and left-right easing take their defaults when the file
    // names none.
    EXPECT_FLOAT_EQ(defaults->getScrollSensitivity(), 4);
    EXPECT_FLOAT_EQ(defaults->getScrollSmoothness(), 1) << "4, kept within 0.001 to 1";
    EXPECT_FLOAT_EQ(defaults->getScrollStopFactor(), 0.5f);
    EXPECT_EQ(defaults->getPageSpeed(), Point(300, 300));
    EXPECT_TRUE(defaults->getEaseLeftRight());

    auto withoutFlow =
        QCLDeviceNodeManager::createWithFileAndResponder("Flow.plist", screen, true, false);
    EXPECT_EQ(withoutFlow->getChildAs<CEFlowLayout>("grid")->getDataSource(), nullptr);
}

}  // namespace
}  // namespace boutique::test
