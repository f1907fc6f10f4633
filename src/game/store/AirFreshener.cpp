/*
 * Runs the freshener's puff. initWithId schedules displayAnim under one key. displayAnim plays the
 * profile's "work" animation and puts a particle effect on the picture, but only while the store
 * layer has loaded and is not being edited. Entering edit mode unschedules that key and takes the
 * puff away, and leaving it schedules the puff again with a new interval.
 */
#include "game/store/AirFreshener.h"

#include "engine/Animate.h"
#include "engine/ParticleSystem.h"
#include "foundation/Random.h"
#include "game/data/ItemProfile.h"
#include "game/kit/services/GameServices.h"

namespace boutique {

namespace {
constexpr const char* kDisplayAnimKey = "displayAnim";
}

void AirFreshener::initWithId(int id) {
    Item::initWithId(id);
    // Random::random() % 5 gives 0 to 4, so the first interval is 18 to 22 s; a draw of 7 gives 7
    // % 5 + 18 = 20 s.
    scheduleDisplayAnim(float(Random::random() % 5 + 18));
}

void AirFreshener::scheduleDisplayAnim(float interval) {
    // The same key is the one editingModeEnter unschedules.
    scheduleMember(kDisplayAnimKey, &AirFreshener::displayAnim, interval);
}

void AirFreshener::displayAnim() {
    StoreViewService& view = GameServices::get().storeView();
    if (!view.getDidFinishGameLayerLoad() || view.isEditing()) return;
    const auto& p = profile();
    if (!p || !p->hasAnimation("work") || !sprite()) return;
    sprite()->runAction(Animate::create(p->getAnimation("work")));
    // The puff replaces the one before it.
    sprite()->removeChildByTag(kEffectTag, true);
    // The file is named by the object id, so id 30012 reads "particle30012.plist". When the file
    // is missing, the old puff is already gone and none replaces it.
    auto puff =
        ParticleSystem::particleWithFile("particle" + std::to_string(objectId()) + ".plist");
    if (!puff) return;
    puff->setPositionType(ParticleSystem::PositionType::Relative);
    Point offset = p->particleOffset();
    Size picture = sprite()->getContentSize();
    // Centred over the picture and set at its top, then moved by the profile's offset: a width of
    // 80, a height of 120 and an offset of (4, -10) give (44, 110).
    puff->setPosition(picture.width / 2 + offset.x, picture.height + offset.y);
    sprite()->addChild(puff, 0, kEffectTag);
}

void AirFreshener::editingModeEnter() {
    Item::editingModeEnter();
    unschedule(kDisplayAnimKey);
    if (sprite()) sprite()->removeChildByTag(kEffectTag, true);
}

void AirFreshener::editingModeExit() {
    Item::editingModeExit();
    // 20 to 22 s.
    scheduleDisplayAnim(float(Random::random() % 3 + 20));
}

}  // namespace boutique
