// Cost of drawing one offscreen frame of a busy game screen at 1080 x 1920.
#include <benchmark/benchmark.h>

// standard library
#include <cstdint>
#include <vector>

// engine
#include "engine/app/Engine.h"
#include "engine/render/sdl/Offscreen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// A picture made in memory: a rounded-looking square with a soft edge, so blending has work.
kiln::Texture* squarePicture(kiln::Engine& engine, const char* name, int size) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int edge = std::min(std::min(x, size - 1 - x), std::min(y, size - 1 - y));
            auto alpha = static_cast<std::uint8_t>(edge >= 4 ? 255 : 60 * edge);
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(40 + x), 160,
                                     static_cast<std::uint8_t>(200 - y), alpha});
        }
    auto* texture = new kiln::Texture(name, size, size, std::move(rgba));
    engine.textures().add(name, texture);
    texture->release();
    return texture;
}

// 300 sprites (a board of 100 cells, 3 pieces, a few dozen blocks in flight, some turned and
// faded) and 20 label-sized textured quads over a full-screen background.
void BM_OffscreenFrame300Sprites20Labels(benchmark::State& state) {
    kiln::Engine engine;
    engine.view().setFrameSize({1080, 1920});
    engine.view().setDesignResolution({1080, 1920});
    kiln::Scene* scene = kiln::Scene::create();
    engine.stage().runScene(scene);
    scene->addChild(kiln::ColorLayer::create({245, 245, 245, 255}, {1080, 1920}));
    kiln::Texture* cell = squarePicture(engine, "cell", 96);
    kiln::Texture* label = squarePicture(engine, "label", 256);
    for (int i = 0; i < 300; ++i) {
        kiln::Sprite* sprite = kiln::Sprite::createWithTexture(cell);
        sprite->setPosition(60.f + static_cast<float>(i % 10) * 100.f,
                            300.f + static_cast<float>(i / 10) * 50.f);
        if (i % 7 == 0) sprite->setRotation(static_cast<float>(i % 90));
        if (i % 5 == 0) sprite->setOpacity(160);
        if (i % 3 == 0) sprite->setColor({255, 220, 180});
        scene->addChild(sprite);
    }
    for (int i = 0; i < 20; ++i) {
        kiln::Sprite* text = kiln::Sprite::createWithTexture(label);
        text->setTextureRect({0, 0, 256, 64});
        text->setPosition(180.f + static_cast<float>(i % 4) * 240.f,
                          1750.f - static_cast<float>(i / 4) * 80.f);
        scene->addChild(text);
    }
    kiln::Offscreen picture(engine.view());
    engine.frame(1.0 / 60, &picture.canvas());  // uploads the pictures once
    for (auto _ : state) {
        engine.frame(1.0 / 60, &picture.canvas());
        benchmark::DoNotOptimize(picture.pixel(540, 960));  // waits for the frame to be drawn
    }
}
BENCHMARK(BM_OffscreenFrame300Sprites20Labels)->Unit(benchmark::kMillisecond);

}  // namespace
