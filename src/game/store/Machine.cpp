#include "game/store/Machine.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "foundation/Clock.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Random.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/GameStateHooks.h"
#include "game/data/ItemObject.h"
#include "game/data/ItemProfile.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/OrderedItem.h"
#include "game/store/FloorServices.h"
#include "game/store/Level.h"
#include "game/store/MachineServices.h"

namespace boutique {

namespace {

constexpr const char* kTickKey = "updateProduction";
constexpr int kHelpMessageType = 2;
constexpr int kHelpRequestType = 3;
constexpr int kMerchGameMode = 6;

double now() {
    return Clock::now();
}

std::optional<double> readDate(KeyedUnarchiver& coder, std::string_view key) {
    Value v = coder.decodeValue(key);
    if (v.isDate()) return v.asDate().toUnix();
    return std::nullopt;
}

Value dateValue(const std::optional<double>& date) {
    return date ? Value(Date::fromUnix(*date)) : Value();
}

std::string resourceImage(const char* name) {
    std::string normal(name);
    std::string hd = normal.substr(0, normal.size() - 4) + "-hd.png";
    return ScreenProfile::chooseResourceHdImage(normal, hd);
}

std::string font(const char* normal, const char* hd) {
    return ScreenProfile::chooseFontResourceHdImage(normal, hd);
}

bool visiting() {
    return FloorServices::view().isNeighbor();
}

}  // namespace

Machine::Machine() = default;

Machine::~Machine() = default;

void Machine::initWithId(int id) {
    Item::initWithId(id);
    brokenTime_.reset();
    repairTime_.reset();
    changeState(kIdle);
    scheduleTick();
    // A new machine is placed in edit mode: the cloud waits until the edit ends.
    isInEditingMode_ = true;
    if (cloudMenu_) cloudMenu_->setVisible(false);
}

void Machine::scheduleTick() {
    std::weak_ptr<Node> weak = shared_from_this();
    schedule(
        kTickKey,
        [weak](float dt) {
            if (auto node = weak.lock()) static_cast<Machine&>(*node).updateProduction(dt);
        },
        kTickSeconds);
}

void Machine::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt32(currentState_, "currentState");
    coder.encodeValue(Value(Date::fromUnix(endTime_)), "endTime");
    coder.encodeValue(dateValue(brokenTime_), "brokenTime");
    coder.encodeValue(dateValue(repairTime_), "repairTime");
    coder.encodeValue(dateValue(lastAskForHelpTime_), "lastAskForHelpTime");
    coder.encodeObject(order_, "order");
    Item::encodeWithCoder(coder);
}

void Machine::initWithCoder(KeyedUnarchiver& coder) {
    Item::initWithCoder(coder);
    if (coder.failed()) return;
    auto record = machineItemObject();
    if (visiting() && GameStateHooks::get().isInTutorial() && record && record->merchClass() == 0) {
        // The tutorial's neighbour always has a clothes machine at work to help.
        order_ = std::make_shared<OrderedItem>(kTutorialMerchId, static_cast<std::int32_t>(now()));
        brokenTime_.reset();
        repairTime_.reset();
        endTime_ = now() + productionSeconds();
        changeState(kProducing);
        scheduleTick();
        return;
    }
    int state = static_cast<int>(coder.decodeInteger("currentState"));
    if (state < kIdle || state > kRepairing) {
        std::fprintf(stderr, "Machine %d: unknown state %d in the save, kept idle\n", objectId(),
                     state);
        state = kIdle;
    }
    endTime_ = readDate(coder, "endTime").value_or(0);
    brokenTime_ = readDate(coder, "brokenTime");
    repairTime_ = readDate(coder, "repairTime");
    lastAskForHelpTime_ = readDate(coder, "lastAskForHelpTime");
    order_ = coder.decodeObjectOfClass<OrderedItem>("order");
    changeState(state);
    scheduleTick();
}

int Machine::merchId() const {
    return order_ ? order_->merchId() : 0;
}

double Machine::productionSeconds() const {
    auto record = machineItemObject();
    auto merch = order_ ? GameProfile::get().getMerchandiseWithId(order_->merchId()) : nullptr;
    if (!record || !merch) return 0;
    return static_cast<double>(merch->productionTime()) * record->timeReduceFactor();
}

int Machine::repairPrice() const {
    auto record = machineItemObject();
    if (!record) return 0;
    int price = record->priceCoins();
    if (price == 0) price = record->priceGems() * 1000;
    return static_cast<int>(0.05 * price);
}

// --- Production -----------------------------------------------------------------------------

