/*
 * Both ways of making a mirror, fresh or read from a save, end by tagging it with kTag.
 */
#include "game/store/Mirror.h"

namespace boutique {

void Mirror::initWithId(int id) {
    Trier::initWithId(id);
    setTag(kTag);
}

void Mirror::initWithCoder(KeyedUnarchiver& coder) {
    Trier::initWithCoder(coder);
    setTag(kTag);
}

}  // namespace boutique
