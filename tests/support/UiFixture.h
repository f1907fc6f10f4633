#pragma once
// A headless director of 480 x 320 points on virtual time with the kit installed, a resource
// folder of the test's own searched before the game's content and generated art, a tutorial
// switch, and fingers injected in scene points.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "engine/Texture.h"
#include "engine/TouchDispatcher.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/Paths.h"
#include "game/kit/Install.h"
#include "game/kit/layout/QCLNode.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/PopUpLayer.h"
#include "support/EngineFixture.h"

namespace boutique::test {

// The tutorial switch the UI kinds read through the shell's seam.
class TutorialSwitch : public ProgressionService {
public:
    bool isInTutorial() override { return inTutorial; }
    bool inTutorial = false;
};

// The HUD as a pop-up leaving the stage asks it (StoreViewService::removePopUpFromHud):
// `removal` answers, and a HUD without one owns no pop-up.
class HudRemoval : public StoreViewService {
public:
    explicit HudRemoval(std::function<bool(PopUpLayer&)> removal) : removal_(std::move(removal)) {}
    bool removePopUpFromHud(PopUpLayer& popUp) override { return removal_(popUp); }
    // Puts one behind GameServices::storeView.
    static void install(std::function<bool(PopUpLayer&)> removal) {
        GameServices::get().setStoreView(std::make_shared<HudRemoval>(std::move(removal)));
    }

private:
    std::function<bool(PopUpLayer&)> removal_;
};

// A handler asked after everything at the touch depth 0 (priority 100), claiming every touch
// without swallowing: it shows which touches got through.
class TouchRecorder : public Layer {
public:
    void registerWithTouchDispatcher() override {
        TouchDispatcher::get().addTargetedDelegate(asTargetedDelegate(), 100, false);
    }
    bool ccTouchBeganWithEvent(Touch*, TouchEvent*) override {
        ++began;
        return true;
    }
    void ccTouchEndedWithEvent(Touch*, TouchEvent*) override { ++ended; }
    int began = 0;
    int ended = 0;
};

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        kit::install();
        resources = world.path() / "resources";
        std::filesystem::create_directories(resources);
        std::vector<std::filesystem::path> folders{resources};
        for (const auto& folder : Paths::resourceDirectories()) folders.push_back(folder);
        FileUtils::setResourceDirectories(folders);
        FileUtils::setDocumentsDirectory(world.path() / "Documents");
        tutorial = std::make_shared<TutorialSwitch>();
        GameServices::get().setProgression(tutorial);
        MenuItem::setTutorialCheck([t = tutorial] { return t->inTutorial; });
    }

    // A window of another size in pixels (content scale 1 unless given).
    void useWindow(int widthPixels, int heightPixels, float contentScale = 1) {
        Director::get().setRenderer(SoftwareRenderer::create(widthPixels, heightPixels));
        Director::get().setContentScaleFactor(contentScale);
    }

    // Fingers in scene points (origin bottom left).
    Point toView(Point p) const { return Point(p.x, Director::get().getWinSize().height - p.y); }
    void down(Point p, int id = 1) { TouchDispatcher::get().touchBegan(id, toView(p)); }
    void move(Point p, int id = 1) { TouchDispatcher::get().touchMoved(id, toView(p)); }
    void up(Point p, int id = 1) { TouchDispatcher::get().touchEnded(id, toView(p)); }
    void cancel(Point p, int id = 1) { TouchDispatcher::get().touchCancelled(id, toView(p)); }
    // The mouse wheel turned with the pointer at a scene point; true when something took it.
    bool wheel(Point p, float notches) {
        return TouchDispatcher::get().handleWheel(toView(p), notches);
    }
    void tap(Point p, int id = 1) {
        down(p, id);
        up(p, id);
    }

    std::shared_ptr<TouchRecorder> addRecorder(Node& parent) {
        auto recorder = std::make_shared<TouchRecorder>();
        recorder->setIsTouchEnabled(true);
        parent.addChild(recorder, -100);
        return recorder;
    }

    void writePicture(const std::string& name, int w, int h, Color4B color) {
        std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = color.r;
            pixels[i + 1] = color.g;
            pixels[i + 2] = color.b;
            pixels[i + 3] = color.a;
        }
        ASSERT_TRUE(Texture(w, h, std::move(pixels)).savePNG(resources / name));
    }

    void writeText(const std::string& name, const std::string& text) {
        std::ofstream(resources / name) << text;
    }

    // The pixel of the last frame at scene point (x, y) of a 1x window.
    Color4B pixelAt(int x, int y) {
        auto shot = Director::get().screenshotUIImage();
        EXPECT_NE(shot, nullptr);
        if (!shot) return Color4B{};
        return shot->pixelAt(x, shot->getPixelsHigh() - 1 - y);
    }

    std::filesystem::path resources;
    std::shared_ptr<TutorialSwitch> tutorial;
};

}  // namespace boutique::test
