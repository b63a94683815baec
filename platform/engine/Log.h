#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

enum class LogLevel { Debug, Info, Warning, Error };

// The engine's log: one line per call, to stderr unless a sink is installed.
// Arguments are streamed together, so callers write Log::Info("loaded ", name, " in ", ms, " ms").
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    template <class... Args> static void Debug(const Args&... args) { Emit(LogLevel::Debug, args...); }
    template <class... Args> static void Info(const Args&... args) { Emit(LogLevel::Info, args...); }
    template <class... Args> static void Warning(const Args&... args) { Emit(LogLevel::Warning, args...); }
    template <class... Args> static void Error(const Args&... args) { Emit(LogLevel::Error, args...); }

    static void Write(LogLevel level, std::string_view message);
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Replaces the output; an empty sink restores stderr. Returns the previous sink.
    static Sink SetSink(Sink sink);
    // The output with no sink installed, for a sink that passes lines on ("[info] text").
    static void WriteToStderr(LogLevel level, std::string_view message);

private:
    template <class... Args> static void Emit(LogLevel level, const Args&... args)
    {
        if (level < MinimumLevel()) return;
        std::ostringstream line;
        (line << ... << args);
        Write(level, line.str());
    }
};

// Captures log lines for the lifetime of the object; tests read what was said.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::string& Text() const { return text_; }
    bool Contains(std::string_view fragment) const { return text_.find(fragment) != std::string::npos; }

private:
    std::string text_;
    Log::Sink previous_;
};
