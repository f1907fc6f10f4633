/*
 * Runs a sewing machine's life on the store floor: idle, producing, possibly broken and then
 * repairing, back to producing, then ready, and idle again once its batch is placed or discarded.
 * A one-second tick (updateProduction) compares the game clock with endTime_, brokenTime_ and
 * repairTime_ and moves the state forward. Every change of state goes through changeState, which
 * rebuilds the MachineCloud and the sprite's animation. The save stores the state and those times;
 * the cloud itself is never saved and is rebuilt when the machine is placed on a level.
 * Neighbours' help shortens endTime_ through the social service.
 */
#include "game/store/Machine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/ScreenProfile.h"
#include "foundation/Clock.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Random.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/ItemProfile.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/OrderedItem.h"
#include "game/data/SaveRange.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/store/FloorNotices.h"
#include "game/store/Level.h"
#include "game/store/MachineCloud.h"

namespace boutique {

namespace {

constexpr const char* kMachineTickKey = "updateProduction";
// Message type sent to the machine's owner when helping; kHelpRequestType is sent when asking a
// friend, and also marks a history item as answered.
constexpr int kHelpMessageType = 2;
constexpr int kHelpRequestType = 3;

double now() {
    return Clock::now();
}

// An absent time is written as an empty Value, so it reads back as absent instead of as a date.
Value dateValue(const std::optional<double>& date) {
    return date ? Value(Date::fromUnix(*date)) : Value();
}

}  // namespace

Machine::Machine() = default;

Machine::~Machine() = default;

void Machine::describeForStore(StoreFloor::PlacedObject& placed) const {
    Item::describeForStore(placed);
    placed.kind = StoreFloor::PlacedObject::Kind::Machine;
    placed.producing = currentState_ == kProducing;
    placed.endTime = endTime_;
}

void Machine::initWithId(int id) {
    Item::initWithId(id);
    brokenTime_.reset();
    repairTime_.reset();
    // changeState builds the idle cloud here, so the cloud exists before it is hidden below.
    changeState(kIdle);
    scheduleTick();
    // A new machine is placed in edit mode: the cloud waits until the edit ends.
    isInEditingMode_ = true;
    if (cloud_) cloud_->setVisible(false);
}

void Machine::scheduleTick() {
    scheduleMember(kMachineTickKey, &Machine::updateProduction, kTickSeconds);
}

// The machine's own keys are written before Item's; endTime is always a date, while the optional
// times are written as empty values when unset.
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
    // When decodedWhole is false, none of the machine's own fields are read and the values set
    // before this call remain.
    if (!decodedWhole(coder)) return;
    // A state the machine does not know is none to carry on from: it stands idle.
    const std::int64_t stored = coder.decodeInteger("currentState");
    // A stored 3 stays kBroken; a stored 7 or -1 becomes kIdle, and noteBroughtIntoRange records
    // the change.
    const int state = stored >= kIdle && stored <= kRepairing ? static_cast<int>(stored) : kIdle;
    coder.noteBroughtIntoRange("currentState", stored, state);
    // A save without endTime reads as 0, a time already past.
    endTime_ = SaveRange::date(coder, "endTime").value_or(0);
    brokenTime_ = SaveRange::date(coder, "brokenTime");
    repairTime_ = SaveRange::date(coder, "repairTime");
    lastAskForHelpTime_ = SaveRange::date(coder, "lastAskForHelpTime");
    order_ = coder.decodeObjectOfClass<OrderedItem>("order");
    // The cloud waits for the floor: a neighbour's machine shows another one. A machine read
    // back from the save is not being placed, as the creation above assumed, and its cloud is
    // that of its saved state: the idle cloud the creation built goes, and the floor builds
    // the right one, shown, when the machine is placed on it.
    currentState_ = state;
    isInEditingMode_ = false;
    if (cloud_) cloud_->removeFromParent();
    cloud_.reset();
    scheduleTick();
}

void Machine::placedOnLevel(Level& level) {
    // placedOnLevel builds the cloud only on the first placement; a later call finds cloud_
    // already set and returns.
    if (cloud_) return;  // placed before: moved on its floor
    auto record = machineItemObject();
    if (level.belongsToNeighbor() && GameServices::get().progression().isInTutorial() && record &&
        record->merchClass() == kMerchClassTops) {
        // The tutorial's neighbour always has a clothes machine at work to help.
        order_ = std::make_shared<OrderedItem>(kTutorialMerchId, SaveRange::stamp(now()));
        brokenTime_.reset();
        repairTime_.reset();
        lastAskForHelpTime_.reset();
        // productionSeconds reads order_, so the tutorial order must be set first.
        endTime_ = now() + productionSeconds();
        currentState_ = kProducing;
    }
    // Builds the cloud and animation for the state that was read or forced, now that the machine
    // stands on a level.
    changeState(currentState_);
}

