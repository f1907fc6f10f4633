/*
 * Drives a pet's cuddle cycle around nextCuddle_, the Unix time after which a cuddle pays. After a
 * save is read, or when edit mode ends, startWaiting polls every kPollInterval until that time
 * passes, then builds the cloud and stops polling. A paying cuddle removes the cloud and starts
 * the wait again. Separately, runAnimation plays the move animation once and reschedules itself
 * after a random delay. Edit mode stops both schedules and hides the cloud.
 */
#include "game/store/Pet.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/ScreenProfile.h"
#include "foundation/Clock.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Random.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemProfile.h"
#include "game/data/SaveRange.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/store/FloorNotices.h"
#include "game/store/Level.h"
#include "game/store/MachineCloud.h"

namespace boutique {

namespace {

constexpr const char* kPollKey = "update";
constexpr const char* kAnimationKey = "runAnimation";
constexpr int kCloudZOrder = 100;

float animationDelay() {
    // draw lies in [0, 1) because the divisor exceeds kRandomMax, so the delay lies in [7, 12)
    // seconds.
    double draw = double(Random::random()) / (double(Random::kRandomMax) + 1.0);
    return float(7.0 + 5.0 * draw);
}

}  // namespace

void Pet::initWithId(int id) {
    Item::initWithId(id);
    int period = 0;
    // A new pet waits a full period before its first cuddle. Without a record the period is 0 and
    // it can be cuddled at once.
    if (auto record = getItemObject()) period = record->extraXPPeriod();
    nextCuddle_ = Clock::now() + period;
}

void Pet::encodeWithCoder(KeyedArchiver& coder) const {
    // Stored as a date built from Unix seconds.
    coder.encodeValue(Value(Date::fromUnix(nextCuddle_)), "nextCuddle");
    Item::encodeWithCoder(coder);
}

void Pet::initWithCoder(KeyedUnarchiver& coder) {
    Item::initWithCoder(coder);
    if (!decodedWhole(coder)) return;
    // No date, or a moment no save stamp can name: the pet may be cuddled now.
    nextCuddle_ = SaveRange::date(coder, "nextCuddle").value_or(0);
    startWaiting();
    scheduleAnimation();
}

void Pet::startWaiting() {
    // The pet's own update(), not the frame hook it overloads.
    scheduleMember<Pet, void()>(kPollKey, &Pet::update, kPollInterval);
    // Checked at once as well, so a period that is already over shows the cloud without a 3 s
    // wait.
    update();
}

void Pet::scheduleAnimation() {
    scheduleOnceMember(kAnimationKey, &Pet::runAnimation, animationDelay());
}

void Pet::update() {
    // The check is strictly after: at exactly nextCuddle_ the pet still waits.
    if (Clock::now() <= nextCuddle_) return;
    // Guarded so that a second pass never stacks a second cloud.
    if (!cloudMenu_) buildCloud();
    unschedule(kPollKey);
}

void Pet::placedOnLevel(Level& level) {
    // A pet read from a save builds its cloud before it has a floor; no cuddles for a
    // neighbour's pet.
    if (cloudMenu_ && level.belongsToNeighbor()) cloudMenu_->setVisible(false);
}

void Pet::buildCloud() {
    if (!sprite()) return;
    auto button = Sprite::createWithFile(ScreenProfile::chooseResourceHdImage(
        "pop-up-cloud-cuddle.png", "pop-up-cloud-cuddle-hd.png"));
    if (!button) return;
    auto cloud = Node::create();
    button->setAnchorPoint(Point(0.5f, 0.5f));
    button->setPosition(Point());
    cloud->addChild(button);
    Size picture = sprite()->getContentSize();
    // One pet id places its cloud at fixed fractions of the picture; every other pet centres it on
    // the top edge.
    if (objectId() == 21001) {
        cloud->setPosition(0.58f * picture.width, 0.41f * picture.height);
    } else {
        cloud->setPosition(picture.width / 2, picture.height);
    }
    cloud->setAnchorPoint(Point());
    sprite()->addChild(cloud, kCloudZOrder);
    // A pet already standing on a neighbour's floor never shows the cloud.
    cloud->setVisible(!standsOnNeighborFloor());
    // The button pulses between 110% and 90% scale, one second each way, eased in and out.
    button->runAction(RepeatForever::create(
        Sequence::create({EaseInOut::create(ScaleTo::create(1.0f, 1.1f), 2),
                          EaseInOut::create(ScaleTo::create(1.0f, 0.9f), 2)})));
    cloudMenu_ = cloud;
    cloudButton_ = button;
    // At the zoom the floor sized the other clouds for.
    followZoom(GameServices::get().storeView().zoom());
}

void Pet::runAnimation() {
    // The once-only key is unscheduled before scheduleAnimation below reuses it.
    unschedule(kAnimationKey);
    const auto& p = profile();
    if (p && sprite() && p->hasAnimation("move")) {
        if (auto animation = p->getAnimationIndex("move", 0)) {
            sprite()->runAction(Animate::create(animation, true));
        }
    }
    // Rescheduled even when nothing played, so a pet without a move animation keeps trying.
    scheduleAnimation();
}

std::string Pet::cuddlePeriodText(int seconds) {
    struct Unit {
        int seconds;
        const char* one;
        const char* many;
    };
    static constexpr Unit kUnits[] = {
        {86400, "day", "days"}, {3600, "hour", "hours"}, {60, "minute", "minutes"}};
    for (const Unit& unit : kUnits) {
        // Uses the largest unit that divides the period exactly. 7200 gives "once every 2 hours",
        // 3600 gives "once per hour", 5400 gives "once every 90 minutes" and 90 gives "once every
        // 90 seconds".
        if (seconds < unit.seconds || seconds % unit.seconds != 0) continue;
        const int n = seconds / unit.seconds;
        if (n == 1) return std::string("once per ") + unit.one;
        return "once every " + std::to_string(n) + " " + unit.many;
    }
    // No unit fits below 60 s or for uneven counts. A period of 0 or a negative period reads as 0
    // seconds.
    return "once every " + std::to_string(std::max(seconds, 0)) + " seconds";
}

void Pet::cuddle() {
    double now = Clock::now();
    Point screen;
    if (Level* level = getLevel()) {
        // The notices appear over the pet's tile in screen space; without a floor they use the
        // origin.
        screen = level->convertToWorldSpace(
            level->geometry().transformTilePointToTileSpace(tilePosition()));
    }
    if (now > nextCuddle_) {
        int xp = 0, period = 0;
        if (auto record = getItemObject()) {
            xp = record->extraXP();
            period = record->extraXPPeriod();
        }
        if (auto state = GameState::get()) state->setPlayerXp(state->playerXp() + xp);
        // With no record the period is 0, so nextCuddle_ becomes now and any later tap pays again.
        nextCuddle_ = now + period;
        FloorNotices::post(FloorNotice::Kind::XpAnimation, 0, screen);
        SoundEngine::playLevelUp();
        // The poll restarts only when a cloud was removed, because polling already stopped once
        // the cloud was built.
        if (cloudMenu_) {
            cloudMenu_->removeFromParent(true);
            cloudMenu_.reset();
            cloudButton_.reset();
            startWaiting();
        }
    } else {
        const auto record = getItemObject();
        // The hint shows the period in words, for example "once per hour".
        FloorNotices::toolTip("Cuddling your pets for extra XP is available only " +
                                  cuddlePeriodText(record ? record->extraXPPeriod() : 0) + ".",
                              screen, true);
    }
    // The pet is deselected whether or not the cuddle paid.
    FloorNotices::post(FloorNotice::Kind::Deselect);
}

void Pet::editingModeEnter() {
    Item::editingModeEnter();
    unschedule(kPollKey);
    unschedule(kAnimationKey);
    if (cloudMenu_) cloudMenu_->setVisible(false);
}

void Pet::editingModeExit() {
    Item::editingModeExit();
    startWaiting();
    scheduleAnimation();
    if (cloudMenu_) cloudMenu_->setVisible(true);
}

bool Pet::pointInside(Point floorPoint) {
    if (Item::pointInside(floorPoint)) return true;
    // The cloud counts only while it exists and is shown.
    if (!cloudButton_ || !cloudMenu_ || !cloudMenu_->isVisible()) return false;
    Node* floorNode = getParent();
    // The cloud is hit-tested in world space. The floor point is converted through the pet's
    // parent, or used as it is when the pet has no parent.
    Point screen = floorNode ? floorNode->convertToWorldSpace(floorPoint) : floorPoint;
    return cloudButton_->isPointInRect(screen);
}

void Pet::followZoom(float zoom) {
    // Without a cloud there is nothing to scale; buildCloud applies the current zoom when it makes
    // one.
    if (cloudMenu_) cloudMenu_->setScale(MachineCloud::scaleAtZoom(zoom));
}

}  // namespace boutique
