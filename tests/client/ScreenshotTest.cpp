// The real game drawn by the real client under a virtual display, checked
// against where the engine says things are: the camera's projection of the
// truck, the gate, the level's structure and the ground must land on their
// colours, and the far ground must fade toward the sky.
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/core/LevelsSystem.h"
#include "game/crew/DestroyedObject.h"
#include "game/scene/GameScenes.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#ifndef PIECEWORK_APP
#error "the test needs the game's path (PIECEWORK_APP)"
#endif
#ifndef PIECEWORK_CONTENT_DIR
#error "the test needs the content folder (PIECEWORK_CONTENT_DIR)"
#endif

namespace {

constexpr int Width = 540;
constexpr int Height = 960;
constexpr int Frames = 180;
constexpr uint64_t Seed = 7;

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Hue and saturation, without brightness: lighting scales a colour, it
// should not turn it into another one.
glm::vec3 Chroma(glm::vec3 c) {
    const float sum = c.r + c.g + c.b;
    return sum > 1e-4f ? c / sum : glm::vec3(1.0f / 3.0f);
}

struct Picture {
    int W = 0, H = 0;
    std::vector<unsigned char> Rgba;

    // Pixel at a screen point (bottom-left origin), averaged over a 5x5 patch.
    glm::vec3 At(glm::vec2 screen) const {
        const int cx = static_cast<int>(screen.x);
        const int cy = H - 1 - static_cast<int>(screen.y);
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x) {
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                const unsigned char* p = &Rgba[(static_cast<size_t>(y) * W + x) * 4];
                sum += glm::vec3(p[0], p[1], p[2]) / 255.0f;
                ++n;
            }
        return n ? sum / static_cast<float>(n) : glm::vec3(0.0f);
    }
};

// The same first scene, run headless for the same frames: where things are.
class Stage {
public:
    Stage() : m_Backend(Options()) {
        auto content = game::GameScenes::Load(PIECEWORK_CONTENT_DIR);
        EXPECT_TRUE(content) << content.Message();
        if (!content) return;
        game::GameScenes::Register(m_Backend.GetEngine(), content.Value());
        game::GameScenes::Start(m_Backend.GetEngine());
        for (int i = 0; i < Frames; ++i) {
            m_Backend.Step();
            for (engine::Camera* camera : m_Backend.GetEngine().FindObjectsOfType<engine::Camera>(true))
                camera->SetScreenSize({Width, Height});
        }
    }

    engine::Engine& GetEngine() { return m_Backend.GetEngine(); }

    // Points on top of `target` that nothing else stands in front of (by the
    // boxes of everything drawn), nearest the middle first: workers wait in
    // the truck, and pieces may stand on anything.
    std::vector<glm::vec2> VisibleTopOf(const engine::MeshRenderer& target) {
        const engine::Camera& camera = *engine::Camera::Main();
        const engine::Aabb box = target.WorldBounds();
        std::vector<std::pair<float, glm::vec2>> found;
        const std::vector<engine::MeshRenderer*> all = GetEngine().FindObjectsOfType<engine::MeshRenderer>();
        for (float fx = -0.35f; fx <= 0.351f; fx += 0.0875f) {
            for (float fz = -0.35f; fz <= 0.351f; fz += 0.0875f) {
                const glm::vec3 top(box.Center().x + fx * box.Size().x, box.Max.y, box.Center().z + fz * box.Size().z);
                const glm::vec2 screen(camera.WorldToScreenPoint(top));
                const engine::Ray ray = camera.ScreenPointToRay(screen);
                const float reach = glm::dot(top - ray.Origin, ray.Direction);
                bool hidden = false;
                for (const engine::MeshRenderer* other : all) {
                    if (other == &target || !other->ShouldDraw()) continue;
                    const std::optional<float> hit = ray.Intersect(other->WorldBounds());
                    if (hit && *hit < reach - 0.02f) hidden = true;
                }
                if (!hidden) found.emplace_back(fx * fx + fz * fz, screen);
            }
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<glm::vec2> out;
        for (const auto& [distance, screen] : found) out.push_back(screen);
        return out;
    }

    const engine::MeshRenderer* Part(const char* object, const char* part) {
        engine::GameObject* found = GetEngine().Find(object);
        if (!found) return nullptr;
        engine::Transform* child = found->GetTransform().Find(part);
        return child ? child->GetGameObject().GetComponent<engine::MeshRenderer>() : nullptr;
    }

private:
    static engine::HeadlessBackend::Options Options() {
        engine::HeadlessBackend::Options options;
        options.Seed = Seed;
        options.ScreenSize = {Width, Height};
        return options;
    }

    engine::HeadlessBackend m_Backend;
};

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string xvfb = FindOnPath("xvfb-run");
        if (xvfb.empty())
            GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb, which scripts/setup installs), "
                            "so the game cannot be drawn on this machine";
        const std::filesystem::path png = folder.Path() / "level1.png";
        const std::filesystem::path log = folder.Path() / "run.log";
        std::ostringstream command;
        // SDL loads the display's and GL's system libraries and unloads them at
        // exit, so their leftovers reach the leak checker with no name to
        // suppress them by; the game's own code keeps every other check.
        const char* asan = std::getenv("ASAN_OPTIONS");
        command << "ASAN_OPTIONS='" << (asan ? std::string(asan) + ":" : std::string()) << "detect_leaks=0' ";
        command << '"' << xvfb << "\" -a -s \"-screen 0 1280x1024x24\" \"" << PIECEWORK_APP << "\" --screenshot \""
                << png.string() << "\" --frames " << Frames << " --size " << Width << "x" << Height << " --seed "
                << Seed << " --data-dir \"" << folder.Path().string() << "\" > \"" << log.string() << "\" 2>&1";
        const int status = std::system(command.str().c_str());
        ASSERT_EQ(status, 0) << "the game did not draw its screenshot:\n" << ReadAll(log);
        int channels = 0;
        unsigned char* pixels = stbi_load(png.c_str(), &picture.W, &picture.H, &channels, 4);
        ASSERT_NE(pixels, nullptr) << "unreadable picture: " << stbi_failure_reason();
        picture.Rgba.assign(pixels, pixels + static_cast<size_t>(picture.W) * picture.H * 4);
        stbi_image_free(pixels);
    }

    testing_support::TempFolder folder;
    Picture picture;
};