// Example: written = 1000, productionSeconds() = 300 and endTime_ = 1500; endTime_ becomes 1300
// and one entry is recorded. A repairTime_ of 1010 becomes 1005. Without an order, produced equals
// written.
std::vector<StoreFloor::MachineEndBroughtIn> Machine::bringEndsWithin(double written) {
    std::vector<StoreFloor::MachineEndBroughtIn> changed;
    const auto within = [&](const char* field, double stored, double latest) {
        if (stored <= latest) return stored;
        changed.push_back(
            {field, objectId(), tile_position_X(), tile_position_Y(), stored, latest});
        return latest;
    };
    // A breakdown comes part-way through the production, so before its end.
    const double produced = written + productionSeconds();
    endTime_ = within("endTime", endTime_, produced);
    if (brokenTime_) brokenTime_ = within("brokenTime", *brokenTime_, produced);
    if (repairTime_) repairTime_ = within("repairTime", *repairTime_, written + kRepairSeconds);
    return changed;
}

int Machine::merchId() const {
    // Without an order, merchId is 0.
    return order_ ? order_->merchId() : 0;
}

// Example: a production time of 600 with timeReduceFactor 0.8 gives 480 s. The result is 0 when
// there is no order or when the record or the merchandise is not found.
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
    // A price of 2000 coins gives 100; a price of 0 coins and 3 gems counts as 3000 coins and
    // gives 150. The cast truncates.
    if (price == 0) price = record->priceGems() * 1000;
    return static_cast<int>(0.05 * price);
}

// --- Production -----------------------------------------------------------------------------

