// A lost GL context, as a phone or a browser takes it back: the real game
// runs, its context is dropped and a new one made mid-run, and the next
// frame is the same picture, every mesh, atlas, glyph, program and
// framebuffer built again from its source.
#include "engine/backend/sdl_gles/PngFile.h"
#include "engine/backend/sdl_gles/SdlBackend.h"
#include "engine/render/Mesh.h"
#include "engine/ui/AtlasBitmap.h"

#include "GameWindow.h"
#include "ScreenshotHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr glm::ivec2 Size{270, 480};

struct Difference {
    size_t Pixels = 0; // pixels with any channel changed
    int Largest = 0;   // the largest change of one channel, 0..255
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int largest = 0;
        for (size_t k = 0; k < 4; ++k) largest = std::max(largest, std::abs(int(a[i + k]) - int(b[i + k])));
        d.Pixels += largest > 0;
        d.Largest = std::max(d.Largest, largest);
    }
    return d;
}

// Meshes and atlases the last frame drew that had let go of their data in
// main memory: what only a rebuild from the source can put on a new GPU.
struct Released {
    size_t Meshes = 0;
    size_t Atlases = 0;
};

Released ReleasedSources(const engine::DrawList& list) {
    Released released;
    std::set<const engine::Mesh*> meshes;
    for (const auto* batches : {&list.Opaque, &list.Transparent})
        for (const auto& batch : *batches)
            if (batch.Source && !batch.Source->HoldsData()) meshes.insert(batch.Source.get());
    std::set<const engine::AtlasBitmap*> atlases;
    for (const auto& batch : list.Interface)
        for (uint32_t i = 0; i < batch.TextureCount; ++i)
            if (batch.Textures[i] && !batch.Textures[i]->HoldsPixels()) atlases.insert(batch.Textures[i]);
    released.Meshes = meshes.size();
    released.Atlases = atlases.size();
    return released;
}

TEST(ContextLossTest, ANewContextDrawsTheSamePicture) {
    testing_support::TempFolder folder;
    const screenshot_harness::Display display = screenshot_harness::DrawHereOrInChild(folder.Path());
    if (display.Where == screenshot_harness::Display::Kind::Missing) GTEST_SKIP() << display.Why;
    if (display.Where == screenshot_harness::Display::Kind::RanInChild) return;
    const char* kept = std::getenv(screenshot_harness::PictureFolderVariable);
    const std::filesystem::path pictures = kept && *kept ? std::filesystem::path(kept) : folder.Path();

    testing_support::GameWindow game(folder.Path() / "data", Size);
    ASSERT_TRUE(game.Ready());
    engine::SdlBackend& backend = game.Backend();
    // The crew at work, the interface up, the shadows cast.
    game.Frames(90);
    // A frame of no time draws the moment as it is: the same scene twice.
    ASSERT_TRUE(backend.Frame(0.0));
    const std::vector<uint8_t> before = backend.ReadPixels();
    ASSERT_EQ(before.size(), static_cast<size_t>(Size.x) * Size.y * 4);
    const Released released = ReleasedSources(backend.LastDrawList());
    EXPECT_GT(released.Meshes, 0u) << "no mesh drawn had let go of its data: the rebuild goes untested";
    EXPECT_GT(released.Atlases, 0u) << "no atlas drawn had let go of its pixels: the repaint goes untested";

    std::string error;
    ASSERT_TRUE(backend.RenewContext(error)) << error;
    ASSERT_TRUE(backend.Frame(0.0));
    const std::vector<uint8_t> after = backend.ReadPixels();
    std::string written;
    EXPECT_TRUE(engine::PngFile::Write(pictures / "context_before.png", Size, before, written)) << written;
    EXPECT_TRUE(engine::PngFile::Write(pictures / "context_after.png", Size, after, written)) << written;

    // The same commands on the same driver give the same bytes.
    const Difference difference = Compare(before, after);
    EXPECT_EQ(difference.Pixels, 0u) << "pixels differ after the new context, by up to " << difference.Largest;

    // Not a blank picture twice: the scene and the interface are there.
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < after.size(); i += 4 * 7)
        colours.insert(uint32_t(after[i]) << 16 | uint32_t(after[i + 1]) << 8 | after[i + 2]);
    EXPECT_GT(colours.size(), 200u) << "the picture after the new context is nearly one colour";

    // And it plays on.
    game.Frames(30);
    EXPECT_GT(backend.LastDrawCalls(), 5);
}

} // namespace
