#pragma once

#include "platform/http/HttpForm.h"
#include "platform/http/HttpRequest.h"

#include <memory>
#include <string>

// Downloads and form uploads. Each returns at once; the request finishes on a later frame (at
// once when its address is refused) and a task waits for it with co_await.
class Http {
public:
    static std::shared_ptr<HttpRequest> Get(std::string address, HttpLimits limits = {});
    static std::shared_ptr<HttpRequest> PostForm(std::string address, const HttpForm& form, HttpLimits limits = {});
};
