// The real game's level frames as the client would draw them, built
// headless from the content: how many draw calls each world's level costs,
// so a prop, a screen or an effect that stops batching fails here rather
// than only showing as a slower frame on a phone.
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/DrawListBuilder.h"
#include "game/core/GameController.h"
#include "game/core/WorldsController.h"
#include "game/scene/GameScenes.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#ifndef PIECEWORK_CONTENT_DIR
#error "the test needs the content folder (PIECEWORK_CONTENT_DIR)"
#endif

namespace {

constexpr glm::vec2 Screen{540.0f, 960.0f};
// A level frame, all of it: sky, shadows, scenery, stage, structure, crew,
// effects and the play screen. Level 1 drew 119 before the stage and the
// scenery were batched.
constexpr int MostDrawCalls = 50;

// The topmost object above a renderer: which prop or character it belongs to.
std::string OwnerOf(const engine::MeshRenderer& renderer) {
    const engine::Transform* t = &renderer.GetTransform();
    while (t->Parent()) t = t->Parent();
    return t->GetGameObject().Name();
}

// What a frame's draws are spent on, for the failure message.
std::string Breakdown(const engine::Engine& engine, const engine::DrawList& list) {
    std::map<const engine::Mesh*, std::string> owners;
    for (const engine::MeshRenderer* r : engine.FindObjectsOfType<engine::MeshRenderer>())
        if (r->ShouldDraw()) owners[r->GetMesh().get()] = OwnerOf(*r);
    std::map<std::string, int> byName;
    for (const auto& batch : list.Opaque) ++byName[owners[batch.Source.get()] + ": " + batch.Source->Name()];
    std::ostringstream out;
    out << list.DrawCalls() << " draws: sky " << (list.HasCamera ? 1 : 0) << ", shadows "
        << list.ShadowCasters.size() << ", opaque " << list.Opaque.size() << ", transparent "
        << list.Transparent.size() << ", effects " << list.Effects.size() << ", interface " << list.Interface.size()
        << "\nopaque by mesh:";
    for (const auto& [name, count] : byName) out << "\n  " << name << " x" << count;
    return out.str();
}

class LevelDrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = game::GameScenes::Load(PIECEWORK_CONTENT_DIR);
        ASSERT_TRUE(loaded) << loaded.Message();
        content = loaded.Value();
        game::GameScenes::Register(engine(), content);
        game::GameScenes::Start(engine());
        for (engine::Camera* camera : engine().FindObjectsOfType<engine::Camera>(true)) camera->SetScreenSize(Screen);
    }

    static engine::HeadlessBackend::Options Options(const testing_support::TempFolder& folder) {
        engine::HeadlessBackend::Options options;
        options.Seed = 7;
        options.ScreenSize = {static_cast<int>(Screen.x), static_cast<int>(Screen.y)};
        options.DataFolder = folder.Path();
        return options;
    }

    engine::Engine& engine() { return backend.GetEngine(); }

    // Runs until the level plays and the camera has arrived, then a few
    // seconds more so workers carry pieces and effects play.
    const engine::DrawList& PlayingFrame() {
        backend.RunUntil([] { return game::GameController::Instance() &&
                                     game::GameController::Instance()->LevelInProgress(); },
                         30.0);
        backend.RunFor(6.0);
        builder.Build(engine(), Screen, list);
        return list;
    }

    testing_support::TempFolder folder;
    engine::HeadlessBackend backend{Options(folder)};
    std::shared_ptr<const game::GameScenes::Content> content;
    engine::DrawListBuilder builder;
    engine::DrawList list;
};

TEST_F(LevelDrawListTest, LevelOneFrameStaysWithinItsDrawCalls) {
    const engine::DrawList& frame = PlayingFrame();
    ASSERT_TRUE(frame.HasCamera);
    std::printf("level 1: %s\n", Breakdown(engine(), frame).c_str());
    EXPECT_LE(frame.DrawCalls(), MostDrawCalls) << Breakdown(engine(), frame);
}

TEST_F(LevelDrawListTest, ASteadyLevelFrameSearchesNoWholeScene) {
    PlayingFrame();
    // A frame finds the main camera, the main light, the canvases and what
    // to draw in lists kept as things are switched on and off.
    const uint64_t before = engine().SceneSearches();
    for (int frame = 0; frame < 120; ++frame) {
        backend.Step();
        builder.Build(engine(), Screen, list);
    }
    ASSERT_TRUE(list.HasCamera);
    ASSERT_GT(list.DrawCalls(), 0);
    EXPECT_EQ(engine().SceneSearches() - before, 0u) << "whole-scene searches in 120 frames of a level";
}

TEST_F(LevelDrawListTest, EveryWorldsLevelFrameStaysWithinItsDrawCalls) {
    PlayingFrame();
    auto* worlds = game::WorldsController::Instance();
    ASSERT_NE(worlds, nullptr);
    for (const game::WorldInfo& world : content->Structures.Worlds()) {
        SCOPED_TRACE(world.Name);
        if (world.Name != content->Structures.Worlds().front().Name) {
            ASSERT_TRUE(worlds->ChangeWorld(world.Name));
            backend.RunFor(3.0); // the splash, the unload and the load
        }
        const engine::DrawList& frame = PlayingFrame();
        ASSERT_NE(engine().Find("Scenery"), nullptr);
        EXPECT_LE(frame.DrawCalls(), MostDrawCalls) << Breakdown(engine(), frame);
    }
}

} // namespace
