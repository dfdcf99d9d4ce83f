/*
 * Starts the shell scene on a headless backend for tests and gives them short ways to reach its
 * services, screens and pointer. SetUp calls Start, which builds the backend, runs the optional
 * hook, registers and loads the scene, then steps one frame. The content is shared by the whole
 * run, while the data folder belongs to one test and survives Restart.
 */
#pragma once

#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/audio/HeadlessHaptics.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AudioSystem.h"
#include "game/services/MappingController.h"
#include "game/services/Vibrator.h"
#include "game/ui/ExitScreen.h"
#include "game/ui/Settings.h"
#include "game/ui/ShellAssembly.h"
#include "support/FixedFrames.h"
#include "support/Pointer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace shell_tests {

inline const std::filesystem::path& ContentFolder() {
    static const std::filesystem::path folder =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
    return folder;
}

// The shell's real content (sounds and font), read once for the whole run.
inline const game::ShellAssembly::Content& ShellContent() {
    // A failed load is reported once, in the test that first asks. The empty Content then stays
    // for the rest of the run.
    static const game::ShellAssembly::Content content = [] {
        auto loaded = game::ShellAssembly::Load(ContentFolder());
        if (!loaded) ADD_FAILURE() << loaded.Message();
        return loaded ? loaded.Value() : game::ShellAssembly::Content{};
    }();
    return content;
}

// A first scene with the shell's services and screens, on a 1080 x 1920
// screen at ten frames a second, on one player's data folder.
class ShellTest : public ::testing::Test {
protected:
    // Must stay above m_Backend: members are destroyed in reverse order, so the backend goes
    // before its folder.
    testing_support::TempFolder m_Data;
    std::unique_ptr<engine::HeadlessBackend> m_Backend;
    // Runs before the scene wakes, on the fresh platform (stored switches).
    std::function<void(engine::Platform&)> before;
    // Read while the scene is being built, so a change made after SetUp shows only after Restart.
    bool withScreens = true;

    void SetUp() override { Start(); }

    void Start() {
        m_Backend = std::make_unique<engine::HeadlessBackend>(testing_support::FixedFrames(0.1, m_Data));
        if (before) before(m_Backend->GetPlatform());
        Engine().Scenes().Register("Main", [this](engine::Engine& e) {
            game::ShellAssembly::AddServices(e, ShellContent());
            if (withScreens) game::ShellAssembly::AddScreens(e, ShellContent());
        });
        Engine().Scenes().LoadFirst("Main");
        m_Backend->Step(); // the screens start
    }

    // The old backend is destroyed before Start makes the new one; assigning alone would build the
    // second while the first still lived. m_Data is kept, so the new run sees the same folder.
    void Restart() {
        m_Backend.reset();
        Start();
    }

    engine::Engine& Engine() { return m_Backend->GetEngine(); }
    engine::HeadlessBackend& Backend() { return *m_Backend; }
    engine::Input& Input() { return Engine().GetInput(); }
    // The cast to a reference throws std::bad_cast if the platform holds another kind of device.
    engine::HeadlessAudioDevice& Device() { return dynamic_cast<engine::HeadlessAudioDevice&>(m_Backend->GetPlatform().Audio()); }
    engine::HeadlessHaptics& Haptics() { return dynamic_cast<engine::HeadlessHaptics&>(m_Backend->GetPlatform().GetHaptics()); }

    static game::AudioSystem& Audio() { return *game::AudioSystem::Instance(); }
    static game::Vibrator& Vibration() { return *game::Vibrator::Instance(); }
    static game::MappingController& Mapping() { return *game::MappingController::Instance(); }
    // Needs a scene built with withScreens set, as does Exit.
    game::Settings& SettingsPanel() { return *Engine().FindObjectOfType<game::Settings>(); }
    game::ExitScreen& Exit() { return *Engine().FindObjectOfType<game::ExitScreen>(); }

    engine::GameObject& Named(const std::string& name) {
        engine::GameObject* object = Engine().Find(name);
        if (!object) ADD_FAILURE() << "no active object named " << name;
        return *object;
    }
    glm::vec2 Centre(const std::string& name) { return testing_support::Pointer::Centre(Named(name)); }
    void Down(glm::vec2 at) { testing_support::Pointer(*m_Backend).Down(at); }
    void Up(glm::vec2 at) { testing_support::Pointer(*m_Backend).Up(at); }
    void Tap(const std::string& name) { testing_support::Pointer(*m_Backend).Tap(Named(name)); }
    // Steps a frame after the press, so callers can check its result at once.
    void PressBack() {
        Input().PressBack();
        m_Backend->Step();
    }
    int Clicks() { return Device().PlayCount("click"); }
};

} // namespace shell_tests
