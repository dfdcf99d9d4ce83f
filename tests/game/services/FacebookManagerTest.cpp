/*
 * Checks how the social SDK's start and its activations follow the application's pause and resume,
 * using fake SDKs. Start boots the game and then counts Initialized events, which is early enough
 * because the SDK answers on a later frame.
 */
#include "ServicesFixture.h"

using namespace services;

namespace {

class FacebookManagerTest : public ServicesTest {
protected:
    int initialized = 0;
    engine::Subscription sub;

    void Start() {
        Boot();
        sub = Social().Initialized.Subscribe([this] { ++initialized; });
    }
};

TEST_F(FacebookManagerTest, StartsTheSdkOnceAndReportsEveryActivation) {
    Start();
    EXPECT_EQ(sdks.Social->InitializeCalls(), 1);
    EXPECT_EQ(sdks.Social->Activations(), 0) << "the start answers on a later frame";
    Backend().Step();
    EXPECT_EQ(sdks.Social->Activations(), 1);
    EXPECT_EQ(initialized, 1);

    // Back from the background: an activation, no new start, no new event.
    Engine().SendApplicationPause(true);
    EXPECT_EQ(sdks.Social->Activations(), 1);
    Engine().SendApplicationPause(false);
    Backend().Step();
    EXPECT_EQ(sdks.Social->InitializeCalls(), 1);
    EXPECT_EQ(sdks.Social->Activations(), 2);
    EXPECT_EQ(initialized, 1);
}

TEST_F(FacebookManagerTest, AReturnBeforeTheStartFinishedRaisesInitializedOnceButCountsBothActivations) {
    Script = [](Fakes& f) { f.Social->HoldInitialization(); };
    Start();
    Backend().RunFrames(2);
    Engine().SendApplicationPause(true);
    Engine().SendApplicationPause(false);
    // The first start is still held, so the return asks for a second one. Completing it later
    // gives two activations but a single event.
    EXPECT_EQ(sdks.Social->InitializeCalls(), 2);
    sdks.Social->CompleteInitialization();
    Backend().Step();
    EXPECT_EQ(sdks.Social->Activations(), 2);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(sdks.Attribution->Starts(), 1) << "attribution starts with its component, once";
}

} // namespace
