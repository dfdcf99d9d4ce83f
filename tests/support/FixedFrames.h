#pragma once

#include "engine/backend/headless/HeadlessBackend.h"
#include "support/TempFolder.h"

namespace testing_support {

// A headless engine's options for a stepped clock of `frameSeconds` a frame,
// with `data` as the player's data folder: the start most fixtures share.
inline engine::HeadlessBackend::Options FixedFrames(double frameSeconds, const TempFolder& data) {
    engine::HeadlessBackend::Options options;
    options.FrameSeconds = frameSeconds;
    options.DataFolder = data.Path();
    return options;
}

} // namespace testing_support