bool Machine::startProduction(const std::shared_ptr<OrderedItem>& order) {
    if (currentState_ != kIdle && currentState_ != kReady) return false;
    order_ = order;
    auto record = machineItemObject();
    double u = static_cast<double>(Random::arc4random()) / 4294967296.0;
    if (record && u < record->failureFactor()) {
        int k = static_cast<int>(Random::arc4random() % 81) + 10;
        brokenTime_ = now() + (k / 100.0) * productionSeconds();
    } else {
        // A break time left over from an earlier production must not break this one.
        brokenTime_.reset();
    }
    endTime_ = now() + productionSeconds();
    changeState(kProducing);
    return true;
}

void Machine::instantProduction() {
    if (currentState_ != kProducing) return;
    brokenTime_.reset();
    repairTime_.reset();
    changeState(kReady);
}

void Machine::productionComplete() {
    if (currentState_ != kProducing) return;
    // Helps can bring the end before a drawn breakdown; that breakdown never happens.
    brokenTime_.reset();
    changeState(kReady);
}

void Machine::discard() {
    if (currentState_ != kProducing && currentState_ != kReady) return;
    brokenTime_.reset();
    repairTime_.reset();
    changeState(kIdle);
}

void Machine::startRepairing() {
    if (currentState_ != kBroken) return;
    repairTime_ = now() + kRepairSeconds;
    int price = repairPrice();
    auto state = GameState::get();
    if (!state || state->playerMoney() < price) {
        MachineServices::get().addCoinsMenu();
        return;
    }
    state->setPlayerMoney(state->playerMoney() - price);
    FloorServices::view().updateLabels();
    changeState(kRepairing);
}

void Machine::repairMachine() {
    if (currentState_ != kRepairing) return;
    // The work resumes where it stopped: the time since the breakdown is added to the end.
    if (brokenTime_) endTime_ += now() - *brokenTime_;
    brokenTime_.reset();
    repairTime_.reset();
    changeState(kProducing);
}

bool Machine::applySocialPoint() {
    if (currentState_ != kProducing) return false;
    endTime_ -= std::max(kMinimumHelpSeconds, 0.1 * productionSeconds());
    return true;
}

std::string Machine::itemKey() const {
    return std::to_string(itemPK());
}

void Machine::helpFriend() {
    auto& services = MachineServices::get();
    if (!services.allowGifts() || currentState_ != kProducing) return;
    const std::string user = services.loadedUserUDID();
    if (services.helpSentContains(user, itemKey())) {
        services.showMessage("Help",
                             "You have already helped your friend with sewing on this machine.");
        return;
    }
    const bool tutorial = GameStateHooks::get().isInTutorial();
    int points = services.socialPoints();
    if (points > 0) {
        if (!tutorial) {
            services.sendFashionMessageWithTypeToUser(itemKey(), kHelpMessageType, user);
            services.storeHelpSent(user, itemKey(), static_cast<std::int64_t>(now()));
            services.removeRequestForHelp(user);
            services.markHistoryItemAnsweredWithType(itemPK(), kHelpRequestType);
        } else {
            services.tutorialNextStep();
        }
        if (cloudMenu_) cloudMenu_->setVisible(false);
        services.setSocialPoints(points - 1);
        services.setSocialPointsLabel(points - 1);
        services.playGemSocialGift();
    } else if (tutorial) {
        if (cloudMenu_) cloudMenu_->setVisible(false);
        services.playGemSocialGift();
        services.tutorialNextStep();
    } else {
        services.showMessage("Social points", "You don't have enough social points.");
    }
}

bool Machine::canAskForHelp() const {
    return !lastAskForHelpTime_ || now() - *lastAskForHelpTime_ > kAskForHelpInterval;
}

void Machine::askForHelp(const std::string& friendId) {
    if (!canAskForHelp()) return;
    auto& services = MachineServices::get();
    services.cleanFriendsIAskedForHelpTime();
    if (services.askedFriendForHelp(friendId)) {
        services.showMessage("Ask for help", "You can ask friend for help once in 6 hours.");
        return;
    }
    // Saved and uploaded first, so that the friend sees the machine at work.
    services.sendSaveRcvGiftsMsgs();
    services.sendFashionMessageWithTypeToUser(itemKey(), kHelpRequestType, friendId);
    services.storeAskedFriendForHelp(friendId, now());
    lastAskForHelpTime_ = now();
    services.playGemSocialGift();
}

void Machine::updateProduction(float dt) {
    if (GameStateHooks::get().isInTutorial()) return;
    const double t = now();
    if (currentState_ == kRepairing) {
        setProgress(progress_ + dt / static_cast<float>(kRepairSeconds) * 100.0f);
        if (repairTime_ && t > *repairTime_) repairMachine();
        return;
    }
    if (currentState_ != kProducing) return;
    if (brokenTime_ && t > *brokenTime_) {
        changeState(kBroken);
        return;
    }
    if (t > endTime_) productionComplete();
    double total = productionSeconds();
    if (total > 0) setProgress(static_cast<float>((1.0 - (endTime_ - t) / total) * 100.0));
}

