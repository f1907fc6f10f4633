/*
 * Tests the layout manager that builds node trees from plist or XML layout descriptions. The tests
 * cover how it picks a device from the window, which per-device file variant it loads, how entry
 * attributes are parsed and scaled, and how entries are found by name, detached, cloned and
 * unloaded. They also check that faulty files are refused. Each test either sets the window
 * through useWindow or writes layout text with writeLayout or writeText before building a manager.
 * Several tests also check that the static active-manager slot on QCLNode is empty after a load,
 * whether it succeeded or failed.
 */
#include <gtest/gtest.h>

#include "engine/BitmapFontLabel.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "game/kit/LayoutFixture.h"
#include "game/kit/layout/QCLNode.h"
#include "game/kit/layout/QCLXMLManager.h"

namespace boutique::test {
namespace {

// Adds nothing to the fixture; it only gives the tests here their own suite name.
class LayoutManagerTest : public LayoutFixture {};

TEST_F(LayoutManagerTest, DeviceIsFoundFromTheWindow) {
    struct Case {
        int w, h;
        float scale;
        int device;
        bool retina;
        bool hd;
    };
    // Each row gives the window pixels and content scale, then the expected device, retina and HD
    // flags. A 1136x640 window at scale 1 still counts as a tall phone with HD, while 960x640 at
    // scale 2 is a retina phone without HD. The 320x480 row shows that a portrait window is
    // classed by its dimensions just as a landscape one is.
    const Case cases[] = {
        {480, 320, 1, QCLDeviceNodeManager::kPhone, false, false},
        {960, 640, 2, QCLDeviceNodeManager::kPhone, true, false},
        {568, 320, 1, QCLDeviceNodeManager::kTallPhone, false, true},
        {1136, 640, 1, QCLDeviceNodeManager::kTallPhone, false, true},
        {1136, 640, 2, QCLDeviceNodeManager::kTallPhone, true, true},
        {1024, 768, 1, QCLDeviceNodeManager::kPad, false, true},
        {320, 480, 1, QCLDeviceNodeManager::kPhone, false, false},
    };
    for (const Case& c : cases) {
        useWindow(c.w, c.h, c.scale);
        // A new manager is made for each case so that it sees the window just set by useWindow.
        auto manager = QCLDeviceNodeManager::create();
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.scale);
        EXPECT_EQ(manager->device(), c.device);
        EXPECT_EQ(manager->isRetina(), c.retina);
        EXPECT_EQ(manager->isHD(), c.hd);
        EXPECT_EQ(manager->isLandscape(), c.w > c.h);
        // deviceResolution is the point size with the long side first, so a 320x480 window gives
        // 480x320.
        Size points = Director::get().getWinSize();
        EXPECT_EQ(manager->deviceResolution(), Size(std::max(points.width, points.height),
                                                    std::min(points.width, points.height)));
    }
    // These suffixes are the ones the variant file names in the next test carry.
    EXPECT_EQ(QCLDeviceNodeManager::importExtensionForDevice(2), "-ipad");
    EXPECT_EQ(QCLDeviceNodeManager::importExtensionForDevice(1), "-iphone5");
    EXPECT_EQ(QCLDeviceNodeManager::importExtensionForDevice(0), "");
}

TEST_F(LayoutManagerTest, TheDevicesVariantIsTakenWhenItExists) {
    // Every variant names the same child "which" with its own tag, so the tag read back tells
    // which file was loaded.
    writeLayout("Menu.plist", R"({"children": [{"name": "which", "tag": 1}]})");
    writeLayout("Menu-iphone5.plist", R"({"children": [{"name": "which", "tag": 5}]})");
    writeLayout("Menu-ipad.plist", R"({"children": [{"name": "which", "tag": 2}]})");
    writeLayout("Menu-hd.plist", R"({"children": [{"name": "which", "tag": 3}]})");
    writeLayout("Menu-iphone5-hd.plist", R"({"children": [{"name": "which", "tag": 6}]})");
    writeLayout("Other.plist", R"({"children": [{"name": "which", "tag": 1}]})");
    struct Case {
        int w, h;
        float scale;
        const char* file;
        bool deviceExtension;
        int tag;
    };
    // Traced: 568x320 at scale 1 takes Menu-iphone5 (tag 5), and with appendDeviceExtension off it
    // falls back to Menu.plist (tag 1). 960x640 at scale 2 takes Menu-hd (tag 3), and 1136x640 at
    // scale 2 joins both suffixes into Menu-iphone5-hd (tag 6). Other.plist has no variants, so
    // every window loads it plainly.
    const Case cases[] = {
        {480, 320, 1, "Menu.plist", true, 1},  {568, 320, 1, "Menu.plist", true, 5},
        {1024, 768, 1, "Menu.plist", true, 2}, {568, 320, 1, "Other.plist", true, 1},
        {568, 320, 1, "Menu.plist", false, 1}, {960, 640, 2, "Menu.plist", true, 3},
        {1136, 640, 2, "Menu.plist", true, 6}, {960, 640, 2, "Other.plist", true, 1},
    };
    for (const Case& c : cases) {
        useWindow(c.w, c.h, c.scale);
        QCLManagerLoadingSettings settings;
        settings.appendDeviceExtension = c.deviceExtension;
        auto manager = QCLDeviceNodeManager::createWithFileAndSettings(c.file, settings);
        ASSERT_TRUE(manager->isLoaded());
        EXPECT_EQ(manager->getChild("which")->getTag(), c.tag) << c.w << " " << c.file;
    }
}

TEST_F(LayoutManagerTest, GenericAttributes) {
    QCLManagerLoadingSettings settings;
    // deviceScale 2 doubles positions and content sizes read from the layout: "10,20" becomes
    // 20,40 and "8,9" becomes 16,18.
    settings.deviceScale = 2;
    auto manager = load(R"(
        {"class": "Sprite", "name": "plain", "image": "missing.png"},
        {"class": "Sprite", "name": "placed", "image": "missing.png", "position": "10,20",
         "anchor": "mm", "scaleX": 2, "scaleY": "0.5", "angle": 30, "rotation": 99,
         "skewX": 4, "tag": "7", "zOrder": -2, "visible": "NO", "opacity": 300,
         "color": "300,0,0", "contentSize": "8,9"},
        {"class": "Sprite", "name": "oneNumber", "image": "missing.png", "position": "10",
         "rotation": 45},
        {"name": "group", "children": [{"name": "inner", "zOrder": 3, "tag": 9}]}
    )",
                        settings);
    ASSERT_TRUE(manager->isLoaded());
    // The image files do not exist, yet the sprites are still built and the load succeeds, so
    // attributes can be checked without art.
    auto plain = manager->spriteChild("plain");
    ASSERT_NE(plain, nullptr);
    // An entry with no attributes gets tag 0 and a white colour, besides the (0,0) anchor.
    EXPECT_EQ(plain->getAnchorPoint(), Point(0, 0)) << "(0, 0) whatever the kind's default";
    EXPECT_EQ(plain->getTag(), 0);
    EXPECT_EQ(plain->getColor(), Color3B::white());

