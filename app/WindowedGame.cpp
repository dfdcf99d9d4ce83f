#include "app/WindowedGame.h"

#include "app/Autoplay.h"
#include "app/BuildInfo.h"
#include "app/DataFolderClaim.h"
#include "app/StopSignals.h"
#include "engine/backend/sdl_gles/PngFile.h"
#include "engine/backend/sdl_gles/ResidentMemory.h"
#include "engine/backend/sdl_gles/SdlBackend.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FrameTimes.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/platform/ScratchFolder.h"
#include "game/scene/GameScenes.h"
#include "game/services/HouseAdOverlay.h"
#include "tools/icon_gen/Emblem.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

namespace app {

namespace {

constexpr double SimulatedFrame = 1.0 / 60.0;

// Seconds since the process was started, from the kernel's record of its
// start (in 10 ms steps, rounded down, so never less than the truth) against
// the boot clock it counts on; loading the program and its libraries counts
// too. Negative where the kernel does not say.
double SecondsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')'); // the name may hold spaces
    timespec now{};
    if (close == std::string::npos || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Field 22 is the start time; the text after ')' begins at field 3.
    for (int index = 3; index <= 22 && fields >> field; ++index)
        if (index == 22)
            return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
                   std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return -1;
}

// Resident memory in MiB, or negative where the kernel does not say.
double ResidentMegabytes() {
    const auto kilobytes = engine::ProcessMemory::ResidentKb();
    return kilobytes ? static_cast<double>(*kilobytes) / 1024.0 : -1.0;
}

std::string Milliseconds(double seconds) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(0) << seconds * 1000.0 << " ms";
    return out.str();
}

std::string Megabytes(double mib) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << mib << " MiB";
    return out.str();
}

using LoadedContent = decltype(game::GameScenes::Load(std::filesystem::path()));

// The content is read and checked on a second thread while the window and
// its GL context open: they are the two slowest steps of the start, and
// neither needs the other.
std::future<LoadedContent> ReadContentAside(const std::filesystem::path& folder, double& seconds) {
    return std::async(std::launch::async, [folder, &seconds] {
        const auto started = std::chrono::steady_clock::now();
        LoadedContent content = game::GameScenes::Load(folder);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return content;
    });
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Where the start went, for --stats.
struct StartTimes {
    double Content = 0;  // reading the content (beside the window)
    double Window = 0;   // the window, its GL context and the renderer's programs
    double Scene = 0;    // building the first scene
};

std::string Describe(const StartTimes& times) {
    std::ostringstream out;
    out << "window and GL " << Milliseconds(times.Window) << ", content " << Milliseconds(times.Content)
        << " beside it, first scene " << Milliseconds(times.Scene);
    return out.str();
}

constexpr int WindowIconSize = 64;

engine::SdlBackend::Options BackendOptions(const CommandLine& line, bool hidden) {
    engine::SdlBackend::Options options;
    options.WindowSize = {line.Width, line.Height};
    options.Hidden = hidden;
    options.DataFolder = line.DataFolder;
    options.Version = std::string(build::Version);
    if (line.Seed) options.Seed = *line.Seed;
    if (line.Samples) options.Samples = *line.Samples;
    options.SafeArea = {static_cast<float>(line.SafeArea[0]), static_cast<float>(line.SafeArea[1]),
                        static_cast<float>(line.SafeArea[2]), static_cast<float>(line.SafeArea[3])};
    return options;
}

// The emblem the desktop's icons are drawn from, at a size title bars and
// task switchers scale down well.
engine::SdlBackend::Icon WindowIcon() { return {WindowIconSize, tools::Emblem::Draw(WindowIconSize)}; }

// The window (or the hidden picture) opened while the content is read beside it.
struct Opening {
    std::unique_ptr<engine::SdlBackend> Backend;
    std::optional<LoadedContent> Content; // always set once opened
    std::string Error;                    // why there is no backend
    StartTimes Times;
};

Opening Open(const CommandLine& options, bool hidden, const std::filesystem::path& contentFolder) {
    Opening opening;
    auto reading = ReadContentAside(contentFolder, opening.Times.Content);
    // Painted beside the window's opening too, and given to it once it is open.
    std::future<engine::SdlBackend::Icon> icon;
    if (!hidden) icon = std::async(std::launch::async | std::launch::deferred, WindowIcon);
    const auto windowStarted = std::chrono::steady_clock::now();
    opening.Backend = engine::SdlBackend::Create(BackendOptions(options, hidden), opening.Error);
    if (opening.Backend && icon.valid()) opening.Backend->SetWindowIcon(icon.get());
    opening.Times.Window = SecondsSince(windowStarted);
    opening.Content = reading.get();
    return opening;
}

// Builds the first scene into the opened backend and starts the game.
void StartGame(Opening& opening, const CommandLine& line) {
    engine::Engine& engine = opening.Backend->GetEngine();
    const auto sceneStarted = std::chrono::steady_clock::now();
    game::GameScenes::Register(engine, opening.Content->Value());
    game::GameScenes::Start(engine);
    opening.Times.Scene = SecondsSince(sceneStarted);
    if (line.AdFill || line.AdLatency) game::HouseAdOverlay::OverrideSettings(engine, line.AdFill, line.AdLatency);
}

// The autoplay's frames in the window: every one stepped, one in
// `drawEvery` drawn (the last picture stays up between).
class WindowStage final : public AutoplayStage {
public:
    WindowStage(std::unique_ptr<engine::SdlBackend> backend, const CommandLine& line)
        : m_Backend(std::move(backend)), m_Line(line) {}
    engine::Engine& GetEngine() override { return m_Backend->GetEngine(); }
    bool Frame() override {
        const bool draw = m_Frames++ % m_Line.DrawEvery == 0;
        const auto started = std::chrono::steady_clock::now();
        const bool open = m_Backend->Frame(SimulatedFrame, draw);
        if (draw) m_DrawnTimes.Add(SecondsSince(started));
        return open;
    }
    void Finished(std::ostream& out) override {
        if (!m_Line.Stats) return;
        const engine::ResidentMemory memory = engine::ResidentMemory::OfThisProcess();
        out << "piecework: " << m_Backend->FramesDrawn() << " of " << m_Frames << " frames drawn ("
            << m_Backend->LastDrawCalls() << " draw calls in the last, " << m_Backend->Samples()
            << " samples a pixel); resident memory " << memory.Describe()
            << "\npiecework: drawn frame times " << m_DrawnTimes.Describe() << "\n";
    }

private:
    std::unique_ptr<engine::SdlBackend> m_Backend;
    const CommandLine& m_Line;
    uint64_t m_Frames = 0;
    engine::FrameTimes m_DrawnTimes; // the frames drawn (events, step, draw, swap)
};

} // namespace

