// Looks into save files with exactly the game's own code:
//   save_tool decode FILE        prints the JSON document
//   save_tool encode JSON FILE   writes JSON (a file, or - for stdin) as a save
//   save_tool check FILE         says whether the game would load it, and why not
#include "game/economy/SaveFileCodec.h"
#include "game/economy/SaveSystem.h"
#include "game/scene/GameSaveLayout.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// Returns the exit code for wrong usage, so main can pass it on; a command that fails returns 1
// instead.
int Usage() {
    std::cerr << "usage: save_tool decode FILE\n"
                 "       save_tool encode JSON-FILE|- SAVE-FILE\n"
                 "       save_tool check FILE\n";
    return 2;
}

// Does not check the layout, so a file that decodes can be read even if Check refuses it. Problems
// go to stderr, which leaves only the document on stdout for redirecting.
int Decode(const std::string& path) {
    std::string problem;
    auto json = game::SaveSystem::DecodeFile(path, problem);
    if (!json) {
        std::cerr << path << ": " << problem << "\n";
        return 1;
    }
    std::cout << *json << "\n";
    return 0;
}

// Decoding comes first and the layout check runs only if it succeeded, so the reason printed comes
// from the stage that failed. Both verdicts go to stdout; the exit code tells them apart.
int Check(const std::string& path) {
    std::string problem;
    auto json = game::SaveSystem::DecodeFile(path, problem);
    if (json && game::GameSaveLayout::Get().Check(*json, problem)) {
        std::cout << path << ": a valid save; the game loads it\n";
        return 0;
    }
    std::cout << path << ": the game would refuse it: " << problem << "\n";
    return 1;
}

// Applies the same layout check as Check before the target is touched. Line breaks at the end are
// dropped first, so output from Decode, which adds one, can be fed back in.
int Encode(const std::string& source, const std::string& target) {
    std::string json;
    if (source == "-") {
        json.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        // Binary mode keeps the bytes as they are, with no translation of line ends on Windows.
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            std::cerr << source << ": cannot read the file\n";
            return 1;
        }
        json.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    while (!json.empty() && (json.back() == '\n' || json.back() == '\r')) json.pop_back();
    std::string problem;
    if (!game::GameSaveLayout::Get().Check(json, problem)) {
        std::cerr << source << ": not a save document: " << problem << "\n";
        return 1;
    }
    const std::string text = game::SaveFileCodec::Encode(json);
    // An empty encoding counts as a failure and is not written, so it cannot replace an existing
    // save.
    if (text.empty() || !game::SaveFileCodec::WriteFile(target, text)) {
        std::cerr << target << ": could not write the save\n";
        return 1;
    }
    std::cout << target << ": written\n";
    return 0;
}

} // namespace

// The argument count must match the command exactly; a missing or extra one prints the usage.
int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "decode" && argc == 3) return Decode(argv[2]);
    if (command == "check" && argc == 3) return Check(argv[2]);
    if (command == "encode" && argc == 4) return Encode(argv[2], argv[3]);
    return Usage();
}
