#pragma once

#include <cstdio>
#include <sstream>
#include <string>

// The servers' log: one line per call on stderr, so that stdout carries only the port. Each
// line begins with the server's name, which its main sets once.
inline std::string& ServerLogName()
{
    static std::string name = "server";
    return name;
}

template <class... Args> void ServerLog(const Args&... args)
{
    std::ostringstream line;
    line << ServerLogName() << ": ";
    (line << ... << args);
    line << '\n';
    const std::string text = line.str();
    std::fwrite(text.data(), 1, text.size(), stderr);
}
