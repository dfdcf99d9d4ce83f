/*
 * Sends each message that reaches the minimum level to one process-wide sink. The sink and the
 * level are function-local statics, made on first use, so logging works even from another static's
 * constructor. LogCapture swaps in a sink that appends to its own lines and lowers the level to
 * Debug, then puts both back when destroyed, so nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <vector>

namespace engine {

namespace {

void StderrSink(LogLevel level, std::string_view message) {
    // A string_view need not end in a zero byte, so the precision bounds what is printed.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = StderrSink;
    return sink;
}

LogLevel& CurrentLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

} // namespace

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    if (level < CurrentLevel()) return;
    // An empty sink drops the message.
    if (auto& sink = CurrentSink()) sink(level, message);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetMinimumLevel(LogLevel level) { CurrentLevel() = level; }
LogLevel Log::MinimumLevel() { return CurrentLevel(); }

LogCapture::LogCapture() : m_PreviousLevel(Log::MinimumLevel()) {
    m_Previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        m_Lines.push_back({level, std::string(text)});
    });
    Log::SetMinimumLevel(LogLevel::Debug);
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(m_Previous));
    Log::SetMinimumLevel(m_PreviousLevel);
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& line : m_Lines)
        if (line.Level == level && line.Text.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace engine
