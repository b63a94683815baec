/*
 * Stands in for a system browser by recording addresses. Open lets through only what IsWebAddress
 * accepts and appends it to opened_ in call order; a refused address is logged but not recorded.
 */
#include "platform/browser/Browser.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

Browser& Browser::Current() { return Engine::Current().Module<Browser>(); }

bool Browser::IsWebAddress(std::string_view address)
{
    return address.starts_with("https://") || address.starts_with("http://");
}

bool Browser::Open(std::string_view address)
{
    if (!IsWebAddress(address)) {
        Log::Error("browser: '", address, "' is not a web address");
        return false;
    }
    Log::Info("browser: opening ", address);
    opened_.emplace_back(address);
    return true;
}

std::string Browser::PercentEncode(std::string_view value)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : value) {
        // A signed char would turn bytes above 0x7F into negative table indexes. UTF-8 "é" is C3
        // A9 and becomes %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (letterOrDigit || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0x0F];
        }
    }
    return encoded;
}
