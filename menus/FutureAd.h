#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Task.h"
#include "platform/http/HttpRequest.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Texture;

// The main menu's cross-promotion: what to promote is read from a small text file on the web
// each time the menu loads ("id,link,picture address"), then its picture. When either download
// fails, the promotion kept in the content stands in, so an offline machine shows one too; what
// arrives but is bad shows nothing.
class FutureAd : public Component {
public:
    std::shared_ptr<Texture> textura; // the promotion's picture once downloaded
    std::string variabila;            // the stored-settings key counting the showings
    std::string link_app;             // the link the promotion opens
    std::string link_image;           // the picture's web address

    // What comes from the web is bounded; a server that stays silent gives way to the local
    // promotion. Set before the object comes alive to take effect.
    HttpLimits textLimits{4u * 1024u, 15.0f, 10.0f};
    HttpLimits pictureLimits{2u * 1024u * 1024u, 30.0f, 10.0f};

    static constexpr int MaxPictureSide = 2048;
    // The counters live beside every other stored key: the prefix keeps a file from naming one
    // of the career's keys.
    static constexpr std::string_view KeyPrefix = "promo_";
    static constexpr size_t MaxIdLength = 32;
    static constexpr std::string_view LocalText = "Promotion/promotion";               // a ".txt" resource
    static constexpr std::string_view LocalPicture = "resources/Promotion/promotion.png"; // under a content root

    // A promotion text's three fields once checked.
    struct Promotion {
        std::string key;     // KeyPrefix and the file's id
        std::string link;    // http or https
        std::string picture; // an address the HTTP layer takes
    };
    // None (with the reason in the log) when the text is not a usable promotion.
    static std::optional<Promotion> Parse(std::string_view text);

    void OnCreate() override;

private:
    Task WaitForLink(std::shared_ptr<HttpRequest> request);
    Task WaitForTexture(std::shared_ptr<HttpRequest> request);
    void Take(const Promotion& promotion);
    void ShowLocalPromotion(std::string_view why);
};
