/*
 * Hands each call to the current engine's HttpModule; the form goes by pointer, so null marks a
 * request without a body.
 */
#include "platform/http/Http.h"

#include "platform/http/HttpModule.h"

std::shared_ptr<HttpRequest> Http::Get(std::string address, HttpLimits limits)
{
    return HttpModule::Current().Start("GET", std::move(address), nullptr, limits);
}

std::shared_ptr<HttpRequest> Http::PostForm(std::string address, const HttpForm& form, HttpLimits limits)
{
    return HttpModule::Current().Start("POST", std::move(address), &form, limits);
}
