/*
 * Keeps the stand's picture in step with its batch. Reading a save, taking a new batch and leaving
 * edit mode all end in changeState, which picks the frame list and looping animation from the
 * stock level. In edit mode the stand shows its empty picture.
 */
#include "game/store/PerfumeStand.h"

#include "game/store/Merchandise.h"

namespace boutique {

void PerfumeStand::initWithCoder(KeyedUnarchiver& coder) {
    Container::initWithCoder(coder);
    // A save read only in part leaves the picture as Container set it.
    if (!decodedWhole(coder)) return;
    changeState();
}

void PerfumeStand::setNewContainedItem(const std::shared_ptr<Merchandise>& batch) {
    setContainedItemValue(batch);
    // The batch holds its container only through a weak link, so it does not keep the stand alive.
    if (batch) batch->setCont(std::static_pointer_cast<Container>(shared_from_this()));
    changeState();
}

void PerfumeStand::showStock(const std::string& list, const std::string& animation) {
    if (!sprite()) return;
    if (auto frame = frameOfList(list, 0)) sprite()->setDisplayFrame(frame);
    // The old loop is stopped first so that the new animation does not run alongside it.
    sprite()->stopActionByTag(kPictureAnimationTag);
    runProfileAnimationForever(*sprite(), animation);
}

void PerfumeStand::changeState() {
    const auto& batch = containedItem();
    int available = batch ? batch->available() : 0;
    int threshold = batch ? batch->threshold() : 0;
    // With threshold 3, 7 or more pieces show full, 1 to 6 show half full, and 0 shows standing.
    // With no batch both values are 0 and the stand shows standing.
    if (available > 2 * threshold) {
        showStock("full", "fullAnim");
    } else if (available < 1) {
        showStock("standing", "standAnim");
    } else {
        showStock("halffull", "halffullAnim");
    }
}

void PerfumeStand::editingModeEnter() {
    Container::editingModeEnter();
    showStock("standing", "standAnim");
}

void PerfumeStand::editingModeExit() {
    Container::editingModeExit();
    changeState();
}

}  // namespace boutique
