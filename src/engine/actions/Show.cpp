/*
 * Sets the target visible whatever the progress; its reverse is a Hide.
 */
#include "engine/actions/Show.h"

#include "engine/Node.h"
#include "engine/actions/Hide.h"

namespace boutique {

std::shared_ptr<FiniteTimeAction> Show::reverse() const {
    return Hide::create();
}

void Show::update(float) {
    if (Node* target = getTarget()) target->setVisible(true);
}

}  // namespace boutique
