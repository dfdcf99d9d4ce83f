// stage.json and the scenery files place everything around the level. The
// loader reads them from a content folder, so each input is written into a
// scratch folder as one of the two (the first byte says which; the other
// file is the shipped one) and loaded as the game loads it: refused with
// messages naming the file, or accepted whole.
#include "engine/platform/ScratchFolder.h"
#include "game/scene/StageLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The other file is the shipped one, read once, so the good half never falls
// behind what the loader asks of a stage.
const fs::path Content = fs::path(__FILE__).parent_path().parent_path() / "content";

std::string ReadShipped(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) std::abort();
    return text;
}

const std::string& GoodStage() {
    static const std::string text = ReadShipped(Content / "stage.json");
    return text;
}

const std::string& GoodScenery() {
    static const std::string text = ReadShipped(Content / "scenery" / "Meadow.json");
    return text;
}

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
    Write(Folder() / "stage.json", intoScenery ? std::string_view(GoodStage()) : text);
    Write(Folder() / "scenery" / "Fuzz.json", intoScenery ? text : std::string_view(GoodScenery()));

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
