/*
 * Filters finished log lines by level and passes each one to the installed sink, or to stderr when
 * the sink is empty. The minimum level and the sink are shared by the whole process, and
 * ScopedLogCapture works by swapping that one sink for its lifetime.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace {

LogLevel minimumLevel = LogLevel::Info;
Log::Sink sink;

const char* LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

} // namespace

void Log::Write(LogLevel level, std::string_view message)
{
    // Emit makes the same test before it formats; this one covers callers that come straight to
    // Write.
    if (level < minimumLevel) return;
    if (sink) {
        sink(level, message);
        return;
    }
    WriteToStderr(level, message);
}

void Log::WriteToStderr(LogLevel level, std::string_view message)
{
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::SetMinimumLevel(LogLevel level) { minimumLevel = level; }
LogLevel Log::MinimumLevel() { return minimumLevel; }

Log::Sink Log::SetSink(Sink newSink)
{
    Sink old = std::move(sink);
    sink = std::move(newSink);
    return old;
}

ScopedLogCapture::ScopedLogCapture()
{
    // The sink holds this object's address. Captured lines no longer reach the previous sink.
    previous_ = Log::SetSink([this](LogLevel level, std::string_view message) {
        text_ += LevelName(level);
        text_ += ": ";
        text_ += message;
        text_ += '\n';
    });
}

// Nested captures must end in reverse order, or a sink of a destroyed capture is put back.
ScopedLogCapture::~ScopedLogCapture() { Log::SetSink(std::move(previous_)); }
