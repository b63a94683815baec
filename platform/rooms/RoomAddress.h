#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

// Where the room service listens: "HOST:PORT", an IPv6 host in brackets ("[::1]:7080"). Header
// only, so that the app's command line can check an address without the rest of the service.
struct RoomAddress {
    std::string host;
    int port = 0;

    // None for a missing host, no colon, or a port that is not a whole number from 1 to 65535.
    static std::optional<RoomAddress> Parse(std::string_view text)
    {
        const size_t colon = text.rfind(':');
        if (colon == std::string_view::npos) return std::nullopt;
        std::string_view host = text.substr(0, colon);
        const std::string_view port = text.substr(colon + 1);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        else if (host.find(':') != std::string_view::npos) return std::nullopt; // an IPv6 host needs its brackets
        if (host.empty()) return std::nullopt;
        int number = 0;
        const auto [end, status] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (status != std::errc{} || end != port.data() + port.size() || number < 1 || number > 65535) return std::nullopt;
        return RoomAddress{std::string(host), number};
    }

    std::string Text() const
    {
        const bool bracketed = host.find(':') != std::string::npos;
        return (bracketed ? "[" + host + "]" : host) + ":" + std::to_string(port);
    }

    bool operator==(const RoomAddress&) const = default;
};
