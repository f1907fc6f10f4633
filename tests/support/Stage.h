#pragma once
// A scene on the director's stage, the way a test puts one there: the scene is run and one
// frame is stepped, so that it is the running scene and it and its nodes have entered (their
// timers and actions run as the director steps from then on).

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

}  // namespace boutique::test
