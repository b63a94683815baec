#include "platform/http/HttpAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

std::string Lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A part of a parsed URL, or none when the URL has no such part.
CurlText Part(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return CurlText();
    return CurlText(text);
}

bool IsLoopbackHost(std::string_view host)
{
    static constexpr std::array<std::string_view, 3> loopback = {"127.0.0.1", "[::1]", "localhost"};
    const std::string lowered = Lowered(host);
    return std::find(loopback.begin(), loopback.end(), lowered) != loopback.end();
}

} // namespace

namespace HttpAddress {

std::string Check(std::string_view address)
{
    // curl takes a C string: an address with a NUL inside would be read shorter than it is.
    if (address.find('\0') != std::string_view::npos) return "not a web address";
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return "out of memory";
    const std::string text(address);
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return "not a web address";
    }
    const CurlText scheme = Part(url.get(), CURLUPART_SCHEME);
    const CurlText host = Part(url.get(), CURLUPART_HOST);
    if (!scheme || !host || std::string_view(host.get()).empty()) return "not a web address";
    if (Part(url.get(), CURLUPART_USER) || Part(url.get(), CURLUPART_PASSWORD)) {
        return "addresses with credentials are refused";
    }
    const std::string lowered = Lowered(scheme.get());
    if (lowered == "https") return {};
    if (lowered == "http") {
        if (IsLoopbackHost(host.get())) return {};
        return "plain http is refused except to the loopback host";
    }
    return "only http and https addresses are allowed";
}

std::string ForLog(std::string_view address)
{
    std::string shown(address.substr(0, address.find_first_of("?#")));
    // Drop "user:password@" between the scheme and the host.
    const size_t hostStart = shown.find("://");
    if (hostStart != std::string::npos) {
        const size_t authorityEnd = shown.find('/', hostStart + 3);
        const size_t at = shown.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd);
        if (at != std::string::npos && at > hostStart) shown.erase(hostStart + 3, at - hostStart - 2);
    }
    // Control characters would break the log into lines of the peer's choosing.
    std::replace_if(shown.begin(), shown.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, '?');
    return shown;
}

} // namespace HttpAddress
