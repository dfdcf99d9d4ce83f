/*
 * Checks how the store lays out, keeps and recycles placements. Tests acquire them directly,
 * compare their addresses and fields, and release them to see what the next Acquire returns. An
 * engine is present only to supply transforms that serve as owners and parents.
 */
#include "engine/core/Engine.h"
#include "engine/core/PlacementStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace engine;

namespace {

uintptr_t Address(const Placement& p) { return reinterpret_cast<uintptr_t>(&p); }

// The store only hands the owner back; any Transform serves as one.
struct StoreFixture : ::testing::Test {
    Engine engine;
    Transform& owner = engine.CreateObject("owner").GetTransform();
    PlacementStore store;
};

TEST_F(StoreFixture, HandsOutPlacementsSideBySideTwoToACacheLine) {
    std::vector<Placement*> taken;
    for (int i = 0; i < 3000; ++i) taken.push_back(&store.Acquire(owner)); // across chunks
    EXPECT_EQ(store.InUse(), 3000u);
    size_t adjacent = 0;
    for (size_t i = 0; i < taken.size(); ++i) {
        // The first and last byte must fall in the same 64-byte line.
        EXPECT_EQ(Address(*taken[i]) / 64, (Address(*taken[i]) + sizeof(Placement) - 1) / 64) << "straddles a line: " << i;
        if (i > 0 && Address(*taken[i]) == Address(*taken[i - 1]) + sizeof(Placement)) ++adjacent;
    }
    // Only where a chunk ends may the next one lie elsewhere.
    EXPECT_GE(adjacent, taken.size() - 3);
}

TEST_F(StoreFixture, GrowingMovesNoPlacement) {
    Placement& first = store.Acquire(owner);
    first.LocalPosition = {1, 2, 3};
    // Growth that relocated existing elements would leave the reference first dangling.
    for (int i = 0; i < 5000; ++i) store.Acquire(owner);
    EXPECT_EQ(first.LocalPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(first.Owner, &owner);
}

TEST_F(StoreFixture, ReusesTheLastReleasedFirstAndFresh) {
    Placement& a = store.Acquire(owner);
    Placement& b = store.Acquire(owner);
    Transform& parent = engine.CreateObject("parent").GetTransform();
    for (Placement* p : {&a, &b}) {
        p->Parent = &parent;
        p->LocalPosition = {4, 5, 6};
        p->Dirty = false;
        // Each field is set away from its fresh value, so one that reuse forgot to reset shows up
        // below.
        p->Watched = p->Queued = p->HasChildren = true;
    }
    store.Release(a);
    store.Release(b);
    EXPECT_EQ(store.InUse(), 0u);
    Transform& next = engine.CreateObject("next").GetTransform();
    Placement& again = store.Acquire(next);
    // Last released, first reused: b was released after a, so it comes back before it.
    EXPECT_EQ(&again, &b);
    EXPECT_EQ(&store.Acquire(next), &a);
    EXPECT_EQ(again.Owner, &next);
    EXPECT_EQ(again.Parent, nullptr);
    EXPECT_EQ(again.LocalPosition, glm::vec3(0.0f));
    EXPECT_TRUE(again.Dirty);
    EXPECT_FALSE(again.Watched || again.Queued || again.HasChildren);
    EXPECT_EQ(store.InUse(), 2u);
}

} // namespace