std::optional<int> RunWindowedGame(const CommandLine& line, const std::filesystem::path& contentFolder) {
    const auto mainStarted = std::chrono::steady_clock::now();
    if (const std::string why = engine::SdlBackend::MissingDisplay(); !why.empty()) {
        std::cout << "piecework: " << why << "; running the game headless.\n";
        return std::nullopt;
    }
    // Locked before the window's platform opens the folder (reading the
    // preferences tidies it); let go again if the game falls back to headless,
    // which takes it itself.
    std::string why;
    const auto lock = DataFolderClaim::Take(engine::DataFolder::For(line.DataFolder), std::cerr, &why);
    if (!lock) {
        why[0] = 'A'; // the same sentence, begun as one
        engine::SdlBackend::ShowError("Piecework is already running", why + ".");
        return 1;
    }
    Opening opening = Open(line, false, contentFolder);
    if (!*opening.Content) {
        std::cerr << "piecework: the game's content is broken:\n" << opening.Content->Message() << "\n";
        return 1;
    }
    if (!opening.Backend) {
        std::cout << "piecework: no window here (" << opening.Error << "); running the game headless.\n";
        return std::nullopt;
    }
    StartGame(opening, line);
    engine::SdlBackend* backend = opening.Backend.get();
    const StartTimes& times = opening.Times;

    engine::FrameTimes frameTimes;
    backend->Run([&] {
        // The next frame ends with the quit, which saves.
        if (StopSignals::Caught()) backend->GetPlatform().Quit();
        if (!line.Stats) return;
        frameTimes.Add(backend->LastFrameSeconds());
        if (backend->FramesDrawn() != 1) return;
        const double sinceMain = SecondsSince(mainStarted);
        const double sinceStart = SecondsSinceProcessStart();
        std::cout << "piecework: first frame drawn " << Milliseconds(sinceMain) << " after main";
        if (sinceStart >= 0) std::cout << ", " << Milliseconds(sinceStart) << " after the process started";
        // At once, for whoever reads it through a pipe to time the start.
        std::cout << " (" << Describe(times) << "); " << backend->LastDrawCalls() << " draw calls" << std::endl;
    });
    if (line.Stats)
        std::cout << "piecework: " << backend->FramesDrawn() << " frames, " << backend->Samples()
                  << " samples a pixel; resident memory " << engine::ResidentMemory::OfThisProcess().Describe()
                  << "\npiecework: frame times " << frameTimes.Describe() << " (events, step, draw and swap)\n";
    if (StopSignals::Caught()) return StopSignals::Stopped(std::cerr);
    return 0;
}