bool Machine::startProduction(const std::shared_ptr<OrderedItem>& order) {
    // Refused while producing, broken or repairing; the order is kept only when production starts.
    if (currentState_ != kIdle && currentState_ != kReady) return false;
    order_ = order;
    auto record = machineItemObject();
    // u lies in [0, 1), so the chance of a breakdown equals failureFactor.
    double u = static_cast<double>(Random::arc4random()) / 4294967296.0;
    if (record && u < record->failureFactor()) {
        // k lies from 10 to 90. With productionSeconds() = 400 and k = 25, the breakdown comes 100
        // s after the start.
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

// Skips straight to ready and drops any pending breakdown or repair.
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

// Drops producing or ready work. order_ is kept, so merchId still reports the last order.
void Machine::discard() {
    if (currentState_ != kProducing && currentState_ != kReady) return;
    brokenTime_.reset();
    repairTime_.reset();
    changeState(kIdle);
}

void Machine::startRepairing() {
    if (currentState_ != kBroken) return;
    // The repair's end is five seconds from now. A repair the player cannot pay for leaves the
    // machine broken, with the coins menu posted.
    repairTime_ = now() + kRepairSeconds;
    int price = repairPrice();
    auto state = GameState::get();
    if (!state || state->playerMoney() < price) {
        FloorNotices::post(FloorNotice::Kind::CoinsMenu);
        return;
    }
    // Coins are taken before the state changes, so the repairing cloud follows a paid repair.
    state->setPlayerMoney(state->playerMoney() - price);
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
    // A 300 s production gains 60 s, since 10 % is only 30; a 1200 s production gains 120 s.
    endTime_ -= std::max(kMinimumHelpSeconds, 0.1 * productionSeconds());
    return true;
}

std::string Machine::itemKey() const {
    // The item's primary key as decimal text identifies this machine in help messages and help
    // records.
    return std::to_string(itemPK());
}

// One help per user and machine key. Outside the tutorial it sends the help, records it and
// answers the friend's request. In the tutorial it only advances a step, even with no points left.
void Machine::helpFriend() {
    auto& services = GameServices::get();
    auto& social = services.social();
    if (!social.allowGifts() || currentState_ != kProducing) return;
    const std::string user = social.loadedUserUDID();
    if (social.helpSentContains(user, itemKey())) {
        FloorNotices::message("Help",
                              "You have already helped your friend with sewing on this machine.");
        return;
    }
    const bool tutorial = services.progression().isInTutorial();
    int points = social.socialPoints();
    if (points > 0) {
        if (!tutorial) {
            social.sendFashionMessageWithTypeToUser(itemKey(), kHelpMessageType, user);
            social.storeHelpSent(user, itemKey(), static_cast<std::int64_t>(now()));
            social.removeRequestForHelp(user);
            social.markHistoryItemAnsweredWithType(itemPK(), kHelpRequestType);
        } else {
            services.progression().tutorialNextStep();
        }
        if (cloud_) cloud_->setVisible(false);
        // One social point is spent, and the new count is posted to the floor.
        social.setSocialPoints(points - 1);
        FloorNotices::post(FloorNotice::Kind::SocialPoints, points - 1);
        SoundEngine::playGemSocialGift();
    } else if (tutorial) {
        if (cloud_) cloud_->setVisible(false);
        SoundEngine::playGemSocialGift();
        services.progression().tutorialNextStep();
    } else {
        FloorNotices::message("Social points", "You don't have enough social points.");
    }
}

bool Machine::canAskForHelp() const {
    // Example: asked at t = 0; canAskForHelp stays false until t exceeds 21600.
    return !lastAskForHelpTime_ || now() - *lastAskForHelpTime_ > kAskForHelpInterval;
}

void Machine::askForHelp(const std::string& friendId) {
    if (!canAskForHelp()) return;
    auto& services = GameServices::get();
    auto& social = services.social();
    // Old entries are cleared first, so a friend asked long enough ago can be asked again.
    social.cleanFriendsIAskedForHelpTime();
    if (social.askedFriendForHelp(friendId)) {
        FloorNotices::message("Ask for help", "You can ask friend for help once in 6 hours.");
        return;
    }
    // Saved and uploaded first, so that the friend sees the machine at work.
    social.sendSaveRcvGiftsMsgs();
    social.sendFashionMessageWithTypeToUser(itemKey(), kHelpRequestType, friendId);
    social.storeAskedFriendForHelp(friendId, now());
    lastAskForHelpTime_ = now();
    SoundEngine::playGemSocialGift();
}

void Machine::updateProduction(float dt) {
    // During the tutorial the clock moves no machine; production and repairs wait.
    if (GameServices::get().progression().isInTutorial()) return;
    const double t = now();
    if (currentState_ == kRepairing) {
        // The repair bar grows by dt / 5 of the way each tick: 20 % per one-second tick.
        setProgress(progress_ + dt / static_cast<float>(kRepairSeconds) * 100.0f);
        if (repairTime_ && t > *repairTime_) repairMachine();
        return;
    }
    if (currentState_ != kProducing) return;
    // The breakdown is checked before the end, so a break time that has passed stops the work even
    // when the end has also passed.
    if (brokenTime_ && t > *brokenTime_) {
        changeState(kBroken);
        return;
    }
    if (t > endTime_) productionComplete();
    double total = productionSeconds();
    // Example: total = 400 and 100 s left gives 75 %. After productionComplete the value lies past
    // 100 and is clamped.
    if (total > 0) setProgress(static_cast<float>((1.0 - (endTime_ - t) / total) * 100.0));
}

void Machine::placeInStore() {
    if (currentState_ != kReady) return;
    FloorNotices::aboutMachine(FloorNotice::Kind::PlaceMachineWork, *this);
}

void Machine::merchPlaced() {
    // Placing the batch frees a ready machine for a new order.
    if (currentState_ == kReady) changeState(kIdle);
}

void Machine::merchReady() {
    FloorNotices::aboutMachine(FloorNotice::Kind::MachineReady, *this);
}

void Machine::openMachineMenu() {
    FloorNotices::aboutMachine(FloorNotice::Kind::MachineMenu, *this);
}

// --- The cloud ------------------------------------------------------------------------------

const std::string& Machine::cloudButton() const {
    // A static empty string lets the reference outlive the call when there is no cloud.
    static const std::string none;
    return cloud_ ? cloud_->button() : none;
}

const std::string& Machine::cloudText() const {
    static const std::string none;
    return cloud_ ? cloud_->text() : none;
}

void Machine::setProgress(float percentage) {
    progress_ = std::clamp(percentage, 0.0f, 100.0f);
    if (cloud_) cloud_->showProgress(progress_);
}

// Each change of state, even to the same state, rebuilds the cloud and resets progress_.
void Machine::changeState(int state) {
    currentState_ = state;
    buildCloud(state);
}

void Machine::buildCloud(int state) {
    const auto& picture = sprite();
    // Only producing keeps the work animation running; every other state stops it.
    if (picture && (state == kIdle || state == kReady || state == kBroken || state == kRepairing)) {
        picture->stopAllActions();
    }
    if (picture && (state == kIdle || state == kReady)) {
        if (auto frame = frameOfList("standing", 0)) picture->setDisplayFrame(frame);
    }
    if (cloud_) cloud_->removeFromParent();
    cloud_.reset();
    progress_ = 0;
    // Ready and broken clear the sprite's children; the old cloud has already been removed above.
    if (picture && (state == kReady || state == kBroken)) picture->removeAllChildren();

    const bool neighbour = standsOnNeighborFloor();
    const bool helpAllowed =
        state == kProducing && neighbour && GameServices::get().social().allowGifts();
    auto cloud = MachineCloud::create(*this, state, neighbour, helpAllowed);
    // The cloud hangs on the sprite when there is one, so it moves with the picture; otherwise it
    // hangs on the machine.
    if (picture) {
        picture->addChild(cloud, kCloudZ);
    } else {
        addChild(cloud, kCloudZ);
    }
    cloud_ = cloud;
    // At the zoom the floor sized the other clouds for.
    cloud_->followZoom(GameServices::get().storeView().zoom());

    if (state == kProducing && picture) {
        const auto& art = profile();
        if (art && art->hasAnimation("work")) {
            if (auto work = art->getAnimationIndex("work", 0)) {
                picture->runAction(RepeatForever::create(Animate::create(work, true)));
            }
        }
    }
    // In edit mode the cloud is hidden. On a neighbour's floor only a producing machine's cloud
    // shows.
    bool hidden = isInEditingMode_ || (state != kProducing && neighbour);
    cloud->setVisible(!hidden);
    // The floor's arrow pointed at the old cloud, so it is aimed again at the new one.
    if (Level* level = getLevel(); level && level->arrow().pointsFor(*this))
        pointFloorArrowAtCloud();
}

void Machine::pointFloorArrowAtCloud() {
    Level* level = getLevel();
    if (!level) return;
    // Where the floor's layout puts the cloud for this frame, so that the arrow is aimed once
    // and its bounce runs on (the layout aims it again only when the cloud moves on).
    level->layOutCloudsNow();
    level->arrow().pointAtCloud(*this);
}

// The edit flag changes only when a cloud exists; without one, isInEditingMode_ keeps its value.
void Machine::editingModeEnter() {
    Item::editingModeEnter();
    if (!cloud_) return;
    cloud_->setVisible(false);
    isInEditingMode_ = true;
}

void Machine::editingModeExit() {
    Item::editingModeExit();
    if (!cloud_) return;
    cloud_->setVisible(true);
    isInEditingMode_ = false;
}

void Machine::followZoom(float zoom) {
    if (cloud_) cloud_->followZoom(zoom);
}

bool Machine::pointInside(Point floorPoint) {
    return Item::pointInside(floorPoint) || cloudHolds(floorPoint);
}

bool Machine::cloudHolds(Point floorPoint) const {
    // A hidden cloud, a hidden machine or a machine off a level never takes a touch.
    if (!cloud_ || !cloud_->isVisible() || !isVisible()) return false;
    Level* level = getLevel();
    if (!level) return false;
    // Where the cloud draws, wherever it stands: its bar too, and none of the see-through
    // rest of its rectangle, where the finger meets what is drawn under it.
    return cloud_->drawsAt(level->convertToWorldSpace(floorPoint));
}

// The arrow sprite is made once and reused. Its actions are stopped before the bounce starts
// again, so repeated calls never stack bounces; it moves between 230 and 210 points, scaled, every
// second.
void Machine::showArrow() {
    const float r = ScreenProfile::getReducingScaleFactor();
    if (!arrowSprite_) {
        arrowSprite_ = Sprite::createWithFile("arrow.png");
        if (!arrowSprite_) return;
        arrowSprite_->setScale(Level::loosePictureScale());
        arrowSprite_->setPosition(Point(0, 220 * r));
        addChild(arrowSprite_);
    }
    arrowSprite_->stopAllActions();
    arrowSprite_->setVisible(true);
    arrowSprite_->runAction(RepeatForever::create(Sequence::create(
        {MoveTo::create(0.5f, Point(0, 230 * r)), MoveTo::create(0.5f, Point(0, 210 * r))})));
}

void Machine::hideArrow() {
    // Hiding keeps the sprite, so the next showArrow reuses it.
    if (!arrowSprite_) return;
    arrowSprite_->stopAllActions();
    arrowSprite_->setVisible(false);
}

}  // namespace boutique