    auto placed = manager->spriteChild("placed");
    EXPECT_EQ(placed->getPosition(), Point(20, 40)) << "times the device scale";
    EXPECT_EQ(placed->getAnchorPoint(), Point(0.5f, 0.5f));
    // Numbers may be JSON numbers or strings: scaleX 2, scaleY "0.5" and tag "7" all parse.
    EXPECT_FLOAT_EQ(placed->getScaleX(), 2);
    EXPECT_FLOAT_EQ(placed->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(placed->getRotation(), 30) << "angle before rotation";
    EXPECT_FLOAT_EQ(placed->getSkewX(), 4);
    EXPECT_EQ(placed->getTag(), 7);
    EXPECT_EQ(placed->getZOrder(), -2);
    EXPECT_FALSE(placed->isVisible());
    // Opacity 300 is 256 + 44, so 44 remains; the colour's red 300 is cut the same way.
    EXPECT_EQ(placed->getOpacity(), 44) << "low 8 bits";
    EXPECT_EQ(placed->getColor(), (Color3B{44, 0, 0}));
    EXPECT_EQ(placed->getContentSize(), Size(16, 18));

    auto oneNumber = manager->spriteChild("oneNumber");
    // "10" holds only one number, so it is not a point and the sprite stays at the origin, yet the
    // entry's other attributes, such as rotation 45, are still applied.
    EXPECT_EQ(oneNumber->getPosition(), Point(0, 0));
    EXPECT_FLOAT_EQ(oneNumber->getRotation(), 45);

    auto group = manager->getChild("group");
    EXPECT_EQ(group->getContentSize(), Size(480, 320)) << "a plain node takes the window size";
    auto inner = manager->getChild("inner");
    // Nested entries become children of the node built for their parent, yet they are still found
    // by name through the manager.
    EXPECT_EQ(inner->getParent(), group.get());
    EXPECT_EQ(inner->getZOrder(), 3);
    EXPECT_EQ(group->getChildByTag(9), inner);
    // Only the four top-level entries count; inner does not. An index past the end returns null
    // rather than failing.
    EXPECT_EQ(manager->topLevelCount(), 4u);
    EXPECT_EQ(manager->getChildAtIndex(3), group);
    EXPECT_EQ(manager->getChildAtIndex(4), nullptr);
}

TEST_F(LayoutManagerTest, KindsComeFromTheTableOnly) {
    // Class names go through a fixed table. A MenuItem or Particle prefix gives that family, and a
    // name the table lacks, such as NSFileManager, gives a plain Node.
    auto manager = load(R"(
        {"class": "Sprite", "name": "a"},
        {"class": "MenuItemSomething", "name": "b"},
        {"class": "NSFileManager", "name": "c"},
        {"class": "TextLabel", "name": "d"},
        {"class": "ParticleFire", "name": "e"}
    )");
    EXPECT_NE(manager->spriteChild("a"), nullptr);
    EXPECT_NE(manager->menuItemChild("b"), nullptr);
    auto c = manager->getChild("c");
    ASSERT_NE(c, nullptr);
    const Node& plain = *c;
    // typeid on the dereferenced node checks the dynamic type, so this passes only for exactly
    // Node and fails for any subclass.
    EXPECT_EQ(typeid(plain), typeid(Node));
    EXPECT_NE(manager->textLabelChild("d"), nullptr);
    EXPECT_EQ(manager->spriteChild("d"), nullptr) << "typed getters test the kind";
    EXPECT_NE(manager->particleSystemChild("e"), nullptr);

    auto loose = Sprite::create();
    manager->addChildToAddressBook(loose);
    EXPECT_EQ(manager->getChild("Sprite"), loose) << "entered under its kind's name";
    EXPECT_EQ(manager->nameForNode(loose.get()), "Sprite");
    // Entering null under a name already in use leaves lookups of that name returning null.
    manager->addChildToAddressBookWihtName(nullptr, "Sprite");
    EXPECT_EQ(manager->getChild("Sprite"), nullptr);
    EXPECT_EQ(manager->getChild("nobody"), nullptr);
}

TEST_F(LayoutManagerTest, DetachAndCloneHandsOverTheTemplateAndBuildsAFreshOne) {
    auto manager = load(R"(
        {"class": "Node", "name": "cell", "contentSize": "100,40", "children": [
            {"class": "TextLabel", "name": "label", "content": "template"}]}
    )");
    // The label is edited before the detach so the test can tell which copy is which.
    auto label = manager->textLabelChild("label");
    label->setString("first row");
    // detachAndCloneChild hands back the built node with its current children, including the
    // edited label. It then builds a fresh cell from the layout under the same name, and the fresh
    // label reads the layout's "template" text.
    auto first = manager->detachAndCloneChild("cell");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getChildren()[0], label);
    EXPECT_EQ(manager->textLabelChild("label")->getString(), "template");
    EXPECT_NE(manager->getChild("cell"), first);