int RunScreenshot(const CommandLine& line, const std::filesystem::path& contentFolder) {
    const auto mainStarted = std::chrono::steady_clock::now();
    if (const std::string why = engine::SdlBackend::MissingDisplay(); !why.empty()) {
        std::cerr << "piecework: --screenshot needs a display, and " << why << " (try: xvfb-run -a piecework ...)\n";
        return 1;
    }
    engine::ScratchFolder scratch("piecework-shot");
    CommandLine shot = line;
    if (shot.DataFolder.empty()) {
        if (scratch.Path().empty()) {
            std::cerr << "piecework: cannot make a scratch data folder for the screenshot; give one with --data-dir\n";
            return 1;
        }
        shot.DataFolder = scratch.Path();
    }
    const auto lock = DataFolderClaim::Take(shot.DataFolder, std::cerr);
    if (!lock) return 1;
    Opening opening = Open(shot, true, contentFolder);
    if (!*opening.Content) {
        std::cerr << "piecework: the game's content is broken:\n" << opening.Content->Message() << "\n";
        return 1;
    }
    if (!opening.Backend) {
        std::cerr << "piecework: cannot draw the screenshot: " << opening.Error << "\n";
        return 1;
    }
    StartGame(opening, line);
    engine::SdlBackend* backend = opening.Backend.get();
    const StartTimes& times = opening.Times;
    std::string error;

    int frames = 0;
    double firstFrame = -1;
    double firstFrameSinceStart = -1;
    while (frames < line.Frames && !StopSignals::Caught() && backend->Frame(SimulatedFrame)) {
        if (++frames > 1) continue;
        firstFrame = SecondsSince(mainStarted);
        firstFrameSinceStart = SecondsSinceProcessStart();
    }
    if (StopSignals::Caught()) {
        backend->Lifecycle().Quit();
        return StopSignals::Stopped(std::cerr, " after " + std::to_string(frames) + " of " +
                                                   std::to_string(line.Frames) + " frames, with no screenshot");
    }
    if (frames < line.Frames) {
        std::cerr << "piecework: the game quit after " << frames << " of " << line.Frames << " frames\n";
        return 1;
    }
    const std::vector<uint8_t> pixels = backend->ReadPixels();
    if (!engine::PngFile::Write(line.Screenshot, backend->DrawSize(), pixels, error)) {
        std::cerr << "piecework: " << error << "\n";
        return 1;
    }
    std::cout << "piecework: wrote " << line.Screenshot.string() << " (" << backend->DrawSize().x << "x"
              << backend->DrawSize().y << ", " << frames << " frames, " << backend->LastDrawCalls()
              << " draw calls)\n";
    if (line.Stats) {
        std::cout << "piecework: first frame drawn " << Milliseconds(firstFrame) << " after main";
        if (firstFrameSinceStart >= 0)
            std::cout << ", " << Milliseconds(firstFrameSinceStart) << " after the process started";
        std::cout << " (" << Describe(times) << "); resident memory after " << frames << " frames "
                  << Megabytes(ResidentMegabytes()) << "\n";
    }
    backend->Lifecycle().Quit();
    return 0;
}

int RunWindowedAutoplay(const CommandLine& line, const std::filesystem::path& contentFolder) {
    if (const std::string why = engine::SdlBackend::MissingDisplay(); !why.empty()) {
        std::cerr << "piecework: --window needs a display, and " << why << " (try: xvfb-run -a piecework ...)\n";
        return 1;
    }
    Autoplay autoplay(line, std::cout, std::cerr);
    return autoplay.Run(contentFolder, [&line](const std::filesystem::path& dataFolder, std::string& error)
                                           -> std::unique_ptr<AutoplayStage> {
        CommandLine inFolder = line;
        inFolder.DataFolder = dataFolder;
        std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::Create(BackendOptions(inFolder, false), error);
        if (!backend) {
            error = "no window for the autoplay (" + error + ")";
            return nullptr;
        }
        backend->SetWindowIcon(WindowIcon());
        return std::make_unique<WindowStage>(std::move(backend), line);
    });
}

} // namespace app
