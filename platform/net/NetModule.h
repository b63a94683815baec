#pragma once

#include "platform/engine/EngineModule.h"

#include <asio/io_context.hpp>

#include <memory>
#include <vector>

class NetLink;

// The client networking's place in the frame loop: the engine's one io_context, polled when a
// frame begins so that every handler runs on the main thread, in the order things arrived;
// the frames sent during a frame go out together when it ends.
class NetModule final : public EngineModule {
public:
    NetModule() = default;
    ~NetModule() override;
    NetModule(const NetModule&) = delete;
    NetModule& operator=(const NetModule&) = delete;

    static NetModule& Current();

    asio::io_context& Io() { return io_; }
    void Track(const std::shared_ptr<NetLink>& link) { links_.push_back(link); }
    // Some link is looking up its host, connecting or connected.
    bool AnyActive() const;

    void BeginFrame() override;
    void EndFrame() override;

private:
    void ForgetGoneLinks();

    asio::io_context io_;
    std::vector<std::weak_ptr<NetLink>> links_;
};
