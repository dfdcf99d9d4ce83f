/*
 * Turns an optional JSON file into settings that are usable whatever the file holds. Load reads
 * the text with a size limit and parses it, and FromJson then lays the valid keys over a set of
 * defaults. Problems are collected as text rather than thrown, so one bad value doesn't stop the
 * others from being read, and Load logs them at the end with the path.
 */
#include "sdk/ads/HouseAdSettings.h"

#include "engine/core/Log.h"
#include "engine/platform/BoundedFile.h"

#include <cmath>

namespace sdk {

namespace {

// Ten minutes is already far beyond any real SDK; more is a typo.
constexpr double MaxSeconds = 600;

// Writes `out` only after the type and range checks pass; a missing key is no problem and adds no
// message. For example, "fill": 1.5 adds a message and leaves the 0.9 that was there.
void ReadNumber(const nlohmann::json& json, const char* key, double& out, std::string (*problemOf)(double),
                std::vector<std::string>& problems) {
    auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_number()) {
        problems.push_back(std::string("\"") + key + "\" must be a number");
        return;
    }
    const double value = it->get<double>();
    if (std::string why = problemOf(value); !why.empty()) {
        problems.push_back(std::string("\"") + key + "\" " + why);
        return;
    }
    out = value;
}

} // namespace

std::string HouseAdSettings::FillRateProblem(double fill) {
    // The finite test is needed for NaN, which would pass both comparisons.
    if (!std::isfinite(fill) || fill < 0 || fill > 1) return "must be between 0 and 1";
    return "";
}

std::string HouseAdSettings::DurationProblem(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > MaxSeconds) return "must be between 0 and 600 seconds";
    return "";
}

HouseAdSettings HouseAdSettings::FromJson(const nlohmann::json& json, HouseAdSettings base,
                                          std::vector<std::string>& problems) {
    // The loop over the keys below calls it.key(), which the JSON library allows only for objects.
    if (!json.is_object()) {
        problems.push_back("the settings must be a JSON object");
        return base;
    }
    ReadNumber(json, "fill", base.FillRate, &FillRateProblem, problems);
    ReadNumber(json, "latency", base.LatencySeconds, &DurationProblem, problems);
    ReadNumber(json, "init", base.InitSeconds, &DurationProblem, problems);
    ReadNumber(json, "interstitial_seconds", base.InterstitialSeconds, &DurationProblem, problems);
    ReadNumber(json, "rewarded_seconds", base.RewardedSeconds, &DurationProblem, problems);
    ReadNumber(json, "banner_refresh", base.BannerRefreshSeconds, &DurationProblem, problems);
    // A refresh of 0 would load banners every frame.
    if (base.BannerRefreshSeconds < 1) {
        problems.push_back("\"banner_refresh\" must be at least 1 second");
        // DurationProblem accepts anything from 0 to 600, so a value such as 0.5 is already in
        // base and has to be replaced here; it becomes 30.
        base.BannerRefreshSeconds = HouseAdSettings{}.BannerRefreshSeconds;
    }
    // Unknown keys change nothing, but reporting them exposes a misspelt name that would otherwise
    // look like a setting without effect.
    for (auto it = json.begin(); it != json.end(); ++it) {
        static const char* const Known[] = {"fill", "latency", "init", "interstitial_seconds", "rewarded_seconds",
                                            "banner_refresh"};
        bool known = false;
        for (const char* k : Known) known = known || it.key() == k;
        if (!known) problems.push_back("unknown key \"" + it.key() + "\"");
    }
    return base;
}

HouseAdSettings HouseAdSettings::Load(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / FileName;
    // A tester's own file, only read: a link to it is fine, a pipe or an
    // endless file in its place is not (never waited on, never read whole).
    const engine::BoundedFile::Result file =
        engine::BoundedFile::Read(path, MaxFileBytes, engine::BoundedFile::Links::Follow);
    // Having no file is the normal case and stays silent; any other failure to read is logged.
    if (file.Outcome == engine::BoundedFile::Status::Missing) return {};
    if (!file.Ok()) {
        engine::Log::Warning(path.string(), ": ", file.Problem, "; house ads use their defaults");
        return {};
    }
    // The last argument turns exceptions off: bad text gives a discarded value, tested next.
    nlohmann::json json = nlohmann::json::parse(file.Text, nullptr, false);
    if (json.is_discarded()) {
        engine::Log::Warning(path.string(), ": not JSON; house ads use their defaults");
        return {};
    }
    std::vector<std::string> problems;
    HouseAdSettings settings = FromJson(json, {}, problems);
    for (const std::string& problem : problems)
        engine::Log::Warning(path.string(), ": ", problem, "; that setting keeps its default");
    return settings;
}

} // namespace sdk
