/*
 * Feeds hand-made SDL events to the translator and checks its two outputs: the touch or back press
 * left in Input, and the Action returned to the caller. Mouse points and finger fractions both
 * have to come out as pixels counted from the bottom left. Which finger leads is remembered
 * between events, so their order within a test matters, and EndFrame marks where one frame's input
 * stops. Each test gets a fresh translator and Input from the fixture.
 */
#include "engine/backend/sdl_gles/SdlEventTranslator.h"
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Action = SdlEventTranslator::Action;

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event Of(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// A nonzero repeat stands for the key-downs that a held key goes on sending.
SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

// Motion and button events keep their position in different members of the SDL_Event union, so the
// type decides which to fill; button has no effect on a motion. A which of SDL_TOUCH_MOUSEID marks
// a mouse event that SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = button;
    }
    return e;
}

// Here x and y are fractions of the window from its top left, not points as for the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A 540 x 960 point window drawn at twice the pixels, as on a dense screen.
class SdlEventTranslatorTest : public ::testing::Test {
protected:
    // Points come first, then pixels: mouse positions are doubled, and y is taken from 1920.
    SdlEventTranslatorTest() { events.SetWindowSize({540, 960}, {1080, 1920}); }

    Action Send(const SDL_Event& e) { return events.Translate(e, input); }

    SdlEventTranslator events;
    Input input;
};

TEST_F(SdlEventTranslatorTest, TheMouseIsThePointerInPixelsFromTheBottom) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    ASSERT_TRUE(input.HasTouch());
    EXPECT_EQ(input.FirstTouch().Position, glm::vec2(200, 1920 - 400));
    EXPECT_EQ(input.FirstTouch().Phase, TouchPhase::Began);
    // Closes the frame of the press, so the motion belongs to a new one and shows as Moved instead
    // of Began.
    input.EndFrame();
    Send(Mouse(SDL_MOUSEMOTION, 110, 200));
    EXPECT_EQ(input.FirstTouch().Position, glm::vec2(220, 1520));
    EXPECT_EQ(input.FirstTouch().Phase, TouchPhase::Moved);
    // The release lies 10 points below the last motion, and its own position counts: 1920 - 2 *
    // 210 = 1500.
    Send(Mouse(SDL_MOUSEBUTTONUP, 110, 210));
    EXPECT_EQ(input.FirstTouch().Phase, TouchPhase::Ended);
    EXPECT_EQ(input.FirstTouch().Position, glm::vec2(220, 1500));
}

TEST_F(SdlEventTranslatorTest, MovesWithoutAPressAndOtherButtonsAreNoTouch) {
    Send(Mouse(SDL_MOUSEMOTION, 10, 10));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(input.HasTouch());
}

TEST_F(SdlEventTranslatorTest, OneFingerIsThePointerAndItsMouseEchoIsIgnored) {
    Send(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    ASSERT_TRUE(input.HasTouch());
    // 0.25 * 1080 = 270 across, and (1 - 0.75) * 1920 = 480 up from the bottom.
    EXPECT_EQ(input.FirstTouch().Position, glm::vec2(270, 480));
    // The desktop also reports the touch as a mouse press; that must not move the pointer.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 500, 900, SDL_TOUCH_MOUSEID));
    // A second finger is not followed.
    Send(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f));
    Send(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.1f));
    EXPECT_EQ(input.FirstTouch().Position, glm::vec2(270, 480));
    input.EndFrame();
    Send(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    EXPECT_EQ(input.FirstTouch().Position, glm::vec2(540, 960));
    // The second finger going up must not end the touch that finger 7 still holds.
    Send(Finger(SDL_FINGERUP, 8, 0.8f, 0.1f));
    EXPECT_EQ(input.FirstTouch().Phase, TouchPhase::Moved);
    Send(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    EXPECT_EQ(input.FirstTouch().Phase, TouchPhase::Ended);
    // Once it is up, a new finger leads.
    input.EndFrame();
    // The bottom left corner in SDL's fractions is the origin in pixels.
    Send(Finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f));
    EXPECT_EQ(input.FirstTouch().Position, glm::vec2(0, 0));
}

TEST_F(SdlEventTranslatorTest, EscapeAndTheBackKeyPressBack) {
    struct Case {
        SDL_Keycode Key;
        Uint8 Repeat;
        bool Back;
    };
    const Case cases[] = {{SDLK_ESCAPE, 0, true}, {SDLK_AC_BACK, 0, true}, {SDLK_ESCAPE, 1, false}, {SDLK_SPACE, 0, false}};
    for (const Case& c : cases) {
        // Clears the press of the case before; otherwise the repeated Escape would still read as
        // back from the two presses ahead of it.
        input.EndFrame();
        // Back travels through Input alone, so the returned action stays None even when it is
        // pressed.
        EXPECT_EQ(Send(Key(c.Key, c.Repeat)), Action::None);
        EXPECT_EQ(input.BackPressed(), c.Back) << SDL_GetKeyName(c.Key) << " repeat " << int(c.Repeat);
    }
}

TEST_F(SdlEventTranslatorTest, LeavingPausesAndComingBackResumes) {
    struct Case {
        SDL_Event Event;
        Action Expected;
        const char* What;
    };
    // The two directions differ: pausing comes already with the notice that the background is
    // near, while resuming waits until the foreground is reached.
    const Case cases[] = {
        {Window(SDL_WINDOWEVENT_FOCUS_LOST), Action::Pause, "focus lost"},
        {Of(SDL_APP_WILLENTERBACKGROUND), Action::Pause, "going to the background"},
        {Of(SDL_APP_DIDENTERBACKGROUND), Action::Pause, "in the background"},
        {Of(SDL_APP_WILLENTERFOREGROUND), Action::None, "not back yet"},
        {Of(SDL_APP_DIDENTERFOREGROUND), Action::Resume, "back"},
        {Window(SDL_WINDOWEVENT_FOCUS_GAINED), Action::Resume, "focus back"},
    };
    // Each event says the same every time; AppLifecycle pauses and resumes once.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) EXPECT_EQ(Send(c.Event), c.Expected) << c.What;
}

TEST_F(SdlEventTranslatorTest, ClosingQuitsAndResizingIsReported) {
    EXPECT_EQ(Send(Window(SDL_WINDOWEVENT_CLOSE)), Action::Quit);
    EXPECT_EQ(Send(Of(SDL_QUIT)), Action::Quit);
    EXPECT_EQ(Send(Of(SDL_APP_TERMINATING)), Action::Quit);
    EXPECT_EQ(Send(Window(SDL_WINDOWEVENT_SIZE_CHANGED)), Action::Resized);
    // Told apart from a resize because SDL sends it when textures have to be made again, not when
    // the size changed.
    EXPECT_EQ(Send(Of(SDL_RENDER_DEVICE_RESET)), Action::ContextReset);
    EXPECT_EQ(Send(Window(SDL_WINDOWEVENT_MOVED)), Action::None);
}

} // namespace
