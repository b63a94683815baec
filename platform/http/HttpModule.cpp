#include "platform/http/HttpModule.h"

#include "platform/engine/Engine.h"
#include "platform/http/HttpAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <utility>

namespace {

using SteadyClock = std::chrono::steady_clock;

// curl's process-wide state, set up before the first multi handle and kept to the end.
void EnsureCurlInitialised()
{
    struct Global {
        Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
        ~Global() { curl_global_cleanup(); }
    };
    static Global global;
}

long Milliseconds(float seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0f)); }

bool IsRedirect(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

constexpr int max_redirects = 3;

} // namespace

struct HttpModule::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    std::string address; // the address being fetched now: the request's, then each redirect's
    SteadyClock::time_point deadline;
    std::vector<uint8_t> received;
    bool tooLarge = false;
    int redirects = 0;
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer()
    {
        if (easy) curl_easy_cleanup(easy);
        if (mime) curl_mime_free(mime);
        if (headers) curl_slist_free_all(headers);
    }

    // Bytes of the answer as they arrive; past the cap the transfer stops and its bytes go.
    static size_t OnBody(char* data, size_t size, size_t count, void* user)
    {
        auto& self = *static_cast<Transfer*>(user);
        const size_t length = size * count;
        if (length > self.request->Limits().maxBodyBytes - std::min(self.received.size(), self.request->Limits().maxBodyBytes)) {
            self.tooLarge = true;
            self.received.clear();
            self.received.shrink_to_fit();
            return 0; // curl ends the transfer with a write error
        }
        self.received.insert(self.received.end(), data, data + length);
        return length;
    }
};

HttpModule::HttpModule()
{
    EnsureCurlInitialised();
    multi_ = curl_multi_init();
}

HttpModule::~HttpModule()
{
    Abandon();
    for (auto& transfer : transfers_) {
        curl_multi_remove_handle(multi_, transfer->easy);
        transfer->request->Fail("aborted: the engine ended");
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
}

HttpModule& HttpModule::Current() { return Engine::Current().Module<HttpModule>(); }

std::shared_ptr<HttpRequest> HttpModule::Start(std::string method, std::string address, const HttpForm* form, HttpLimits limits)
{
    auto request = std::make_shared<HttpRequest>(std::move(method), address, limits);
    if (std::string refusal = HttpAddress::Check(address); !refusal.empty()) {
        request->Fail("refused: " + refusal);
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->address = std::move(address);
    transfer->deadline = SteadyClock::now() + std::chrono::milliseconds(Milliseconds(limits.timeoutSeconds));
    transfer->easy = curl_easy_init();
    if (!multi_ || !transfer->easy) {
        request->Fail("could not start the request");
        return request;
    }
    // curl would otherwise wait for the server's leave (100 Continue) before it sends a form.
    transfer->headers = curl_slist_append(nullptr, "Expect:");
    if (form) {
        transfer->mime = curl_mime_init(transfer->easy);
        for (const HttpForm::Part& field : form->Parts()) {
            curl_mimepart* part = curl_mime_addpart(transfer->mime);
            curl_mime_name(part, field.name.c_str());
            // An empty field still sends its (empty) data: a null pointer would leave the part unset.
            const char* data = field.bytes.empty() ? "" : reinterpret_cast<const char*>(field.bytes.data());
            curl_mime_data(part, data, field.bytes.size());
            if (field.isFile) {
                curl_mime_filename(part, field.fileName.c_str());
                curl_mime_type(part, field.contentType.empty() ? "application/octet-stream" : field.contentType.c_str());
            }
        }
    }
    Transfer& started = *transfer;
    transfers_.push_back(std::move(transfer));
    Launch(started);
    return request;
}

void HttpModule::Launch(Transfer& transfer)
{
    CURL* easy = transfer.easy;
    const HttpLimits& limits = transfer.request->Limits();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(transfer.deadline - SteadyClock::now());
    curl_easy_setopt(easy, CURLOPT_URL, transfer.address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, so that every target passes the address rule first.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(left.count())));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A declared length above the cap is refused early; it is never used to allocate.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    if (transfer.mime) curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer.mime);
    transfer.errorText[0] = '\0';
    transfer.received.clear();
    transfer.tooLarge = false;
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        transfer.request->Fail("could not start the request");
        Remove(transfer);
    }
}

void HttpModule::BeginFrame()
{
    Abandon();
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);

    // Read every message before acting: removing a handle invalidates its message.
    std::vector<std::pair<Transfer*, int>> ended;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        char* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        ended.emplace_back(reinterpret_cast<Transfer*>(owner), static_cast<int>(message->data.result));
    }
    for (auto [transfer, code] : ended) Finished(*transfer, code);
}

void HttpModule::Finished(Transfer& transfer, int curlCode)
{
    curl_multi_remove_handle(multi_, transfer.easy);
    HttpRequest& request = *transfer.request;
    const auto code = static_cast<CURLcode>(curlCode);
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        request.Fail("response too large");
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        request.Fail(std::string("timed out: ") + transfer.errorText);
    } else if (code == CURLE_SSL_CACERT_BADFILE) {
        request.Fail("no CA certificates to verify the server with (is ca-certificates installed?)");
    } else if (code != CURLE_OK) {
        request.Fail(transfer.errorText[0] ? std::string(transfer.errorText) : std::string(curl_easy_strerror(code)));
    } else if (FollowRedirect(transfer)) {
        return;
    } else if (!request.IsDone()) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        request.Complete(static_cast<int>(status), std::move(transfer.received));
    }
    Remove(transfer);
}

// True when the answer sent the request on to a new address and the transfer runs again; a
// refused target fails the request.
bool HttpModule::FollowRedirect(Transfer& transfer)
{
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    char* target = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &target);
    if (!IsRedirect(status) || !target) return false;

    HttpRequest& request = *transfer.request;
    if (++transfer.redirects > max_redirects) {
        request.Fail("too many redirects");
        return false;
    }
    if (std::string refusal = HttpAddress::Check(target); !refusal.empty()) {
        request.Fail("redirect refused: " + refusal);
        return false;
    }
    if (SteadyClock::now() >= transfer.deadline) {
        request.Fail("timed out");
        return false;
    }
    transfer.address = target;
    // 303, and 301 or 302 after a POST, continue as a GET without the form; 307 and 308 repeat it.
    if (status == 303 || ((status == 301 || status == 302) && transfer.mime)) {
        curl_easy_setopt(transfer.easy, CURLOPT_HTTPGET, 1L);
        curl_mime_free(transfer.mime);
        transfer.mime = nullptr;
    }
    Launch(transfer);
    return true;
}

// Requests nobody holds any more (their waiting task went with its object) stop here: no one
// is left to tell.
void HttpModule::Abandon()
{
    std::vector<Transfer*> unheld;
    for (auto& transfer : transfers_) {
        if (transfer->request.use_count() == 1) unheld.push_back(transfer.get());
    }
    for (Transfer* transfer : unheld) {
        curl_multi_remove_handle(multi_, transfer->easy);
        Remove(*transfer);
    }
}

void HttpModule::Remove(Transfer& transfer)
{
    auto found = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& held) { return held.get() == &transfer; });
    if (found != transfers_.end()) transfers_.erase(found);
}
