/*
 * Ends a request with an answer or a failure; both paths set the result fields before they call
 * Finish, which must stay last.
 */
#include "platform/http/HttpRequest.h"

#include "platform/engine/Log.h"
#include "platform/http/HttpAddress.h"

HttpRequest::HttpRequest(std::string method, std::string address, HttpLimits limits)
    : method_(std::move(method)), address_(std::move(address)), limits_(limits)
{
}

void HttpRequest::Complete(int answerStatus, std::vector<uint8_t> answerBody)
{
    status = answerStatus;
    body = std::move(answerBody);
    error.clear();
    // A 404 is still an answer: the body is kept and error stays empty, but Succeeded() is false.
    if (status < 200 || status >= 300) {
        Log::Warning("HTTP ", method_, " ", HttpAddress::ForLog(address_), ": status ", status);
    }
    Finish();
}

void HttpRequest::Fail(std::string reason)
{
    status = 0;
    body.clear();
    error = std::move(reason);
    Log::Warning("HTTP ", method_, " ", HttpAddress::ForLog(address_), ": ", error);
    Finish();
}
