// Every test process gets its own empty data folder, so no test reads or
// writes the real player's preferences and saves, and tests running in
// parallel never share files. A test may still point PIECEWORK_DATA_DIR
// elsewhere itself.
#include "engine/platform/ScratchFolder.h"

#include <stdlib.h>

namespace {

struct TestDataFolder {
    engine::ScratchFolder Folder{"piecework-test"};

    TestDataFolder() {
        if (!Folder.Path().empty()) ::setenv("PIECEWORK_DATA_DIR", Folder.Path().c_str(), 1);
    }
};

const TestDataFolder g_Folder;

} // namespace
