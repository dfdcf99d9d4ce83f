// The real game drawn by the real client under a virtual display, checked
// against where the engine says things are: the camera's projection of the
// truck, the gate, the level's structure and the ground must land on their
// colours, the far ground must fade toward the sky, and a band of sky must
// show above it.
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/gl/DrawListBuilder.h"
#include "game/core/LevelsSystem.h"
#include "game/scene/GameScenes.h"
#include "game/structure/DestroyedObject.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <iostream>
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
    // boxes of everything drawn, batched parts by their own boxes), nearest
    // the middle first: workers wait in the truck, and pieces may stand on
    // anything.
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
                    if (other == &target || other->IsCombinedBatch()) continue;
                    if (!other->ShouldDraw() && !other->Batched()) continue;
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

// Whether the interface (buttons, panels, side offers) covers a screen point:
// there the picture shows the interface, not the scene.
bool UnderInterface(const engine::DrawList& list, glm::vec2 point) {
    const auto& indices = list.InterfaceIndices;
    for (const engine::DrawList::InterfaceBatch& batch : list.Interface) {
        if (!batch.Overlay) continue;
        for (uint32_t i = batch.FirstIndex; i + 2 < batch.FirstIndex + batch.IndexCount; i += 3) {
            glm::vec2 low(1e9f), high(-1e9f);
            for (uint32_t k = 0; k < 3; ++k) {
                const glm::vec2 corner(list.InterfaceVertices[indices[i + k]].Position);
                low = glm::min(low, corner);
                high = glm::max(high, corner);
            }
            if (point.x >= low.x - 3 && point.x <= high.x + 3 && point.y >= low.y - 3 && point.y <= high.y + 3)
                return true;
        }
    }
    return false;
}

glm::vec3 ColourOf(const engine::MeshRenderer& renderer) { return glm::vec3(renderer.SharedMaterial()->Color()); }

// The part shows its colour wherever the camera sees its top clear of the
// interface (up to three points).
void ExpectVisibleColour(const Picture& picture, Stage& stage, const engine::DrawList& list,
                         const engine::MeshRenderer& part, const char* what) {
    std::vector<glm::vec2> points = stage.VisibleTopOf(part);
    std::erase_if(points, [&](glm::vec2 point) { return UnderInterface(list, point); });
    ASSERT_FALSE(points.empty()) << "nothing of " << what << " can be seen from the camera";
    for (size_t i = 0; i < points.size() && i < 3; ++i) ExpectColour(picture, points[i], ColourOf(part), what);
}

