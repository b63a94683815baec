/*
 * Plays back canned HTTP replies over loopback and parses multipart form bodies. The constructor
 * opens the listener and starts the accept thread, which hands each accepted connection to a
 * worker that reads one request, records it, then answers, stalls or cuts the answer short. The
 * reply table and the request log are shared between the test's thread and the workers under one
 * mutex. A pipe ends it all: one byte written by the destructor wakes the accept thread and the
 * workers wherever they wait for input. The multipart parser stands apart and works on a recorded
 * request's content type and body.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <tuple>

namespace testhttp {

namespace {

bool SameText(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal takes only the start of b and would read past a
    // shorter one. The casts matter since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

void SendAll(int connection, std::string_view bytes)
{
    // send may take only part of the bytes, so the loop drops what went out and offers the rest
    // again.
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a client that has already gone would raise SIGPIPE and
        // end the whole test process.
        const ssize_t sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
}

// Waits until the connection has bytes (or has closed) or the server stops. False on stop.
bool WaitReadable(int connection, int stopFd)
{
    pollfd fds[2] = {{connection, POLLIN, 0}, {stopFd, POLLIN, 0}};
    // poll fails when a signal interrupts it, for one, and is then simply repeated. With no
    // timeout, the stop pipe is what ends a wait on a silent client.
    while (::poll(fds, 2, -1) < 0) {
    }
    // The stop byte is never read from the pipe, so it stays visible to every thread that polls.
    // Stop also wins when the connection has bytes at the same moment.
    return (fds[1].revents & POLLIN) == 0;
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    // Codes not listed still get a phrase, so 503 goes out as "HTTP/1.1 503 Status".
    default: return "Status";
    }
}

} // namespace

std::string RecordedRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (SameText(key, name)) return value;
    }
    return {};
}

// A failure at any step leaves listener_ at -1 and starts no thread, which a test sees through
// Listening().
LocalHttpServer::LocalHttpServer()
{
    if (::pipe(stopPipe_) != 0) return;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        return;
    }
    // Set before the thread starts, because AcceptLoop polls listener_ from its first step.
    listener_ = listener;
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer()
{
    if (stopPipe_[1] >= 0) {
        const char stop = 's';
        [[maybe_unused]] ssize_t written = ::write(stopPipe_[1], &stop, 1);
    }
    // The acceptor is joined first, so workers_ can no longer grow while it is walked. The
    // descriptors are closed only after the joins, since the threads poll them until they end.
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& worker : workers_) worker.join();
    if (listener_ >= 0) ::close(listener_);
    for (int fd : stopPipe_) {
        if (fd >= 0) ::close(fd);
    }
}

std::string LocalHttpServer::Url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LocalHttpServer::Set(const std::string& path, Reply reply)
{
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

std::vector<RecordedRequest> LocalHttpServer::Requests() const
{
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so a test can walk it while workers go on recording.
    return requests_;
}

Reply LocalHttpServer::ReplyFor(const std::string& target) const
{
    // Replies are keyed without the query: "/a?x=1" looks up "/a". With no question mark find
    // gives npos and substr keeps the whole target.
    const std::string path = target.substr(0, target.find('?'));
    std::lock_guard lock(mutex_);
    if (auto found = replies_.find(path); found != replies_.end()) return found->second;
    Reply missing;
    missing.status = 404;
    missing.body = "not found";
    return missing;
}

void LocalHttpServer::AcceptLoop()
{
    while (WaitReadable(listener_, stopPipe_[0])) {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        // Counted on accept, before anything is read, so a client that connects and sends no
        // request still counts here but not in Requests().
        ++connections_;
        // Only this thread touches the workers until the destructor joins it.
        workers_.emplace_back([this, connection] {
            Serve(connection);
            ::close(connection);
        });
    }
}

void LocalHttpServer::Serve(int connection)
{
    std::string received;
    size_t headerEnd = std::string::npos;
    char buffer[16384];
    auto readMore = [&] {
        if (!WaitReadable(connection, stopPipe_[0])) return false;
        const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
        if (got <= 0) return false;
        received.append(buffer, static_cast<size_t>(got));
        return true;
    };
    // The header block may arrive in several pieces. A client that leaves before the blank line
    // gets no answer and is not recorded.
    while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos) {
        if (!readMore()) return;
    }

    RecordedRequest request;
    // This view points into received, whose next append may move the bytes. All that is kept must
    // therefore be copied into request before the body is read below.
    std::string_view head(received.data(), headerEnd);
    const size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = requestLine.find(' ', space1 + 1);
    request.method = std::string(requestLine.substr(0, space1));
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4.
    request.target = std::string(requestLine.substr(space1 + 1, space2 - space1 - 1));
    size_t at = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t next = head.find("\r\n", at);
        if (next == std::string_view::npos) next = head.size();
        const std::string_view line = head.substr(at, next - at);
        if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
            request.headers.emplace_back(std::string(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
        }
        at = next + 2;
    }
    const std::string lengthText = request.Header("Content-Length");
    const size_t bodyLength = lengthText.empty() ? 0 : std::stoul(lengthText);
    // The body starts 4 bytes past headerEnd, after the blank line, and part of it may have come
    // with the headers: 60 bytes received with headerEnd at 50 already hold 6 of it.
    while (received.size() - (headerEnd + 4) < bodyLength) {
        if (!readMore()) return;
    }
    request.body = received.substr(headerEnd + 4, bodyLength);
    const Reply reply = ReplyFor(request.target);
    {
        // Recorded before any byte is sent, so a test that has its answer finds the request in
        // Requests(); stalled requests are listed too.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }

    if (reply.kind == Reply::Kind::Stall) {
        // Until the client closes (recv sees the end) or the server stops.
        while (readMore()) {
        }
        return;
    }
    std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    for (const auto& [key, value] : reply.headers) answer += key + ": " + value + "\r\n";
    // Declares the full size even for DropHalfway: a body of 10 bytes announces 10 and sends 5,
    // which is how the client notices the loss. With declareLength off, the half would pass for a
    // whole body.
    if (reply.declareLength) answer += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    answer += "Connection: close\r\n\r\n";
    const size_t bodyShown = reply.kind == Reply::Kind::DropHalfway ? reply.body.size() / 2 : reply.body.size();
    answer.append(reply.body, 0, bodyShown);
    SendAll(connection, answer);
    ::shutdown(connection, SHUT_WR);
}

std::vector<FormPart> ParseMultipart(std::string_view contentType, std::string_view body)
{
    const size_t boundaryAt = contentType.find("boundary=");
    if (boundaryAt == std::string_view::npos) return {};
    // Everything after "boundary=" is taken as the boundary, so it has to be the last parameter
    // and unquoted.
    const std::string delimiter = "--" + std::string(contentType.substr(boundaryAt + 9));
    std::vector<FormPart> parts;
    size_t at = body.find(delimiter);
    // The body must open with the delimiter; text before it is rejected, as is a body without one.
    if (at != 0) return {};
    while (true) {
        at += delimiter.size();
        if (body.substr(at, 2) == "--") return parts; // the closing delimiter
        if (body.substr(at, 2) != "\r\n") return {};
        at += 2;
        const size_t headEnd = body.find("\r\n\r\n", at);
        if (headEnd == std::string_view::npos) return {};
        FormPart part;
        std::string_view head = body.substr(at, headEnd - at);
        while (!head.empty()) {
            // The last header line has no line break left in head, so find gives npos and the
            // minimum makes the line run to the end.
            const size_t lineEnd = std::min(head.find("\r\n"), head.size());
            const std::string_view line = head.substr(0, lineEnd);
            head.remove_prefix(std::min(head.size(), lineEnd + 2));
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos) return {};
            const std::string value = Trimmed(line.substr(colon + 1));
            if (SameText(line.substr(0, colon), "Content-Type")) part.contentType = value;
            if (!SameText(line.substr(0, colon), "Content-Disposition")) continue;
            // The flag tells an absent key from an empty value: filename="" gives true with an
            // empty string.
            auto quoted = [&](std::string_view key) -> std::pair<bool, std::string> {
                const std::string marker = std::string(key) + "=\"";
                const size_t start = value.find(marker);
                if (start == std::string::npos) return {false, {}};
                const size_t end = value.find('"', start + marker.size());
                return {true, value.substr(start + marker.size(), end - start - marker.size())};
            };
            // "filename=" holds "name=" too: look for the name at its own place.
            const size_t nameAt = value.find("; name=\"");
            if (nameAt != std::string::npos) {
                // The marker is 8 characters long. In form-data; name="a" it starts at 9, the
                // value at 17 and the closing quote is at 18, leaving 1 character.
                const size_t end = value.find('"', nameAt + 8);
                part.name = value.substr(nameAt + 8, end - nameAt - 8);
            }
            std::tie(part.hasFileName, part.fileName) = quoted("filename");
        }
        // The line break before a delimiter belongs to the delimiter, so the part's own line
        // breaks stay in its bytes. An empty part matches right at headEnd + 4.
        const size_t next = body.find("\r\n" + delimiter, headEnd + 4);
        if (next == std::string_view::npos) return {};
        part.bytes = std::string(body.substr(headEnd + 4, next - headEnd - 4));
        parts.push_back(std::move(part));
        // Skips that line break, so at stands on the delimiter's dashes again, as the top of the
        // loop expects.
        at = next + 2;
    }
}

} // namespace testhttp
