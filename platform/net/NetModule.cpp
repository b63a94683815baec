#include "platform/net/NetModule.h"

#include "platform/engine/Engine.h"
#include "platform/net/NetLink.h"

#include <algorithm>

namespace {

// Bounds one frame's share of network work, so that a flood of data cannot hold a frame up.
constexpr int MaximumHandlersPerFrame = 4096;

} // namespace

NetModule& NetModule::Current() { return Engine::Current().Module<NetModule>(); }

NetModule::~NetModule()
{
    // Clients may outlive the engine; their sockets must not outlive the io_context.
    for (const auto& weak : links_) {
        if (auto link = weak.lock()) link->Abandon();
    }
}

bool NetModule::AnyActive() const
{
    return std::any_of(links_.begin(), links_.end(), [](const std::weak_ptr<NetLink>& weak) {
        const auto link = weak.lock();
        return link && link->Active();
    });
}

void NetModule::BeginFrame()
{
    io_.restart();
    for (int i = 0; i < MaximumHandlersPerFrame && io_.poll_one() > 0; ++i) {
    }
}

void NetModule::EndFrame()
{
    for (size_t i = 0; i < links_.size(); ++i) {
        if (auto link = links_[i].lock()) link->Flush();
    }
    ForgetGoneLinks();
}

void NetModule::ForgetGoneLinks()
{
    // A closed link stays listed while its client holds it: its socket must still go before the io_context.
    std::erase_if(links_, [](const std::weak_ptr<NetLink>& weak) { return weak.expired(); });
}