    // An edit made to the rebuilt template is carried by the next detached node, and the template
    // is rebuilt from the layout again.
    manager->textLabelChild("label")->setString("second row");
    auto second = manager->detachAndCloneChild("cell");
    EXPECT_NE(second, first);
    EXPECT_EQ(std::static_pointer_cast<TextLabel>(second->getChildren()[0])->getString(),
              "second row");
    EXPECT_EQ(manager->textLabelChild("label")->getString(), "template");
    EXPECT_EQ(manager->topLevelCount(), 1u) << "the detached nodes left the top-level list";
    // The active-manager slot is empty again after each rebuild.
    EXPECT_EQ(QCLNode::getActiveQCLManager(), nullptr);
    EXPECT_EQ(manager->detachAndCloneChild("label"), nullptr) << "no top-level entry of that name";
}

TEST_F(LayoutManagerTest, UnloadForgetsEverything) {
    auto manager = load(R"({"name": "a"})");
    EXPECT_NE(manager->getChild("a"), nullptr);
    // unloadMenu empties both the address book and the top-level list, and isLoaded turns false.
    manager->unloadMenu();
    EXPECT_FALSE(manager->isLoaded());
    EXPECT_EQ(manager->getChild("a"), nullptr);
    EXPECT_EQ(manager->getChildAtIndex(0), nullptr);
    EXPECT_EQ(manager->detachAndCloneChild("a"), nullptr);
}

