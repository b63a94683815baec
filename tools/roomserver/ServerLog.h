#pragma once

#include <cstdio>
#include <sstream>
#include <string>

// The relay's log: one line per call on stderr, so that stdout carries only the port.
template <class... Args> void ServerLog(const Args&... args)
{
    std::ostringstream line;
    line << "roomserver: ";
    (line << ... << args);
    line << '\n';
    const std::string text = line.str();
    std::fwrite(text.data(), 1, text.size(), stderr);
}