TEST_F(ScreenshotTest, LevelOneShowsTheStageWhereTheCameraSaysItIs) {
    ASSERT_EQ(picture.W, Width);
    ASSERT_EQ(picture.H, Height);
    Stage stage;
    // The same frame's draw list: where the sky starts and the interface lies.
    engine::DrawListBuilder builder;
    engine::DrawList list;
    builder.Build(stage.GetEngine(), {Width, Height}, list);

    // Not blank: a drawn scene has many colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < picture.Rgba.size(); i += 4 * 7)
        colours.insert(picture.Rgba[i] << 16 | picture.Rgba[i + 1] << 8 | picture.Rgba[i + 2]);
    EXPECT_GT(colours.size(), 200u);

    // The side offers may cover the truck's top: its first part the camera
    // sees clear of the interface stands for it.
    const engine::MeshRenderer* truckPart = nullptr;
    for (const char* name : {"CabRoof", "Bed", "Cab", "Tailgate", "Chassis"}) {
        const engine::MeshRenderer* part = stage.Part("Truck", name);
        ASSERT_NE(part, nullptr) << "the stage's truck has changed its parts";
        std::vector<glm::vec2> points = stage.VisibleTopOf(*part);
        std::erase_if(points, [&](glm::vec2 point) { return UnderInterface(list, point); });
        if (!points.empty()) {
            truckPart = part;
            break;
        }
    }
    // Level 1's side offers stand over the truck's top; then the gate, the
    // structure, the ground and the sky still say the picture is right.
    if (truckPart) ExpectVisibleColour(picture, stage, list, *truckPart, "the truck");
    else std::cout << "[ note ] the interface covers every top face of the truck the camera sees\n";
    const engine::MeshRenderer* beam = stage.Part("Gate", "Beam");
    ASSERT_NE(beam, nullptr) << "the stage's gate has changed its parts";
    ExpectVisibleColour(picture, stage, list, *beam, "the gate's beam");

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
    ExpectVisibleColour(picture, stage, list, *widest, "the structure");

    // Open ground in front of the structure, clear of props.
    const engine::RenderSettings* sky = engine::RenderSettings::Find(stage.GetEngine());
    ASSERT_NE(sky, nullptr);
    const engine::GameObject* ground = stage.GetEngine().Find("Ground");
    ASSERT_NE(ground, nullptr);
    const glm::vec3 grass = ColourOf(*ground->GetComponent<engine::MeshRenderer>());
    const glm::vec2 near = glm::vec2(engine::Camera::Main()->WorldToScreenPoint({1.0f, 0.0f, -2.5f}));
    ExpectColour(picture, near, grass, "the ground");

    // Far away the ground fades into the fog, and above it a band of sky
    // shows at the top of the picture: where the draw list says the dome
    // rises above its horizon, the picture shows the dome's own colour at
    // that height (or a cloud), not fogged ground standing in front of it.
    const engine::Camera& camera = *engine::Camera::Main();
    int skyPoints = 0, skyColoured = 0;
    for (float y = Height - 4.0f; y > Height * 0.8f; y -= 12.0f) {
        for (float x = 20.0f; x < Width - 20.0f; x += 25.0f) {
            const glm::vec3 direction = camera.ScreenPointToRay({x, y}).Direction;
            const float elevation = std::asin(direction.y) + list.Sky.SkyHorizonDip;
            if (elevation < 0.01f) continue; // fogged ground and the horizon itself
            if (UnderInterface(list, {x, y})) continue;
            ++skyPoints;
            const glm::vec3 seen = picture.At({x, y});
            // The dome shades from its horizon colour up to its zenith's over
            // its lowest 0.16 radians, brightened towards the sun.
            const float t = std::clamp(elevation / 0.16f, 0.0f, 1.0f);
            const float glow = std::pow(std::max(glm::dot(direction, -list.Light.Direction), 0.0f), 48.0f);
            const glm::vec3 dome = glm::mix(list.Sky.SkyHorizon, list.Sky.SkyZenith, t * t * (3.0f - 2.0f * t)) +
                                   (list.Light.Present ? list.Light.Color : glm::vec3(0.0f)) * glow * 0.18f;
            const bool clear = glm::distance(seen, dome) < 0.04f;
            const bool cloud = glm::distance(Chroma(seen), Chroma(list.Sky.CloudColor)) < 0.08f &&
                               seen.r + seen.g + seen.b > 1.8f;
            if (clear) ++skyColoured;
            EXPECT_TRUE(clear || cloud) << "at (" << x << ", " << y << ") the sky shows (" << seen.r << ", " << seen.g
                                      << ", " << seen.b << "), its dome there (" << dome.r << ", " << dome.g << ", "
                                      << dome.b << ")";
        }
    }
    EXPECT_GT(skyPoints, 20) << "the camera sees no band of sky";
    EXPECT_GT(skyColoured * 2, skyPoints) << "mostly sky, a few clouds";
    const glm::vec3 fog = sky->FogColor();
    const glm::vec2 far = glm::vec2(camera.WorldToScreenPoint({1.0f, 0.0f, 25.0f}));
    EXPECT_LT(glm::distance(picture.At(far), fog), glm::distance(picture.At(near), fog));
}

} // namespace
