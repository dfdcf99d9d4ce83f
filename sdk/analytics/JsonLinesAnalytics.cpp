#include "sdk/analytics/JsonLinesAnalytics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AppendFile.h"
#include "engine/platform/Platform.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <system_error>

namespace sdk {

namespace {

// The device's local time, as the platform keeps it (tests freeze it there).
int64_t NowTicks() {
    if (engine::Engine::HasCurrent() && engine::Engine::Get().HasPlatform())
        return engine::Platform::Current().Clock().NowTicks();
    return engine::WallClock().NowTicks();
}

std::string NewSessionId() {
    std::random_device device;
    std::ostringstream out;
    static constexpr char Hex[] = "0123456789abcdef";
    for (int i = 0; i < 4; ++i) {
        const uint32_t word = device();
        for (int shift = 28; shift >= 0; shift -= 4) out << Hex[(word >> shift) & 0xf];
    }
    return out.str();
}

} // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path folder, double initSeconds)
    : m_Folder(std::move(folder)), m_InitSeconds(initSeconds), m_Session(NewSessionId()) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (m_Ready) Flush();
}

void JsonLinesAnalytics::Activate() {
    if (m_Activated) return;
    m_Activated = true;
    m_Queue.Post(
        [this] {
            m_Ready = true;
            m_Initialized.Raise();
        },
        m_InitSeconds);
}

void JsonLinesAnalytics::ReportEvent(const std::string& name, const EventParams& params) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = FormatTicks(NowTicks());
    line["session"] = m_Session;
    line["seq"] = ++m_Sequence;
    line["name"] = name;
    line["params"] = params.ToJson();
    // Replacement of bad UTF-8, so one odd world name cannot stop the log.
    m_Buffer.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    if (m_Ready && m_Buffer.size() >= BatchSize) Flush();
}

void JsonLinesAnalytics::SendEventsBuffer() {
    if (m_Ready) Flush();
}

void JsonLinesAnalytics::Flush() {
    if (m_Buffer.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(m_Folder, ec);
    RotateIfFull();
    std::string text;
    for (const std::string& line : m_Buffer) text += line + '\n';
    // Analytics never gets in the game's way: a failed write (a pipe or a
    // link planted in the file's place too) is reported and those events
    // are let go.
    if (const std::string problem = engine::AppendFile::Append(File(), text); !problem.empty())
        engine::Log::Warning("analytics: could not write ", m_Buffer.size(), " events to ", File().string(), " (it ",
                             problem, ")");
    m_Buffer.clear();
}

void JsonLinesAnalytics::RotateIfFull() {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(File(), ec);
    if (ec || size < m_MaxFileBytes) return;
    std::filesystem::rename(File(), m_Folder / PreviousFileName, ec);
    if (ec) engine::Log::Warning("analytics: could not start a new ", FileName, ": ", ec.message());
}

std::string JsonLinesAnalytics::FormatTicks(int64_t ticks) {
    constexpr int64_t TicksPerDay = 86'400 * engine::WallClock::TicksPerSecond;
    int64_t days = ticks / TicksPerDay;
    int64_t rest = ticks % TicksPerDay;
    if (rest < 0) {
        rest += TicksPerDay;
        --days;
    }
    // Days since 0001-01-01 to a civil date (proleptic Gregorian), by way of
    // days since 0000-03-01, so leap days fall at the end of each year.
    int64_t z = days + 306; // 0001-01-01 is day 306 after 0000-03-01
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const int64_t doe = z - era * 146'097;
    const int64_t yoe = (doe - doe / 1'460 + doe / 36'524 - doe / 146'096) / 365;
    int64_t year = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2) ++year;
    const int64_t millis = rest / 10'000;
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(millis / 3'600'000),
                  static_cast<long long>(millis / 60'000 % 60), static_cast<long long>(millis / 1000 % 60),
                  static_cast<long long>(millis % 1000));
    return text;
}

} // namespace sdk