void Machine::placeInStore() {
    if (currentState_ != kReady) return;
    auto& services = MachineServices::get();
    services.setPlaceMerchWithMachine(merchId(), *this);
    if (!services.isFloorMenuOpened()) services.openCloseFloorMenu();
}

void Machine::merchPlaced() {
    if (currentState_ == kReady) changeState(kIdle);
}

void Machine::merchReady() {
    auto& services = MachineServices::get();
    if (services.gameMode() != kMerchGameMode) services.showMerchStatusMenu(*this);
}

void Machine::openMachineMenu() {
    MachineServices::get().showMachineMenu(*this);
}

// --- The cloud ------------------------------------------------------------------------------

void Machine::setProgress(float percentage) {
    progress_ = std::clamp(percentage, 0.0f, 100.0f);
    if (timer_) timer_->setPercentage(progress_);
}

void Machine::pulse(Node& node) {
    auto grow = EaseInOut::create(ScaleTo::create(1.0f, 1.1f), 2.0f);
    auto shrink = EaseInOut::create(ScaleTo::create(1.0f, 0.9f), 2.0f);
    node.runAction(RepeatForever::create(Sequence::create({grow, shrink})));
}

void Machine::changeState(int state) {
    currentState_ = state;
    buildCloud(state);
}

void Machine::buildCloud(int state) {
    const auto& picture = sprite();
    if (picture && (state == kIdle || state == kReady || state == kBroken || state == kRepairing)) {
        picture->stopAllActions();
    }
    if (picture && (state == kIdle || state == kReady)) {
        if (auto frame = frameOfList("standing", 0)) picture->setDisplayFrame(frame);
    }
    if (cloudMenu_) cloudMenu_->removeFromParent();
    cloudMenu_.reset();
    timer_.reset();
    cloudButton_.clear();
    cloudText_.clear();
    progress_ = 0;

    const float f = ScreenProfile::getFontScaleFactor();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    auto cloud = Node::create();
    cloud->setAnchorPoint(Point());
    if (picture) {
        cloud->setPosition(
            Point(picture->getContentSize().width / 2, picture->getContentSize().height));
    }
    std::weak_ptr<Node> weak = shared_from_this();
    auto target = [weak](void (Machine::*call)()) {
        return [weak, call](MenuItem*) {
            if (auto node = weak.lock()) (static_cast<Machine&>(*node).*call)();
        };
    };
    auto addButton = [&](const char* image, void (Machine::*call)()) {
        cloudButton_ = image;
        auto button =
            ImageMenuItem::itemFromNormalImage(resourceImage(image), {}, {}, target(call));
        if (!button) return std::shared_ptr<Node>();
        button->setAnchorPoint(Point(0.5f, 0.5f));
        button->setPosition(Point());
        auto menu = Menu::menuWithItems({std::static_pointer_cast<MenuItem>(button)});
        menu->setPosition(Point());
        cloud->addChild(menu);
        return std::static_pointer_cast<Node>(button);
    };
    auto addLabel = [&](const std::string& text, const std::string& fnt, Point at, float width,
                        int alignment) {
        MultilineBitmapFontLabel::addToNode(*cloud, text, fnt, Point(at.x * f, at.y * f), width * e,
                                            alignment, 10);
    };
    auto addBar = [&](Point at, int z) {
        if (auto background =
                Sprite::createWithFile(resourceImage("repair_progress_background.png"))) {
            background->setPosition(Point(at.x * f, at.y * f));
            cloud->addChild(background);
        }
        timer_ = ProgressTimer::progressWithFile(resourceImage("repair_progress.png"));
        if (timer_) {
            timer_->setType(ProgressTimer::Type::HorizontalBarLR);
            timer_->setPercentage(0);
            timer_->setPosition(Point(at.x * f, at.y * f));
            cloud->addChild(timer_, z);
        }
    };

    std::shared_ptr<Node> pulsing;
    const bool neighbour = visiting();
    switch (state) {
        case kIdle: {
            auto record = machineItemObject();
            int merchClass = record ? record->merchClass() : 0;
            const char* image = merchClass == 2   ? "pop-up-cloud-shoes.png"
                                : merchClass == 3 ? "pop-up-cloud-accesorries.png"
                                : merchClass == 4 ? "pop-up-cloud-perfumes.png"
                                                  : "pop-up-cloud-clothes.png";
            pulsing = addButton(image, &Machine::openMachineMenu);
            break;
        }
        case kProducing:
            if (neighbour) {
                if (MachineServices::get().allowGifts()) {
                    pulsing = addButton("pop-up-cloud-help.png", &Machine::helpFriend);
                }
            } else {
                addBar(Point(), 0);
            }
            break;
        case kReady:
            if (picture) picture->removeAllChildren();
            pulsing = addButton("pop-up-cloud-finished.png", &Machine::merchReady);
            cloudText_ = "READY";
            addLabel("READY",
                     font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"),
                     Point(50, 42), 120, MultilineBitmapFontLabel::kCenter);
            break;
        case kBroken: {
            if (picture) picture->removeAllChildren();
            pulsing = addButton("pop-up-cloud.png", &Machine::startRepairing);
            cloudText_ = "FIX";
            if (auto sign = Sprite::createWithFile(resourceImage("fix_button.png"))) {
                sign->setPosition(Point(50 * f, 50 * f));
                cloud->addChild(sign);
            }
            addLabel("FIX", font("Myriad_Pro_White_Bold_12.fnt", "Myriad_Pro_White_Bold_24.fnt"),
                     Point(20, 10), 120, MultilineBitmapFontLabel::kCenter);
            if (auto coin = Sprite::createWithFile(resourceImage("coin_progress.png"))) {
                coin->setPosition(Point(26 * f, 26 * f));
                cloud->addChild(coin);
            }
            addLabel(std::to_string(repairPrice()),
                     font("Cooper_Std_Grey_Regular_13.fnt", "Cooper_Std_Grey_Regular_26.fnt"),
                     Point(36, 26), 30, MultilineBitmapFontLabel::kLeft);
            break;
        }
        case kRepairing:
            addButton("pop-up-cloud.png", &Machine::startRepairing);
            cloudText_ = "FIXING";
            addLabel("FIXING", font("Myriad_Pro_White_Bold_12.fnt", "Myriad_Pro_White_Bold_24.fnt"),
                     Point(50, 50), 120, MultilineBitmapFontLabel::kCenter);
            addBar(Point(50, 30), kCloudZ);
            break;
        default:
            break;
    }
    if (pulsing && (state != kProducing || neighbour)) pulse(*pulsing);

    if (picture) {
        picture->addChild(cloud, kCloudZ);
    } else {
        addChild(cloud, kCloudZ);
    }
    cloudMenu_ = cloud;

    if (state == kProducing && picture) {
        const auto& art = profile();
        if (art && art->hasAnimation("work")) {
            if (auto work = art->getAnimationIndex("work", 0)) {
                picture->runAction(RepeatForever::create(Animate::create(work, true)));
            }
        }
    }
    bool hidden = isInEditingMode_ || (state != kProducing && neighbour);
    cloud->setVisible(!hidden);
}

