// A running engine with one scene, stepped in frames of 1/60 s, for engine tests.
#pragma once

// libraries
#include <gtest/gtest.h>

// engine
#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"

namespace kiln::testing {

inline constexpr double kFrame = 1.0 / 60;

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        engine.view().setFrameSize({768, 1024});
        engine.view().setDesignResolution({768, 1024});
        scene = Scene::create();
        engine.stage().runScene(scene);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.frame(kFrame);
    }

    // A node of the given size added to the scene and positioned by its bottom-left corner.
    Node* addBox(Rect rect, int zOrder = 0, Node* parent = nullptr) {
        Node* node = Node::create();
        node->setContentSize(rect.size);
        node->setPosition(rect.origin);
        (parent ? parent : scene)->addChild(node, zOrder);
        return node;
    }

    Engine engine;
    Scene* scene = nullptr;
};

}  // namespace kiln::testing
