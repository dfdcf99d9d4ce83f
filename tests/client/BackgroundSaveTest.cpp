// Going to the background, as a phone's SDL raises it: the save is on disk
// when the event has been raised, before anyone reads the queue, and it
// holds the game as it was at that moment.
#include "engine/backend/sdl_gles/SdlBackend.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/SaveSystem.h"

#include "GameWindow.h"
#include "ScreenshotHarness.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

SDL_Event AppEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// The document the save file on disk holds now, or empty with the reason.
std::string SavedDocument() {
    std::string problem;
    const std::optional<std::string> json =
        game::SaveSystem::DecodeFile(game::SaveSystem::Instance()->SaveFilePath(), problem);
    return json ? *json : "(" + problem + ")";
}

TEST(BackgroundSaveTest, TheSaveIsOnDiskWhenTheBackgroundEventIsRaised) {
    testing_support::TempFolder folder;
    const screenshot_harness::Display display = screenshot_harness::DrawHereOrInChild(folder.Path());
    if (display.Where == screenshot_harness::Display::Kind::Missing) GTEST_SKIP() << display.Why;
    if (display.Where == screenshot_harness::Display::Kind::RanInChild) return;

    testing_support::GameWindow game(folder.Path() / "data", {180, 320}, 0);
    ASSERT_TRUE(game.Ready());
    game.Frames(3);
    const std::filesystem::path save = game::SaveSystem::Instance()->SaveFilePath();

    struct Case {
        Uint32 Event;
        bool FocusLostFirst; // paused (and saved) already, then played on
        const char* What;
    };
    const Case cases[] = {
        {SDL_APP_WILLENTERBACKGROUND, false, "going to the background"},
        {SDL_APP_DIDENTERBACKGROUND, false, "in the background"},
        {SDL_APP_WILLENTERBACKGROUND, true, "going to the background after focus went"},
        {SDL_APP_TERMINATING, false, "ended by the device"},
    };
    uint64_t coins = 918273645;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.FocusLostFirst) {
            SDL_Event lost = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            ASSERT_EQ(SDL_PushEvent(&lost), 1);
            game.Frames(1);
            ASSERT_TRUE(game.Backend().Lifecycle().Paused());
        }
        game::CoinsSystem::Instance()->SetCoins(++coins);
        std::filesystem::remove(save);

        SDL_Event event = AppEvent(c.Event);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        // No frame has run, so nobody read the queue.
        ASSERT_TRUE(std::filesystem::exists(save)) << "nothing on disk when the event returned";
        EXPECT_NE(SavedDocument().find(std::to_string(coins)), std::string::npos)
            << "the save does not hold the balance of the moment: " << SavedDocument();
        EXPECT_TRUE(game.Backend().Lifecycle().Paused() || c.Event == SDL_APP_TERMINATING);

        if (c.Event == SDL_APP_TERMINATING) {
            EXPECT_TRUE(game.Backend().Lifecycle().QuitSent());
            EXPECT_FALSE(game.Backend().Frame(testing_support::GameWindow::Step)) << "the game runs on after its end";
            continue;
        }
        // The queued copy changes nothing; coming back resumes.
        SDL_Event back = AppEvent(SDL_APP_DIDENTERFOREGROUND);
        ASSERT_EQ(SDL_PushEvent(&back), 1);
        SDL_Event focus = WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        ASSERT_EQ(SDL_PushEvent(&focus), 1);
        game.Frames(1);
        EXPECT_FALSE(game.Backend().Lifecycle().Paused()) << "still paused after coming back";
    }
}

} // namespace
