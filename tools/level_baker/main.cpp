// level_baker: computes what the game reads from <id>.baked.json for every
// structure source in content/structures, by running the structure's own
// authoring commands (Sort, CalculateScales) in a headless engine.
//
//   level_baker [--content DIR] [--check] [--verbose] [ID...]
//
// Without --check it writes the baked files that changed. With --check it
// writes nothing and exits 1 naming every structure whose baked file is
// missing or out of date. Exit 2: bad arguments.

#include "engine/core/Log.h"
#include "game/scene/StructureBaker.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Usage(std::ostream& out) {
    out << "usage: level_baker [--content DIR] [--check] [--verbose] [ID...]\n"
           "  --content DIR  the content folder (default: " PIECEWORK_CONTENT_DIR ")\n"
           "  --check        verify every baked file is current; write nothing\n"
           "  --verbose      log each piece and its scale in hands\n"
           "  ID...          only these structures (file names in structures/ without .json)\n";
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path content = PIECEWORK_CONTENT_DIR;
    bool check = false;
    bool verbose = false;
    std::vector<std::string> ids;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--content") {
            if (i + 1 >= argc) {
                std::cerr << "level_baker: --content needs a folder\n";
                Usage(std::cerr);
                return 2;
            }
            content = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            Usage(std::cout);
            return 0;
        } else if (arg.starts_with("-")) {
            std::cerr << "level_baker: unknown option " << arg << "\n";
            Usage(std::cerr);
            return 2;
        } else {
            ids.emplace_back(arg);
        }
    }
    std::error_code error;
    if (!std::filesystem::is_directory(content / "structures", error)) {
        std::cerr << "level_baker: " << (content / "structures").string() << " is not a folder\n";
        return 2;
    }

    engine::Log::SetMinimumLevel(verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    using Status = game::StructureBaker::Report::Status;
    const auto reports = check ? game::StructureBaker::Check(content, ids, verbose)
                               : game::StructureBaker::BakeAll(content, ids, verbose);
    int bad = 0;
    for (const auto& report : reports) {
        switch (report.State) {
        case Status::Current: std::cout << report.Id << ": current\n"; break;
        case Status::Written: std::cout << report.Id << ": baked\n"; break;
        case Status::Stale:
        case Status::Missing:
        case Status::Failed:
            std::cerr << report.Id << ": " << report.Message << "\n";
            ++bad;
            break;
        }
    }
    if (reports.empty()) std::cerr << "level_baker: no structures found in " << (content / "structures").string() << "\n";
    if (bad > 0) {
        std::cerr << "level_baker: " << bad << " of " << reports.size() << " structures "
                  << (check ? "need baking" : "failed") << "\n";
        return 1;
    }
    return reports.empty() ? 1 : 0;
}
