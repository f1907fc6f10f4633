#pragma once
// A scene on the director's stage, the way a test puts one there: the scene is run and one
// frame is stepped, so that it is the running scene and it and its nodes have entered (their
// timers and actions run as the director steps from then on).

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/Director.h"
#include "engine/Scene.h"

namespace boutique::test {

// `scene` running after one frame of `dt` seconds.
template <class SceneKind>
std::shared_ptr<SceneKind> stage(std::shared_ptr<SceneKind> scene, float dt = 0) {
    Director::get().runWithScene(scene);
    Director::get().step(dt);
    return scene;
}

// `node` on a fresh running scene, after one frame of `dt` seconds.
template <class NodeKind>
std::shared_ptr<NodeKind> onStage(std::shared_ptr<NodeKind> node, float dt = 0) {
    auto scene = Scene::create();
    scene->addChild(node);
    stage(std::move(scene), dt);
    return node;
}

// Where `node` is drawn on the stage, in scene points (origin bottom left).
inline Rect drawnRect(const Node& node) {
    const Size size = node.getContentSize();
    const Point a = node.convertToWorldSpace(Point(0, 0));
    const Point b = node.convertToWorldSpace(Point(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

}  // namespace boutique::test
