/*
 * Pairs a handler table, which survives reconnects, with a link made afresh by each Connect, so
 * late completions of an old connection cannot disturb the new one. The link refers to the table
 * only weakly, and NetModule supplies its io context and is given each link to track. Send only
 * queues into the link.
 */
#include "platform/net/NetClient.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/net/NetHandlerTable.h"
#include "platform/net/NetLink.h"
#include "platform/net/NetModule.h"

#include <string>
#include <utility>

NetClient::NetClient() : handlers_(std::make_shared<NetHandlerTable>()) {}

NetClient::~NetClient() { Shutdown(); }

NetClient::NetClient(NetClient&& other) noexcept
    : handlers_(std::move(other.handlers_)), link_(std::move(other.link_))
{
}

NetClient& NetClient::operator=(NetClient&& other) noexcept
{
    if (this != &other) {
        Shutdown();
        handlers_ = std::move(other.handlers_);
        link_ = std::move(other.link_);
    }
    return *this;
}

NetHandlerTable& NetClient::Handlers()
{
    // A moved-from client starts over with a table of its own.
    if (!handlers_) handlers_ = std::make_shared<NetHandlerTable>();
    return *handlers_;
}

void NetClient::Connect(std::string_view host, int port)
{
    Disconnect();
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        Log::Error("net: no engine to connect through");
        return;
    }
    NetModule& module = engine->Module<NetModule>();
    // Called for its side effect: it creates the table if a move took it, since the link would
    // have nothing to deliver to without one.
    Handlers();
    link_ = std::make_shared<NetLink>(module.Io(), handlers_);
    module.Track(link_);
    link_->Start(std::string(host), port);
}

void NetClient::RegisterHandler(uint16_t type, Handler handler, const Object* owner)
{
    Handlers().Register(type, std::move(handler), owner);
}

void NetClient::UnregisterHandler(uint16_t type) { Handlers().Unregister(type); }

bool NetClient::Send(uint16_t type, const MessageBase& record)
{
    // Also refuses while the link is still resolving or connecting; records are not held for a
    // connection yet to be made.
    if (!IsConnected()) {
        Log::Warning("net: message ", type, " not sent: not connected");
        return false;
    }
    const NetFrame::Result result = link_->Queue(type, record);
    if (result != NetFrame::Result::Written) {
        Log::Warning("net: message ", type, " not sent: ", NetFrame::Describe(result));
        return false;
    }
    return true;
}

bool NetClient::IsConnected() const { return link_ && link_->State() == NetLink::Status::Connected; }

void NetClient::Disconnect()
{
    if (!link_) return;
    // Pending completions hold the link too, so dropping the pointer alone would leave the
    // connection open.
    link_->Close();
    link_.reset();
}

void NetClient::Shutdown()
{
    Disconnect();
    // A moved-from client has no table, and its destructor comes through here.
    if (handlers_) handlers_->Clear();
}

bool NetClient::AnyActive()
{
    const Engine* engine = Engine::TryCurrent();
    const NetModule* module = engine ? engine->FindModule<NetModule>() : nullptr;
    return module && module->AnyActive();
}