void ExpectColour(const Picture& picture, glm::vec2 screen, glm::vec3 expected, const char* what) {
    ASSERT_GE(screen.x, 0.0f) << what;
    ASSERT_GE(screen.y, 0.0f) << what;
    ASSERT_LT(screen.x, static_cast<float>(picture.W)) << what;
    ASSERT_LT(screen.y, static_cast<float>(picture.H)) << what;
    const glm::vec3 seen = picture.At(screen);
    const float off = glm::distance(Chroma(seen), Chroma(expected));
    EXPECT_LT(off, 0.06f) << what << " at (" << screen.x << ", " << screen.y << ") shows (" << seen.r << ", "
                          << seen.g << ", " << seen.b << "), expected the hue of (" << expected.r << ", "
                          << expected.g << ", " << expected.b << ")";
    EXPECT_GT(seen.r + seen.g + seen.b, (expected.r + expected.g + expected.b) * 0.45f) << what << " is too dark";
}

glm::vec3 ColourOf(const engine::MeshRenderer& renderer) { return glm::vec3(renderer.SharedMaterial()->Color()); }

// The part shows its colour wherever the camera sees its top (up to three points).
void ExpectVisibleColour(const Picture& picture, Stage& stage, const engine::MeshRenderer& part, const char* what) {
    const std::vector<glm::vec2> points = stage.VisibleTopOf(part);
    ASSERT_FALSE(points.empty()) << "nothing of " << what << " can be seen from the camera";
    for (size_t i = 0; i < points.size() && i < 3; ++i) ExpectColour(picture, points[i], ColourOf(part), what);
}

TEST_F(ScreenshotTest, LevelOneShowsTheStageWhereTheCameraSaysItIs) {
    ASSERT_EQ(picture.W, Width);
    ASSERT_EQ(picture.H, Height);
    Stage stage;

    // Not blank: a drawn scene has many colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < picture.Rgba.size(); i += 4 * 7)
        colours.insert(picture.Rgba[i] << 16 | picture.Rgba[i + 1] << 8 | picture.Rgba[i + 2]);
    EXPECT_GT(colours.size(), 200u);

    const engine::MeshRenderer* cab = stage.Part("Truck", "CabRoof");
    const engine::MeshRenderer* bed = stage.Part("Truck", "Bed");
    const engine::MeshRenderer* beam = stage.Part("Gate", "Beam");
    ASSERT_TRUE(cab && bed && beam) << "the stage's truck or gate has changed its parts";
    ExpectVisibleColour(picture, stage, *cab, "the truck's cab roof");
    ExpectVisibleColour(picture, stage, *bed, "the truck's bed");
    ExpectVisibleColour(picture, stage, *beam, "the gate's beam");

    // The level's structure: its largest part that shows from the start.
    const auto* levels = game::LevelsSystem::Instance();
    ASSERT_TRUE(levels && levels->CurrentLevelInstance()) << "level 1 did not start";
    const engine::MeshRenderer* widest = nullptr;
    float widestArea = 0.0f;
    for (const engine::MeshRenderer* r :
         levels->CurrentLevelInstance()->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->SharedMaterial() || r->WorldBounds().Max.y < 0.01f) continue;
        const glm::vec3 size = r->WorldBounds().Size();
        if (size.x * size.z > widestArea && (r->ShouldDraw() || r->Batched())) {
            widestArea = size.x * size.z;
            widest = r;
        }
    }
    ASSERT_NE(widest, nullptr) << "nothing of the structure shows";
    ExpectVisibleColour(picture, stage, *widest, "the structure");

    // Open ground in front of the structure, clear of props.
    const engine::RenderSettings* sky = engine::RenderSettings::Find(stage.GetEngine());
    ASSERT_NE(sky, nullptr);
    const engine::GameObject* ground = stage.GetEngine().Find("Ground");
    ASSERT_NE(ground, nullptr);
    const glm::vec3 grass = ColourOf(*ground->GetComponent<engine::MeshRenderer>());
    const glm::vec2 near = glm::vec2(engine::Camera::Main()->WorldToScreenPoint({1.0f, 0.0f, -2.5f}));
    ExpectColour(picture, near, grass, "the ground");

    // Far away the ground takes on the sky's colour: the top of the picture is
    // nearer the fog than the ground in front is.
    const glm::vec3 fog = sky->FogColor();
    glm::vec3 top(0.0f);
    for (int x = 20; x < Width - 20; x += 50) top += picture.At({static_cast<float>(x), Height - 4.0f});
    top /= static_cast<float>((Width - 40 + 49) / 50);
    EXPECT_LT(glm::distance(top, fog), glm::distance(picture.At(near), fog));
}

} // namespace
