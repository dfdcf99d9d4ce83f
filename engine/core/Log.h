#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* ToString(LogLevel level);

// The one log of the process. Messages go to a sink (stderr by default);
// tests swap the sink to capture what was said.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);

    template <class... Args> static void Debug(const Args&... args) { Emit(LogLevel::Debug, args...); }
    template <class... Args> static void Info(const Args&... args) { Emit(LogLevel::Info, args...); }
    template <class... Args> static void Warning(const Args&... args) { Emit(LogLevel::Warning, args...); }
    template <class... Args> static void Error(const Args&... args) { Emit(LogLevel::Error, args...); }

    // Returns the previous sink so a scope can restore it.
    static Sink SetSink(Sink sink);
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();

private:
    template <class... Args> static void Emit(LogLevel level, const Args&... args) {
        if (level < MinimumLevel()) return;
        std::ostringstream out;
        (out << ... << args);
        Write(level, out.str());
    }
};

// Captures log lines for the lifetime of the object (tests).
class LogCapture {
public:
    struct Line { LogLevel Level; std::string Text; };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return m_Lines; }
    bool Contains(LogLevel level, std::string_view fragment) const;

private:
    std::vector<Line> m_Lines;
    Log::Sink m_Previous;
    LogLevel m_PreviousLevel;
};

} // namespace engine
