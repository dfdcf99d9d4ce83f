// stage.json and the scenery files place everything around the level. The
// loader reads them from a content folder, so each input is written into a
// scratch folder as one of the two (the first byte says which; the other
// file is a good one) and loaded as the game loads it: refused with
// messages naming the file, or accepted whole.
#include "engine/platform/ScratchFolder.h"
#include "game/scene/StageLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view GoodStage = R"({
  "Truck": {"position": [-2.3, 0.9, 4.2], "rotation": [0, 0, 0],
            "model": [{"name": "Bed", "mesh": {"shape": "box", "size": [1.3, 0.3, 2.2]}, "color": "#E0A030",
                       "position": [0, -0.15, 0.3], "rotation": [0, 0, 0], "scale": [1, 1, 1]}]},
  "Gate": {"position": [-1.4, 0, 2.4]},
  "SpawnPoint": {"position": [-3, 0, 3]},
  "Camera": {"position": [0, 12, -14], "rotation": [38, 0, 0], "fieldOfView": 30},
  "Sun": {"rotation": [50, -40, 0], "color": "#FFF4E0", "intensity": 1.1}
})";

constexpr std::string_view GoodScenery = R"({"props": [
  {"name": "Ground", "mesh": {"shape": "box", "size": [90, 0.2, 90]}, "color": "#8BC34A",
   "position": [1, -0.1, 10], "rotation": [0, 0, 0], "scale": [1, 1, 1]}]})";

// Made once, removed at exit (TMPDIR=/dev/shm keeps the writes in memory).
const fs::path& Folder() {
    static const engine::ScratchFolder folder("piecework-stage-fuzz");
    static const bool made = !folder.Path().empty() && fs::create_directories(folder.Path() / "scenery");
    if (!made) std::abort();
    return folder.Path();
}

void Write(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool intoScenery = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Write(Folder() / "stage.json", intoScenery ? GoodStage : text);
    Write(Folder() / "scenery" / "Fuzz.json", intoScenery ? text : GoodScenery);

    const auto stage = game::StageLayout::Load(Folder(), {"Fuzz"});
    const std::string named = Folder().filename().string() + (intoScenery ? "/scenery/Fuzz.json" : "/stage.json");
    if (!stage) {
        for (const std::string& error : stage.Errors())
            if (error.rfind(named, 0) != 0) std::abort(); // only the fuzzed file is blamed, by name
        return 0;
    }
    if (stage->Scenery.size() != 1 || !stage->Scenery.count("Fuzz")) std::abort();
    if (!(stage->Camera.FieldOfView > 0.0f) || !(stage->Light.Intensity > 0.0f)) std::abort();
    return 0;
}
