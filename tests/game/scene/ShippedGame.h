#pragma once

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "game/scene/GameScenes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace scene_tests {

// The real game on the shipped content, headless on a screen of `size`
// (with `insets` kept by the device), its first scene started and stepped
// `frames` frames. Loaded() is false, with a failure added, when the
// content does not load.
class ShippedGame {
public:
    explicit ShippedGame(glm::ivec2 size, engine::Platform::Insets insets = {}, int frames = 3)
        : m_Backend(Options(m_Data, size)) {
        auto content = game::GameScenes::Load(ContentFolder());
        EXPECT_TRUE(content) << content.Message();
        if (!content) return;
        m_Content = content.Value();
        m_Backend.GetPlatform().SetSafeAreaInsets(insets);
        game::GameScenes::Register(m_Backend.GetEngine(), m_Content);
        game::GameScenes::Start(m_Backend.GetEngine());
        m_Backend.RunFrames(frames);
    }

    bool Loaded() const { return m_Content != nullptr; }
    const game::GameScenes::Content& Content() const { return *m_Content; }
    engine::HeadlessBackend& Backend() { return m_Backend; }
    engine::Engine& Engine() { return m_Backend.GetEngine(); }

    static std::filesystem::path ContentFolder() {
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
    }

private:
    static engine::HeadlessBackend::Options Options(const testing_support::TempFolder& data, glm::ivec2 size) {
        engine::HeadlessBackend::Options options;
        options.DataFolder = data.Path();
        options.ScreenSize = size;
        return options;
    }

    testing_support::TempFolder m_Data;
    engine::HeadlessBackend m_Backend;
    std::shared_ptr<const game::GameScenes::Content> m_Content;
};

} // namespace scene_tests
