/*
 * Checks how AtlasBitmap keeps, drops and restores its pixels. A painter fills the whole byte
 * span, so a bitmap that has one can give up its storage and paint again on the next read.
 * PaintOnFirstRead puts off the first painting in the same way, and PaintAside moves it to another
 * thread, whose result the next read takes over. Writing pixels by hand ends this, since the
 * painter would then bring back the wrong bytes.
 */
#include "engine/ui/AtlasBitmap.h"
#include "engine/ui/SpriteAtlasBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using engine::AtlasBitmap;

// A 4 x 2 coverage bitmap whose painter writes each byte's index.
AtlasBitmap Painted() {
    AtlasBitmap bitmap(4, 2, 1);
    auto paint = [](std::span<uint8_t> pixels) {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(10 + i);
    };
    // Paint first and register second, because a write made after SetPainter leaves the bitmap
    // unable to repaint, as the edited bitmap further down shows. Using one lambda for both keeps
    // the pixels and the painter in agreement.
    paint(bitmap.Pixels());
    bitmap.SetPainter(paint);
    return bitmap;
}

TEST(AtlasBitmapTest, ReleasedPixelsComeBackAlikeOnTheNextRead) {
    const AtlasBitmap bitmap = Painted();
    const std::vector<uint8_t> before = bitmap.Pixels();
    const uint64_t revision = bitmap.Revision();
    ASSERT_TRUE(bitmap.ReleasePixels());
    EXPECT_FALSE(bitmap.HoldsPixels());
    EXPECT_TRUE(bitmap.ReleasePixels()) << "released twice is still released";
    EXPECT_EQ(bitmap.Width(), 4) << "the size stays known without the pixels";
    // Byte 1 * 4 + 3 = 7, so the painter writes 10 + 7 = 17.
    EXPECT_EQ(bitmap.At(3, 1), 17) << "a read paints them again";
    EXPECT_TRUE(bitmap.HoldsPixels());
    EXPECT_EQ(bitmap.Pixels(), before);
    EXPECT_EQ(bitmap.Revision(), revision) << "painting the same pixels again is no change";
}

TEST(AtlasBitmapTest, PaintedOnFirstReadIsPaintedOnlyThenAndOnce) {
    int paints = 0;
    const AtlasBitmap::Painter painter = [&paints](std::span<uint8_t> pixels) {
        ++paints;
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(10 + i);
    };
    // Told after it was made, or made with its painter (no storage at all meanwhile).
    for (const bool madeWithIt : {false, true}) {
        paints = 0;
        AtlasBitmap bitmap = madeWithIt ? AtlasBitmap(4, 2, 1, painter) : AtlasBitmap(4, 2, 1);
        if (!madeWithIt) bitmap.PaintOnFirstRead(painter);
        EXPECT_EQ(paints, 0) << "nothing read them yet";
        EXPECT_FALSE(bitmap.HoldsPixels());
        EXPECT_EQ(bitmap.Height(), 2);
        const uint64_t revision = bitmap.Revision();
        const AtlasBitmap& reader = bitmap; // reading, as a renderer does
        EXPECT_EQ(reader.At(3, 1), 17);
        EXPECT_EQ(reader.Pixels(), Painted().Pixels());
        // At ran the painter and Pixels found the bytes already there; Painted() has a painter of
        // its own that does not count here.
        EXPECT_EQ(paints, 1);
        EXPECT_EQ(reader.Revision(), revision) << "the pixels it stood for all along";
        EXPECT_TRUE(reader.CanRepaint());
    }
}

// A 64 x 32 RGBA bitmap painted on first read, counting its paintings and
// noting the thread of the last one.
struct AsideFixture {
    std::atomic<int> Paints{0};
    std::atomic<std::thread::id> PaintedOn{};
    // Declared last so that it is destroyed first: its destructor waits for a painting under way,
    // which still writes the two atomics above.
    AtlasBitmap Bitmap{64, 32, 4};

    AsideFixture() {
        Bitmap.PaintOnFirstRead([this](std::span<uint8_t> pixels) {
            // The pattern repeats after 251 bytes and a row has 64 * 4 = 256, so neighbouring rows
            // differ: byte 0 is 0, byte 256 is 1792 % 251 = 35.
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 % 251);
            PaintedOn = std::this_thread::get_id();
            ++Paints;
        });
    }
};