TEST_F(LayoutManagerTest, MovingNodesIntoAScreen) {
    auto manager = load(R"({"name": "a", "zOrder": 4}, {"name": "b"})");
    auto screen = Node::create();
    // moveNodesIntoNode reparents every top-level node into the screen and reports success.
    EXPECT_TRUE(manager->moveNodesIntoNode(*screen));
    EXPECT_EQ(screen->getChildrenCount(), 2u);
    // a is listed first but has zOrder 4, and it ends up second, after b.
    EXPECT_EQ(screen->getChildren()[1], manager->getChild("a"));
}

TEST_F(LayoutManagerTest, BadFilesAreRefusedWithoutLeavingTheActiveSlotSet) {
    // A cut-off plist, a JSON file and an absent file each give an unloaded manager with no
    // top-level nodes.
    writeText("Broken.plist", "<plist><dict><key>children</key><array><dict>");
    writeText("Layout.json", "{}");
    // A string stands where an entry belongs. Loading stops there, keeping "ok", which was built
    // before it, and never building "late".
    writeLayout("Strange.plist",
                R"({"children": [{"name": "ok"}, "not an entry", {"name": "late"}]})");
    // A number inside a nested children array makes the whole load fail too.
    writeLayout("BadChild.plist", R"({"children": [{"name": "ok", "children": [7]}]})");
    for (const char* file : {"Broken.plist", "Layout.json", "Missing.plist"}) {
        auto manager = QCLDeviceNodeManager::createWithFile(file);
        EXPECT_FALSE(manager->isLoaded()) << file;
        EXPECT_EQ(manager->topLevelCount(), 0u) << file;
    }
    auto strange = QCLDeviceNodeManager::createWithFile("Strange.plist");
    EXPECT_FALSE(strange->isLoaded());
    EXPECT_NE(strange->getChild("ok"), nullptr) << "what was built before the fault stays";
    EXPECT_EQ(strange->getChild("late"), nullptr);
    // Even a load that stops midway leaves the active-manager slot empty.
    EXPECT_EQ(QCLNode::getActiveQCLManager(), nullptr);

    auto badChild = QCLDeviceNodeManager::createWithFile("BadChild.plist");
    EXPECT_FALSE(badChild->isLoaded());
    EXPECT_EQ(QCLNode::getActiveQCLManager(), nullptr);
}

TEST_F(LayoutManagerTest, DeepNestingIsRefused) {
    std::string json = R"({"name": "deepest"})";
    // Wraps "deepest" in 100 levels of children, plus the file's own top-level array. The load
    // fails, and "deepest" never reaches the address book.
    for (int i = 0; i < 100; ++i) json = R"({"children": [)" + json + "]}";
    writeLayout("Deep.plist", R"({"children": [)" + json + "]}");
    auto manager = QCLDeviceNodeManager::createWithFile("Deep.plist");
    EXPECT_FALSE(manager->isLoaded());
    EXPECT_EQ(manager->getChild("deepest"), nullptr);
    EXPECT_EQ(QCLNode::getActiveQCLManager(), nullptr);
}

