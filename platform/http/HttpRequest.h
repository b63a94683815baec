#pragma once

#include "platform/engine/AsyncOperation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bounds of one request. A peer's answer is never trusted as a size: the body is capped here.
struct HttpLimits {
    size_t maxBodyBytes = 8u * 1024u * 1024u;
    float timeoutSeconds = 60.0f;        // the whole request, redirects included
    float connectTimeoutSeconds = 10.0f;
};

// One GET or form POST. The layer fills it in on the main thread and then finishes it; until
// then every field keeps its empty value.
class HttpRequest : public AsyncOperation {
public:
    HttpRequest(std::string method, std::string address, HttpLimits limits);

    int status = 0;             // the HTTP code; 0 without an answer (or when error is set)
    std::vector<uint8_t> body;  // the answer's bytes
    std::string error;          // the transport error's text; empty when an answer came

    // An answer came with a 2xx status.
    bool Succeeded() const { return IsDone() && error.empty() && status >= 200 && status < 300; }
    // The body as text, for the callers that download a text file.
    std::string Text() const { return std::string(body.begin(), body.end()); }

    const std::string& Method() const { return method_; }
    const std::string& Address() const { return address_; }
    const HttpLimits& Limits() const { return limits_; }

private:
    friend class HttpModule;
    void Complete(int answerStatus, std::vector<uint8_t> answerBody);
    void Fail(std::string reason);

    std::string method_;
    std::string address_;
    HttpLimits limits_;
};
