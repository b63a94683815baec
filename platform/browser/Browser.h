#pragma once

#include "platform/engine/EngineModule.h"

#include <string>
#include <string_view>
#include <vector>

// The system browser of the current engine. This machine has no browser to hand a page to, so
// the local layer logs each address it is asked to open and keeps them in order for tests.
class Browser final : public EngineModule {
public:
    static Browser& Current();

    // Opens an absolute web address; anything else is refused with an error in the log.
    bool Open(std::string_view address);
    const std::vector<std::string>& Opened() const { return opened_; }
    // An http or https address: what Open takes.
    static bool IsWebAddress(std::string_view address);

    // Escapes everything but the unreserved characters (letters, digits, "-", ".", "_", "~") as
    // %XX, so a value cannot end a query or add keys to it.
    static std::string PercentEncode(std::string_view value);

private:
    std::vector<std::string> opened_;
};
