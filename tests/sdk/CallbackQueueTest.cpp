/*
 * Checks when queued callbacks run, against a simulated clock of 0.1 s a frame. Posting does not
 * run a callback on the spot: a later step of the backend delivers it, and each journal entry
 * carries the frame number it ran in. Comparing the exact strings therefore proves both the order
 * and the frame.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "sdk/ads/CallbackQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CallbackQueueTest : public ::testing::Test {
protected:
    // Declared before queue, so the engine exists when the queue is built and is still there when
    // it is destroyed.
    engine::HeadlessBackend backend{0.1};
    sdk::CallbackQueue queue;
    std::vector<std::string> journal;

    uint64_t Frame() { return backend.GetEngine().GetTime().FrameCount(); }
    void Note(const std::string& what) { journal.push_back(what + "@" + std::to_string(Frame())); }
};

TEST_F(CallbackQueueTest, NeverAnswersInTheFrameOfTheCall) {
    queue.Post([this] { Note("before the first frame"); });
    backend.Step();
    EXPECT_EQ(journal, std::vector<std::string>{"before the first frame@1"});

    // Posted from inside a frame (an Update): the answer comes with the next one.
    struct Poster : engine::Component {
        std::function<void()> Fn;
        void Update() override {
            if (Fn) Fn();
            // Cleared after one run, so the callback is posted in frame 2 alone.
            Fn = nullptr;
        }
    };
    auto& poster = backend.GetEngine().CreateObject("poster").AddComponent<Poster>();
    poster.Fn = [this] { queue.Post([this] { Note("from an update"); }); };
    backend.Step(); // frame 2: posted
    EXPECT_EQ(journal.size(), 1u);
    backend.Step();
    EXPECT_EQ(journal.back(), "from an update@3");
}

TEST_F(CallbackQueueTest, AnAnswerThatPostsAgainWaitsForALaterFrame) {
    queue.Post([this] {
        Note("first");
        queue.Post([this] { Note("second"); });
    });
    backend.RunFrames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"first@1", "second@2"}));
}

TEST_F(CallbackQueueTest, DelaysAreFrameExactAndAFrameAnswersInDueOrder) {
    // At 0.1 s a frame, 0.3 s lands on frame 3 exactly (clock tolerance), not 4.
    queue.Post([this] { Note("0.3 s"); }, 0.3);
    // Two and a half frames round up to frame 3, where this runs ahead of the 0.3 s posted
    // earlier; equal delays keep their posting order.
    queue.Post([this] { Note("0.25 s"); }, 0.25);
    queue.Post([this] { Note("0.3 s again"); }, 0.3);
    // A delay below zero still waits for the next frame.
    queue.Post([this] { Note("negative"); }, -5);
    EXPECT_EQ(queue.Pending(), 4u);
    backend.RunFrames(4);
    EXPECT_EQ(journal, (std::vector<std::string>{"negative@1", "0.25 s@3", "0.3 s@3", "0.3 s again@3"}));
    EXPECT_EQ(queue.Pending(), 0u);
}

TEST_F(CallbackQueueTest, ClearedAnswersAreNeverDelivered) {
    queue.Post([this] { Note("dropped"); }, 0.2);
    backend.Step();
    // The callback is due at frame 2 and dropped after frame 1, so the frames that follow would
    // show it.
    queue.Clear();
    backend.RunFrames(5);
    EXPECT_TRUE(journal.empty());
}

} // namespace