TEST(AtlasBitmapTest, PaintedAsideIsPaintedOnAnotherThreadAndReadAlike) {
    AsideFixture fixture;
    const AtlasBitmap& bitmap = fixture.Bitmap;
    // Painted by a second fixture, so that working out the expected bytes leaves fixture.Paints at
    // zero.
    const std::vector<uint8_t> expected = [] {
        AsideFixture plain;
        return plain.Bitmap.Pixels();
    }();
    bitmap.PaintAside();
    bitmap.PaintAside(); // already under way: no second painting
    // Must hold even if the other thread has finished by now, as only a read moves its result into
    // the bitmap.
    EXPECT_FALSE(bitmap.HoldsPixels()) << "not read yet";
    EXPECT_EQ(bitmap.Pixels(), expected);
    EXPECT_EQ(fixture.Paints, 1);
    EXPECT_NE(fixture.PaintedOn.load(), std::this_thread::get_id());
    EXPECT_TRUE(bitmap.HoldsPixels());

    bitmap.PaintAside(); // held: nothing to paint
    EXPECT_EQ(bitmap.Pixels(), expected);
    EXPECT_EQ(fixture.Paints, 1);

    ASSERT_TRUE(bitmap.ReleasePixels());
    bitmap.PaintAside(); // released again: painted again, aside
    // Byte (3 * 64 + 5) * 4 + 2 = 790, which the painter sets to 5530 % 251 = 8.
    EXPECT_EQ(bitmap.At(5, 3, 2), expected[(3 * 64 + 5) * 4 + 2]);
    EXPECT_EQ(fixture.Paints, 2);
}

TEST(AtlasBitmapTest, CopiesOfABitmapPaintedAsideEachGetThePixels) {
    AsideFixture fixture;
    fixture.Bitmap.PaintAside();
    const AtlasBitmap copy = fixture.Bitmap; // NOLINT(performance-unnecessary-copy-initialization): the copy is the point
    const std::vector<uint8_t> first = copy.Pixels();
    EXPECT_EQ(fixture.Bitmap.Pixels(), first) << "the painting aside went to the copy; the original paints its own";
    EXPECT_EQ(fixture.Paints, 2);
    EXPECT_EQ(first.size(), 64u * 32u * 4u);
}

TEST(AtlasBitmapTest, ABitmapGoingAwayWaitsForItsPaintingAside) {
    std::atomic<bool> finished{false};
    {
        AtlasBitmap bitmap(8, 8, 1);
        bitmap.PaintOnFirstRead([&finished](std::span<uint8_t> pixels) {
            // Long enough that the block normally ends while the painting still runs, so the
            // destructor has something to wait for.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            pixels[0] = 1;
            finished = true;
        });
        bitmap.PaintAside();
    }
    EXPECT_TRUE(finished) << "nothing of the painting runs on after its bitmap";
}

TEST(AtlasBitmapTest, PixelsWrittenByHandAreNeverLetGo) {
    AtlasBitmap plain(2, 2, 4);
    EXPECT_FALSE(plain.ReleasePixels()) << "nothing could paint them again";
    EXPECT_TRUE(plain.HoldsPixels());

    AtlasBitmap edited = Painted();
    const uint64_t revision = edited.Revision();
    // The non-const Row hands out writable memory, and taking it counts as the write.
    edited.Row(0)[0] = 99;
    EXPECT_NE(edited.Revision(), revision) << "a write is a change a renderer must upload";
    EXPECT_FALSE(edited.CanRepaint()) << "the painter no longer describes the pixels";
    EXPECT_FALSE(edited.ReleasePixels());
    EXPECT_EQ(edited.At(0, 0), 99);
}

TEST(AtlasBitmapTest, EveryBitmapAndCopyHasItsOwnRevision) {
    const AtlasBitmap a = Painted();
    const AtlasBitmap b = Painted();
    const AtlasBitmap copy = a; // NOLINT(performance-unnecessary-copy-initialization): the copy is the point
    EXPECT_NE(a.Revision(), b.Revision());
    EXPECT_NE(copy.Revision(), a.Revision()) << "a renderer keyed by address must not take a copy for its source";
    EXPECT_EQ(copy.Pixels(), a.Pixels());
}

TEST(AtlasBitmapTest, BuiltSpriteAtlasesPaintThemselvesAgainPixelForPixel) {
    engine::SpriteAtlasBuilder builder;
    builder.Add("disc", {30, 20}, [](engine::SpritePainter& p) {
        // A signed distance, negative inside: in the middle it is 0 - 8 = -8, and the disc ends at
        // radius 8. The bar's constant -1 puts its whole area inside.
        p.Fill([](glm::vec2 at) { return glm::length(at) - 8.0f; }, glm::vec4(1.0f, 0.5f, 0.2f, 1.0f));
    });
    builder.Add("bar", {50, 6}, [](engine::SpritePainter& p) { p.Fill([](glm::vec2) { return -1.0f; }, glm::vec4(0.3f)); });
    const auto atlas = builder.Build();
    const AtlasBitmap& bitmap = atlas->Bitmap();
    const std::vector<uint8_t> before = bitmap.Pixels();
    ASSERT_TRUE(bitmap.ReleasePixels());
    EXPECT_TRUE(bitmap.Pixels() == before);
    const engine::Sprite* disc = atlas->Find("disc");
    ASSERT_TRUE(disc);
    // Released again after Find, so PixelAt has to bring the pixels back itself, while the sprite
    // found earlier stays usable.
    ASSERT_TRUE(bitmap.ReleasePixels());
    EXPECT_EQ(atlas->PixelAt(*disc, 15, 10).a, 255) << "the disc's middle, read from a released atlas";
}

} // namespace
