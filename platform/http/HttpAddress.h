#pragma once

#include <string>
#include <string_view>

// The rule every address and every redirect target must pass before any network use:
// https anywhere, plain http only to this machine's loopback host.
namespace HttpAddress {

// Empty when the address may be used; otherwise why not.
std::string Check(std::string_view address);

// The address as a log line may show it: no query, no fragment, no user name or password.
std::string ForLog(std::string_view address);

} // namespace HttpAddress
