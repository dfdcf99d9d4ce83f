/*
 * Opens the desktop backend on a hidden window, loads the content folder, registers the scenes and
 * starts them, all in the constructor. A test checks Ready() first, then steps the game with
 * Frames() and looks at it through Engine() or Backend(), which both dereference the backend
 * unchecked.
 */
#pragma once

// The real game in a hidden window of the desktop client, for the tests
// that drive it frame by frame.

#include "engine/backend/sdl_gles/SdlBackend.h"
#include "game/scene/GameScenes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#ifndef PIECEWORK_CONTENT_DIR
#error "the test needs the content folder (PIECEWORK_CONTENT_DIR)"
#endif

namespace testing_support {

class GameWindow {
public:
    static constexpr double Step = 1.0 / 30.0;

    // A failed step records a test failure and returns early, so Ready() stays false; if only the
    // content failed, the backend still exists.
    GameWindow(const std::filesystem::path& data, glm::ivec2 size, int samples = -1) {
        engine::SdlBackend::Options options;
        options.WindowSize = size;
        options.Hidden = true;
        options.Samples = samples;
        options.DataFolder = data;
        options.Seed = 7;
        std::string error;
        m_Backend = engine::SdlBackend::Create(options, error);
        EXPECT_TRUE(m_Backend) << "no window: " << error;
        if (!m_Backend) return;
        auto content = game::GameScenes::Load(PIECEWORK_CONTENT_DIR);
        EXPECT_TRUE(content) << content.Message();
        if (!content) return;
        game::GameScenes::Register(m_Backend->GetEngine(), content.Value());
        game::GameScenes::Start(m_Backend->GetEngine());
        m_Started = true;
    }
    ~GameWindow() {
        if (m_Backend) m_Backend->Lifecycle().Quit();
    }

    bool Ready() const { return m_Started; }
    engine::SdlBackend& Backend() { return *m_Backend; }
    engine::Engine& Engine() { return m_Backend->GetEngine(); }

    void Frames(int count) {
        // ASSERT_TRUE returns from this helper alone: the calling test goes on after a failed
        // frame.
        for (int i = 0; i < count; ++i) ASSERT_TRUE(m_Backend->Frame(Step)) << "the game quit";
    }

private:
    std::unique_ptr<engine::SdlBackend> m_Backend;
    bool m_Started = false;
};

} // namespace testing_support
