/*
 * Yields the address that the server list connects to. A value set through Override wins;
 * otherwise the configured text is parsed anew on every Get.
 */
#include "multiplayer/MasterServerAddress.h"

#include "platform/engine/Log.h"
#include "platform/rooms/OnlineConfig.h"

#include <string>

std::optional<RoomAddress> MasterServerAddress::Get() const
{
    if (override_) return override_;
    const OnlineConfig* config = OnlineConfig::Get();
    if (!config) return std::nullopt;
    std::optional<RoomAddress> address = Parse(config->master_server_address);
    if (!address) Log::Error("server list: the configured master server address '", config->master_server_address, "' is no address");
    return address;
}

std::optional<RoomAddress> MasterServerAddress::Parse(std::string_view text)
{
    if (std::optional<RoomAddress> address = RoomAddress::Parse(text)) return address;
    // A bare host: no colon at all, or an IPv6 host in brackets.
    const bool bracketed = text.size() > 2 && text.front() == '[' && text.back() == ']';
    // A colon left over outside brackets means a host and port that did not parse, so the text is
    // refused rather than taken as a host name.
    if (text.empty() || (!bracketed && text.find(':') != std::string_view::npos)) return std::nullopt;
    // "[::1]" reaching this point becomes host "::1" on port 7071.
    const std::string_view host = bracketed ? text.substr(1, text.size() - 2) : text;
    return RoomAddress{std::string(host), DefaultPort};
}
