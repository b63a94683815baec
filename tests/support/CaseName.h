#pragma once

#include <cctype>
#include <string>

// A parameterised case's name from its description: the words run together, each capitalised,
// everything but letters and digits dropped, at most 60 characters.
inline std::string CaseName(const char* what)
{
    std::string name;
    bool upper = true;
    for (const char* c = what; *c && name.size() < 60; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}
