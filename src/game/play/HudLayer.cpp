#include "game/play/HudLayer.h"

#include <algorithm>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "engine/TouchDispatcher.h"
#include "engine/TransparentMenuItem.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "game/data/UpdateCommunicator.h"
#include "game/kit/AppStatus.h"
#include "game/play/GameScene.h"
#include "game/play/TutorialManager.h"
#include "game/store/Level.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

std::shared_ptr<HudLayer>& singleton() {
    static std::shared_ptr<HudLayer> hud;
    return hud;
}

// Set while a HUD object exists, made through get() or not.
bool& hudAlive() {
    static bool alive = false;
    return alive;
}

constexpr const char* kReachabilityChanged = "kNetworkReachabilityChangedNotification";
// The store view inside the play scene.
constexpr int kGameLayerTag = 100;
// The largest a HUD piece that pulses or bounces grows to, as a part of its own size.
constexpr float kLargestPulse = 1.1f;
constexpr int kQuestButtonGroups = 4;

// The smallest box that holds both.
Rect around(const Rect& a, const Rect& b) {
    const float left = std::min(a.minX(), b.minX());
    const float bottom = std::min(a.minY(), b.minY());
    return Rect(left, bottom, std::max(a.maxX(), b.maxX()) - left,
                std::max(a.maxY(), b.maxY()) - bottom);
}

}  // namespace

std::shared_ptr<HudLayer> HudLayer::get() {
    if (AppStatus::current().backupResolving) return nullptr;
    if (!singleton()) {
        singleton() = std::make_shared<HudLayer>();
        singleton()->init();
    }
    return singleton();
}

std::shared_ptr<HudLayer> HudLayer::existing() {
    return singleton();
}

void HudLayer::purge() {
    auto hud = std::move(singleton());
    singleton().reset();
    if (hud) {
        NotificationCenter::defaultCenter().removeObserver(std::weak_ptr<const void>(hud));
        hud->hideActivityView();
        hud->removeFromParent(true);
    }
}

HudLayer::HudLayer() {
    if (hudAlive()) fatalAssertion("There can only be one Hud");
    hudAlive() = true;
}

HudLayer::~HudLayer() {
    hudAlive() = false;
}

void HudLayer::init() {
    setIsTouchEnabled(true);
    loadArt();
    setVertexZ(kVertexZ);
    scheduleMember("selectorForPopUpQueue", &HudLayer::selectorForPopUpQueue, kQueueInterval);
    std::weak_ptr<HudLayer> weak = std::static_pointer_cast<HudLayer>(shared_from_this());
    schedule(
        "selectorForQuests",
        [weak](float dt) {
            if (auto hud = weak.lock()) hud->marks().selectorForQuests(dt);
        },
        1.0f);

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(weak, kReachabilityChanged, [weak](const Notification&) {
        if (auto hud = weak.lock()) hud->checkNetworkStatus();
    });
    center.addObserver(weak, "kNotificationUpdateCommunicatorInAppOfferChange",
                       [weak](const Notification&) {
                           if (auto hud = weak.lock()) hud->commerce().refreshInAppOffers();
                       });
    // The next frame reads the connection once.
    scheduleMember("checkNetworkStatus", &HudLayer::checkNetworkStatus, 0);
}

void HudLayer::selectorForPopUpQueue(float) {
    popUps_.serve();
}

void HudLayer::onEnter() {
    Layer::onEnter();
}

void HudLayer::registerWithTouchDispatcher() {
    TouchDispatcher::get().addTargetedDelegate(asTargetedDelegate(), 0, true);
}

bool HudLayer::ccTouchBeganWithEvent(Touch* touch, TouchEvent*) {
    // The HUD's buttons took their touches before this: what is left and begins on a drawn
    // piece stays here, as the player sees the piece and not the floor under it.
    return touch && frameDrawsAt(touch->getLocation());
}

std::vector<const Node*> HudLayer::framePieces() const {
    const Node* all[] = {currencyMenu_.get(),    levelBack_.get(),
                         buttons_.get(),         questButtons_.get(),
                         neighborButtons_.get(), getChildByTag(kStoreInfoTag).get(),
                         tutorialImage_.get()};
    std::vector<const Node*> pieces;
    for (const Node* piece : all) {
        if (piece && piece->getParent() == this) pieces.push_back(piece);
    }
    return pieces;
}

bool HudLayer::frameDrawsAt(Point worldPoint) const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    const auto pieces = framePieces();
    return std::any_of(pieces.begin(), pieces.end(), [&](const Node* piece) {
        return TransparentMenuItem::drawsAt(*piece, worldPoint);
    });
}

