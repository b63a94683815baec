#pragma once

// A small HTTP/1.1 server for tests, on 127.0.0.1 with a port the system picks. It runs on a
// thread of the test process (one more per connection), records every request it reads and
// answers each path as the test set it: an answer, a stall until the client goes, or an
// answer cut off halfway. Paths nobody set are answered 404.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testhttp {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string method;
    std::string target; // path and query, as sent
    Headers headers;
    std::string body;

    // The first header of that name (case-insensitive), or empty.
    std::string Header(std::string_view name) const;
};

struct Reply {
    enum class Kind {
        Answer,     // status, headers and body, then the connection closes
        Stall,      // read the request, send nothing until the client leaves
        DropHalfway // declare the whole body, send half of it, close
    };
    Kind kind = Kind::Answer;
    int status = 200;
    Headers headers;
    std::string body;
    bool declareLength = true; // without it the body ends where the connection does
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Listening() const { return listener_ >= 0; }
    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(std::string_view path) const;

    void Set(const std::string& path, Reply reply);
    std::vector<RecordedRequest> Requests() const;
    int Connections() const { return connections_.load(); }

private:
    void AcceptLoop();
    void Serve(int connection);
    Reply ReplyFor(const std::string& target) const;

    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<RecordedRequest> requests_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

// The parts of a multipart/form-data body, in order.
struct FormPart {
    std::string name;
    std::string fileName; // empty for a text field
    bool hasFileName = false;
    std::string contentType;
    std::string bytes;
};
// Empty when the content type names no boundary or the body does not follow it.
std::vector<FormPart> ParseMultipart(std::string_view contentType, std::string_view body);

} // namespace testhttp