void Machine::editingModeEnter() {
    Item::editingModeEnter();
    if (!cloudMenu_) return;
    cloudMenu_->setVisible(false);
    isInEditingMode_ = true;
}

void Machine::editingModeExit() {
    Item::editingModeExit();
    if (!cloudMenu_) return;
    cloudMenu_->setVisible(true);
    isInEditingMode_ = false;
}

void Machine::draw(DrawContext& context) {
    Item::draw(context);
    if (!cloudMenu_) return;
    float zoom = MachineServices::get().zoom();
    float scale = zoom > 0 ? 1.0f / zoom : 1.0f;
    cloudMenu_->setScale(std::min(scale, ScreenProfile::isHD() ? 0.6f : 1.2f));
}

bool Machine::pointInside(Point floorPoint) {
    if (Item::pointInside(floorPoint)) return true;
    if (!cloudMenu_ || !cloudMenu_->isVisible()) return false;
    Level* level = getLevel();
    if (!level) return false;
    Point screen = level->convertToWorldSpace(floorPoint);
    return cloudMenu_->itemForTouchPoint(screen) != nullptr;
}

void Machine::showArrow() {
    const float r = ScreenProfile::getReducingScaleFactor();
    if (!arrowSprite_) {
        arrowSprite_ = Sprite::createWithFile("arrow.png");
        if (!arrowSprite_) return;
        arrowSprite_->setPosition(Point(0, 220 * r));
        addChild(arrowSprite_);
    }
    arrowSprite_->stopAllActions();
    arrowSprite_->setVisible(true);
    arrowSprite_->runAction(RepeatForever::create(Sequence::create(
        {MoveTo::create(0.5f, Point(0, 230 * r)), MoveTo::create(0.5f, Point(0, 210 * r))})));
}

void Machine::hideArrow() {
    if (!arrowSprite_) return;
    arrowSprite_->stopAllActions();
    arrowSprite_->setVisible(false);
}

}  // namespace boutique