void HudLayer::checkNetworkStatus(float) {
    unschedule("checkNetworkStatus");
    switch (Platform::get().reachability().currentReachabilityStatus()) {
        case NetworkStatus::ReachableViaWWAN:
            log("The internet is working via WWAN.");
            internetActive_ = true;
            break;
        case NetworkStatus::ReachableViaWiFi:
            log("The internet is working via WIFI.");
            internetActive_ = true;
            break;
        case NetworkStatus::NotReachable:
            log("The internet is down.");
            internetActive_ = false;
            break;
        default:
            // An unknown status leaves the last one standing.
            return;
    }
    if (internetActive_) UpdateCommunicator::get().mainCheckForUpdate();
}

std::shared_ptr<Level> HudLayer::getLevel() const {
    auto scene = Director::get().getRunningScene();
    if (!scene) return nullptr;
    auto gameLayer = scene->getChildByTag(kGameLayerTag);
    if (!gameLayer) return nullptr;
    return std::dynamic_pointer_cast<Level>(gameLayer->getChildByTag(kFloorLevelTag));
}

void HudLayer::backToTheGoodPart() {
    // The Home button is a step of a guide that borrowed the tutorial's lock.
    if (TutorialManager::sharedTutorialManager().isInTutorial()) {
        TutorialManager::sharedTutorialManager().nextStep();
    }
    // The visit's Home button ends the visit.
    GameScene::switchBackToGameLayer();
}

void HudLayer::notYetAvailable(const std::string& what) {
    log("HUD: the " + what + " is not in this build yet");
}

std::vector<Rect> HudLayer::cloudObstacles() const {
    std::vector<Rect> boxes;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return boxes;
    }
    for (const Node* piece : cloudPieces(false)) gatherObstacles(*piece, false, boxes);
    return boxes;
}

const std::vector<Rect>& HudLayer::cloudObstaclesAtMost() const {
    // Found again only when the HUD's set of pieces changes (its buttons made, a visit's for
    // the player's own, the tutorial's end giving the player the buttons it kept away) or the
    // screen does; not when a screen over the floor takes the buttons away for a while.
    AtMostKey key{Director::get().getWinSize(),
                  TutorialManager::sharedTutorialManager().isTutorialRunning(),
                  {}};
    const std::vector<const Node*> pieces = cloudPieces(true);
    for (const Node* piece : pieces) key.pieces.emplace_back(piece, piece->getChildren().size());
    if (atMost_ && atMostKey_ == key) return *atMost_;
    atMostKey_ = key;
    std::vector<Rect> boxes;
    for (const Node* piece : pieces) {
        if (keptAwayByTheTutorial(*piece)) continue;
        if (piece != questButtons_.get()) {
            gatherObstacles(*piece, true, boxes);
            continue;
        }
        // Every quest button, each in its place in the column when all four show, with both
        // its marks.
        const AffineTransform menu = piece->nodeToWorldTransform();
        for (int group = 0; group < kQuestButtonGroups; ++group) {
            const auto button = questButton(group);
            if (!button) continue;
            const auto [at, scale] = questButtonPlace(*button, group);
            const AffineTransform item = AffineTransform()
                                             .translated(at.x, at.y)
                                             .scaled(scale, scale)
                                             .translated(-button->getAnchorPointInPoints().x,
                                                         -button->getAnchorPointInPoints().y)
                                             .concat(menu);
            boxes.push_back(
                markRoom(item, button->getContentSize(),
                         {HudMarks::kNewQuestMarkTag, HudMarks::kQuestCompletedMarkTag}));
        }
    }
    for (const auto& [button, tag] : {std::pair{socialBtn_.get(), HudMarks::kSocialMarkTag},
                                      std::pair{prizeModeBtn_.get(), HudMarks::kPrizeMarkTag}}) {
        if (!button || !button->getParent() ||
            std::find(pieces.begin(), pieces.end(), button->getParent()) == pieces.end() ||
            keptAwayByTheTutorial(*button))
            continue;
        boxes.push_back(markRoom(button->nodeToWorldTransform(), button->getContentSize(), {tag}));
    }
    atMost_ = std::move(boxes);
    return *atMost_;
}

