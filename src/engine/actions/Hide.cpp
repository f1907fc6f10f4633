/*
 * Makes the target invisible when its turn comes; its reverse shows the target again.
 */
#include "engine/actions/Hide.h"

#include "engine/Node.h"
#include "engine/actions/Show.h"

namespace boutique {

std::shared_ptr<FiniteTimeAction> Hide::reverse() const {
    return Show::create();
}

void Hide::update(float) {
    if (Node* target = getTarget()) target->setVisible(false);
}

}  // namespace boutique