TEST_F(LayoutManagerTest, XmlFormBuildsTheSameEntries) {
    // In the XML form, settings go in a Settings element and entries are elements named by their
    // kind. Attributes work as in the plist form, and a TextLabel's inner text is its content.
    writeText("Screen.xml", R"(<?xml version="1.0"?>
<QCL>
  <Settings device="iPhone5" deviceSize="568,320" orientation="portrait"/>
  <Sprite name="back" image="missing.png" position="10,10">
    <TextLabel name="title" fontSize="14">
       Hello
       layout
    </TextLabel>
    <Node name="empty"/>
  </Sprite>
  <MenuItem name="item" enabled="NO"/>
</QCL>)");
    auto manager = QCLDeviceNodeManager::createWithFile("Screen.xml");
    ASSERT_TRUE(manager->isLoaded());
    auto back = manager->spriteChild("back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPosition(), Point(10, 10));
    // The text is trimmed at both ends only, so the line break and the second line's leading
    // spaces stay.
    EXPECT_EQ(manager->textLabelChild("title")->getString(), "Hello\n       layout");
    EXPECT_EQ(manager->getChild("empty")->getParent(), back.get());
    EXPECT_FALSE(manager->menuItemChild("item")->isEnabled());
    EXPECT_NE(manager->detachAndCloneChild("back"), nullptr);

    QCLXMLManager reader;
    // With false the reader is given the file's full path; with true, as below, a bare resource
    // name is enough.
    ASSERT_TRUE(reader.readFileFromBundle((resources / "Screen.xml").string(), false));
    EXPECT_EQ(reader.settings().deviceName, "iPhone5");
    // The device named iPhone5 reads as retina, and the portrait orientation reads as not
    // landscape.
    EXPECT_TRUE(reader.settings().isRetina);
    EXPECT_FALSE(reader.settings().isLandscape);
    EXPECT_EQ(reader.settings().deviceSize, Point(568, 320));
    EXPECT_EQ(reader.settings().iPadExtension, "-ipad");
    // Only the Sprite and MenuItem elements count; Settings is not an entry.
    EXPECT_EQ(reader.children().size(), 2u);
    ASSERT_TRUE(reader.readFileFromBundle("Screen", true)) << "by resource name";
    EXPECT_FALSE(reader.readFileFromBundle("Nowhere.xml", false));
    // A failed read leaves its reason in error().
    EXPECT_EQ(reader.error(), "File not found: No file at location: Nowhere.xml");
}

TEST_F(LayoutManagerTest, XmlWithAFaultLoadsNothingAtAll) {
    // The Sprite element is never closed. Unlike the plist with a bad entry, nothing is built at
    // all, not even a.
    writeText("Bad.xml", "<QCL><Sprite name=\"a\"></QCL>");
    auto manager = QCLDeviceNodeManager::createWithFile("Bad.xml");
    EXPECT_FALSE(manager->isLoaded());
    EXPECT_EQ(manager->getChild("a"), nullptr);
    EXPECT_EQ(QCLNode::getActiveQCLManager(), nullptr);
}

TEST_F(LayoutManagerTest, RetinaManagerLooksForHdPictures) {
    useWindow(960, 640, 2);
    auto manager = QCLDeviceNodeManager::create();
    // On a retina window findImage puts -hd before the extension and leaves a name already ending
    // in -hd alone. A name with no extension gets -hd at its end.
    EXPECT_EQ(manager->findImage("a.png"), "a-hd.png");
    EXPECT_EQ(manager->findImage("a-hd.png"), "a-hd.png");
    EXPECT_EQ(manager->findImage("dir/a"), "dir/a-hd");
    useWindow(480, 320);
    // A plain window keeps names as they are.
    EXPECT_EQ(QCLDeviceNodeManager::create()->findImage("a.png"), "a.png");
}

// The pad's screen has plain pixels, but a layout laid out twice as large there takes the
// twice-size pictures, or they would stand at half the size of their places.
TEST_F(LayoutManagerTest, ALayoutDoubledOnThePadLooksForTwiceSizePictures) {
    useWindow(1024, 768);
    QCLManagerLoadingSettings doubled;
    doubled.deviceScale = 2;
    // Only the loading settings differ: deviceScale 2 yields -hd names, while default settings
    // yield plain ones.
    EXPECT_EQ(load(R"({"class": "Node", "name": "n"})", doubled)->findImage("a.png"), "a-hd.png");
    EXPECT_EQ(load(R"({"class": "Node", "name": "n"})", {})->findImage("a.png"), "a.png");
}

}  // namespace
}  // namespace boutique::test