std::vector<const Node*> HudLayer::cloudPieces(bool atMost) const {
    // Only the HUD's own pieces: a tooltip, a pop-up, a guide arrow or the flying coins pass
    // over the floor and move no cloud. `atMost`: the player's own buttons once made, shown now
    // or not, but for a visit's.
    std::vector<const Node*> pieces = framePieces();
    std::erase(pieces, tutorialImage_.get());
    const bool visit = neighborButtons_ && neighborButtons_->getParent() == this;
    if (atMost && !visit) {
        for (const Node* own : {buttons_.get(), questButtons_.get()}) {
            if (own && std::find(pieces.begin(), pieces.end(), own) == pieces.end())
                pieces.push_back(own);
        }
    }
    return pieces;
}

bool HudLayer::keptAwayByTheTutorial(const Node& node) const {
    if (!TutorialManager::sharedTutorialManager().isTutorialRunning()) return false;
    const Node* const kept[] = {specialOfferBtn_.get(), inAppOfferBtn_.get(), mysteryBtn_.get(),
                                prizeModeBtn_.get(), questButtons_.get()};
    return std::find(std::begin(kept), std::end(kept), &node) != std::end(kept);
}

Rect HudLayer::markRoom(const AffineTransform& button, Size size, std::initializer_list<int> tags) {
    // The button at its largest pulse, and each mark in the room it pulses or bobs in.
    const Rect under = button.apply(Rect(Point(), size));
    Rect room = Rect(under.minX() - (kLargestPulse - 1) / 2 * under.size.width,
                     under.minY() - (kLargestPulse - 1) / 2 * under.size.height,
                     under.size.width * kLargestPulse, under.size.height * kLargestPulse);
    for (const int tag : tags) {
        const Rect mark = button.apply(HudMarks::largestMarkOn(tag));
        if (mark.size.width > 0 && mark.size.height > 0) room = around(room, mark);
    }
    return room;
}

void HudLayer::gatherObstacles(const Node& top, bool atMost, std::vector<Rect>& boxes) const {
    auto onScreen = [](const Node& node) {
        return node.nodeToWorldTransform().apply(Rect(Point(), node.getContentSize()));
    };
    // Every picture the HUD shows: its bars, buttons and their marks, the challenge's
    // stopwatch. A piece that pulses or bounces of itself (a quest's badge, a button asking to
    // be tapped) counts at its largest, so that the clouds stay still with it while the view
    // is: as large as a pulse grows it about its anchor. A mark on a button counts as the room
    // it pulses or bobs in. `atMost`: every piece whether it
    // shows now or not, but the buttons of placing goods.
    // The growth of a pulse about its piece's anchor, for it and all it holds.
    struct Growth {
        Point at;
        float x = 1, y = 1;
        Rect apply(const Rect& box) const {
            return Rect(at.x + (box.minX() - at.x) * x, at.y + (box.minY() - at.y) * y,
                        box.size.width * x, box.size.height * y);
        }
    };
    auto walk = [&](const Node& node, Growth grow, auto& self) -> void {
        // A label's size changes with what it says (a countdown ticking): the piece it lies on
        // stands for it.
        if (dynamic_cast<const BitmapFontLabel*>(&node)) return;
        if (atMost ? edit_.placesGoods(node) || keptAwayByTheTutorial(node)
                   : !node.isVisible() || node.getOpacity() == 0)
            return;
        // Every piece at the size a pulse grows it to, whether it pulses now or not: a badge
        // that starts or stops pulsing moves no cloud. One that changes its size of itself
        // counts as that size whatever it is now.
        const float sx = std::abs(node.getScaleX()), sy = std::abs(node.getScaleY());
        const bool moving = node.numberOfRunningActions() > 0 && sx > 0 && sy > 0;
        grow = {node.nodeToWorldTransform().apply(node.getAnchorPointInPoints()),
                moving ? std::max(1.0f, kLargestPulse / sx) : kLargestPulse,
                moving ? std::max(1.0f, kLargestPulse / sy) : kLargestPulse};
        if (dynamic_cast<const Sprite*>(&node) || dynamic_cast<const SpriteMenuItem*>(&node)) {
            Rect box = grow.apply(onScreen(node));
            const auto* button = dynamic_cast<const SpriteMenuItem*>(node.getParent());
            if (button && &node != button->getNormalImage().get() &&
                &node != button->getSelectedImage().get() &&
                &node != button->getDisabledImage().get()) {
                // A mark: the room it takes at its largest, with its button; anything else
                // on a button, where it is.
                box = around(box, markRoom(button->nodeToWorldTransform(), button->getContentSize(),
                                           {node.getTag()}));
            }
            if (box.size.width > 0 && box.size.height > 0) boxes.push_back(box);
        }
        for (const auto& child : node.getChildren()) self(*child, grow, self);
    };
    walk(top, Growth{}, walk);
}

}  // namespace boutique
