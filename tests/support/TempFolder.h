#pragma once

#include "engine/platform/ScratchFolder.h"

namespace testing_support {

// A fresh empty folder for one test case, removed when it ends.
class TempFolder : public engine::ScratchFolder {
public:
    TempFolder() : engine::ScratchFolder("piecework-case") {}
};

} // namespace testing_support
