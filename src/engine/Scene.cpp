/*
 * Takes its size from the Director's window size once, at construction.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace boutique {

Scene::Scene() {
    setIsRelativeAnchorPoint(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::get().getWinSize());
}

}  // namespace boutique
