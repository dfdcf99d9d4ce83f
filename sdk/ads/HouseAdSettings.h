#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// How the desktop house-ad network behaves: how often a load is filled, how
// long answers take, how long the full-screen ads run. Read from
// "house_ads.json" in the data folder, so a tester can make ads scarce or
// slow and watch the game's pacing and retries:
//   {"fill": 0.7, "latency": 1.5, "init": 0.5, "interstitial_seconds": 5,
//    "rewarded_seconds": 15, "banner_refresh": 30}
// Every key is optional.
struct HouseAdSettings {
    static constexpr const char* FileName = "house_ads.json";
    // Six numbers fit in 200 bytes; a longer file is not read.
    static constexpr size_t MaxFileBytes = 64 * 1024;

    double FillRate = 0.9;             // chance that a load finds an ad, 0..1
    double LatencySeconds = 1.0;       // from a load request to its answer
    double InitSeconds = 0.5;          // from the start request to "initialised"
    double InterstitialSeconds = 5.0;  // before an interstitial may be closed
    double RewardedSeconds = 15.0;     // watching that earns the reward
    double BannerRefreshSeconds = 30.0; // a shown banner loads a new card this often

    // The settings in `folder`: the defaults when there is no file; for a
    // file or a key that cannot be used, the defaults for what is wrong and
    // a warning that names the problem.
    static HouseAdSettings Load(const std::filesystem::path& folder);
    // Reads the keys that are there over `base`; each problem is added to
    // `problems` and leaves its value as it was.
    static HouseAdSettings FromJson(const nlohmann::json& json, HouseAdSettings base, std::vector<std::string>& problems);

    // Why a fill rate or a duration cannot be used; empty when it can.
    static std::string FillRateProblem(double fill);
    static std::string DurationProblem(double seconds);
};

} // namespace sdk
