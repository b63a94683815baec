/*
 * Holds a TCP connection to the master server and sends the registration over it. Start leads
 * through resolving and connecting to the first registration and a read loop that notices the
 * connection's end. A failure at any stage goes to Retry, which closes the socket and begins again
 * at resolving after a pause. The stopped_ flag ends whichever chain is running, and connected_
 * decides whether anything may be written. The outer class only forwards to the Core, which the
 * pending handlers share.
 */
#include "tools/gameserver/MasterRegistration.h"

#include "platform/net/NetFrame.h"
#include "tools/servercommon/ServerLog.h"

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <array>
#include <chrono>
#include <vector>

namespace {

constexpr auto RetryInterval = std::chrono::seconds(2);

} // namespace

// Pending operations hold the core, so it outlives the MasterRegistration that made it until they end.
class MasterRegistration::Core : public std::enable_shared_from_this<Core> {
public:
    // Nothing is started here: Connect needs shared_from_this, which works only once a shared_ptr
    // owns the object.
    Core(asio::io_context& io, std::string host, uint16_t port, ServerRegistration registration)
        : host_(std::move(host)), port_(port), registration_(std::move(registration)), resolver_(io), socket_(io),
          retry_(io)
    {
    }

    void Start()
    {
        stopped_ = false;
        Connect();
    }

    void SetPlayerCount(int players)
    {
        if (registration_.curr_players == players) return;
        // Stored even while there is no connection, so the next one registers with the current
        // count. If it goes from 3 to 5 while the master is away, only the 5 is sent.
        registration_.curr_players = players;
        if (connected_) SendRegistration();
    }

    void Stop()
    {
        // Set before the cancels, so that the handlers they complete see a stop and not a failure
        // to retry.
        stopped_ = true;
        retry_.cancel();
        resolver_.cancel();
        CloseSocket();
    }

private:
    void Connect()
    {
        auto self = shared_from_this();
        // Resolved again on every attempt, so a master whose name has moved to another address is
        // found. The port is passed as a number, with no lookup of service names.
        resolver_.async_resolve(host_, std::to_string(port_), asio::ip::tcp::resolver::numeric_service,
                                [self](const asio::error_code& error, const asio::ip::tcp::resolver::results_type& found) {
                                    if (self->stopped_) return;
                                    if (error) return self->Retry("cannot resolve the master server", error);
                                    self->ConnectTo(found);
                                });
    }

    void ConnectTo(const asio::ip::tcp::resolver::results_type& addresses)
    {
        auto self = shared_from_this();
        // Tries the resolved addresses in turn and reports an error only when none of them
        // accepts.
        asio::async_connect(socket_, addresses, [self](const asio::error_code& error, const asio::ip::tcp::endpoint&) {
            if (self->stopped_) return;
            if (error) return self->Retry("cannot reach the master server", error);
            // Must be set before SendRegistration, because Flush writes nothing while it is false.
            self->connected_ = true;
            self->failedBefore_ = false;
            ServerLog("registered with the master server at ", self->host_, ":", self->port_);
            self->SendRegistration();
            self->ReadMore();
        });
    }

    // The master sends nothing back; reading tells when it goes.
    void ReadMore()
    {
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(readBuffer_), [self](const asio::error_code& error, size_t) {
            // A failed write may already have gone through Retry and closed the socket; without
            // the connected_ test the read that fails after it would start a second retry.
            if (self->stopped_ || !self->connected_) return;
            if (error) return self->Retry("lost the master server", error);
            self->ReadMore();
        });
    }

    void SendRegistration()
    {
        NetFrame::Append(outbox_, ServerRegistration::msg_register_server, registration_);
        Flush();
    }

    void Flush()
    {
        // One write at a time. Records appended meanwhile wait in outbox_, because the buffer
        // handed to async_write must not change until its handler runs.
        if (writeInFlight_ || outbox_.empty() || !connected_) return;
        writing_.swap(outbox_);
        outbox_.clear();
        writeInFlight_ = true;
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(writing_), [self](const asio::error_code& error, size_t) {
            // Reset before the early return, even after a lost connection; left set, it would
            // block every write on the next one.
            self->writeInFlight_ = false;
            self->writing_.clear();
            if (self->stopped_ || !self->connected_) return;
            if (error) return self->Retry("lost the master server", error);
            // Sends what was appended while this write was under way.
            self->Flush();
        });
    }

    // Logs the first failure of a run only: a master that stays away must not fill the log.
    void Retry(const char* what, const asio::error_code& error)
    {
        // connected_ is still true here if a working connection was lost, which is always logged.
        // With a master that stays down, the first refusal is logged and the later ones are silent
        // until a connection succeeds. CloseSocket clears connected_, so it has to come after this
        // test.
        if (connected_ || !failedBefore_)
            ServerLog(what, " at ", host_, ":", port_, ": ", error.message(), "; trying again every ",
                      RetryInterval.count(), " s");
        failedBefore_ = true;
        CloseSocket();
        auto self = shared_from_this();
        retry_.expires_after(RetryInterval);
        retry_.async_wait([self](const asio::error_code& cancelled) {
            if (!cancelled && !self->stopped_) self->Connect();
        });
    }

    void CloseSocket()
    {
        connected_ = false;
        // Unsent records can go, since each new connection starts with a full registration.
        // writing_ is left alone, as a pending write may still be using it.
        outbox_.clear();
        // Shutting down a socket that never connected fails, and that does not matter here.
        asio::error_code ignored;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    std::string host_;
    uint16_t port_;
    ServerRegistration registration_;
    asio::ip::tcp::resolver resolver_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer retry_;
    std::array<uint8_t, 512> readBuffer_{};
    std::vector<uint8_t> outbox_;
    std::vector<uint8_t> writing_;
    bool connected_ = false;
    bool writeInFlight_ = false;
    bool failedBefore_ = false;
    // True until Start, which clears it before connecting.
    bool stopped_ = true;
};

MasterRegistration::MasterRegistration(asio::io_context& io, std::string host, uint16_t port, ServerRegistration registration)
    : core_(std::make_shared<Core>(io, std::move(host), port, std::move(registration)))
{
}

// Handlers still pending keep the Core alive past this point; they find stopped_ set and end.
MasterRegistration::~MasterRegistration() { core_->Stop(); }

void MasterRegistration::Start() { core_->Start(); }
void MasterRegistration::SetPlayerCount(int players) { core_->SetPlayerCount(players); }
void MasterRegistration::Stop() { core_->Stop(); }
