#include "app/RunFolder.h"

#include "app/CommandLine.h"
#include "engine/platform/ScratchFolder.h"

#include <ostream>
#include <string>

namespace app {

int RunFolder::Use(const CommandLine& line, std::string_view mode, std::ostream& err,
                   const std::function<int(const std::filesystem::path&)>& play) {
    if (!line.DataFolder.empty()) return play(line.DataFolder);
    engine::ScratchFolder scratch("piecework-" + std::string(mode));
    if (scratch.Path().empty()) {
        err << "piecework: --" << mode << " could not make a folder for its game in "
            << std::filesystem::temp_directory_path().string() << "; pass --data-dir DIR\n";
        return 1;
    }
    return play(scratch.Path());
}

} // namespace app
