#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/http/HttpForm.h"
#include "platform/http/HttpRequest.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

typedef void CURLM;

// The HTTP client's place in the frame loop: one curl multi handle, driven without blocking
// when each frame begins, so every request finishes on the main thread. The engine's end
// aborts whatever is still open.
class HttpModule final : public EngineModule {
public:
    HttpModule();
    ~HttpModule() override;
    HttpModule(const HttpModule&) = delete;
    HttpModule& operator=(const HttpModule&) = delete;

    static HttpModule& Current();

    std::shared_ptr<HttpRequest> Start(std::string method, std::string address, const HttpForm* form, HttpLimits limits);
    size_t OpenRequests() const { return transfers_.size(); }

    void BeginFrame() override;

private:
    struct Transfer;

    void Launch(Transfer& transfer);
    void Finished(Transfer& transfer, int curlCode);
    bool FollowRedirect(Transfer& transfer);
    void Abandon();
    void Remove(Transfer& transfer);

    CURLM* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};
