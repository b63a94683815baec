#pragma once

#include "platform/net/MessageBase.h"
#include "platform/net/NetErrorMessage.h"
#include "platform/net/NetFrame.h"
#include "platform/net/NetMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class NetHandlerTable;
class NetLink;
class Object;

// The engine's client networking: one TCP connection to a server, carrying frames of records.
// Handlers run on the main thread when a frame begins; the frames sent during a frame go out
// together when it ends. Besides the server's messages, handlers get the local notifications
// NetFrame::Connected (32), NetFrame::Disconnected (33, only after a connection was made) and
// NetFrame::Error (34, a NetErrorMessage). A client can be moved from one owner to another with
// its connection and handlers.
class NetClient {
public:
    using Handler = std::function<void(const NetMessage&)>;

    NetClient();
    ~NetClient();
    NetClient(NetClient&& other) noexcept;
    NetClient& operator=(NetClient&& other) noexcept;
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    // Looks the host up without blocking and connects; a connection already made or under way is
    // dropped first. The outcome arrives as 32, or 34 with the reason.
    void Connect(std::string_view host, int port);

    // A later registration for the type replaces the earlier one. A handler tied to an owner is
    // dropped, never called, once the owner is destroyed.
    void RegisterHandler(uint16_t type, Handler handler, const Object* owner = nullptr);
    void UnregisterHandler(uint16_t type);

    // Queues the record's frame for the end of the frame. False, with a log line, when not
    // connected or when the frame cannot be made (a text of 32768 bytes or more, a payload
    // over 65535 bytes, a local notification type): then nothing goes out, now or later.
    bool Send(uint16_t type, const MessageBase& record);

    bool IsConnected() const;
    // Ends the connection from this side; no notification follows.
    void Disconnect();
    // Disconnects and forgets every handler.
    void Shutdown();

    // Some client of the current engine is connecting or connected.
    static bool AnyActive();

private:
    NetHandlerTable& Handlers();

    std::shared_ptr<NetHandlerTable> handlers_;
    std::shared_ptr<NetLink> link_;
};
