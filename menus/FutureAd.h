#pragma once

#include "platform/engine/Component.h"

#include <memory>
#include <string>

class Texture;

// The main menu's cross-promotion: what to promote is read from a small text file on the web.
class FutureAd : public Component {
public:
    std::shared_ptr<Texture> textura; // the promotion's picture once downloaded
    std::string variabila;            // the stored-settings key counting the showings
    std::string link_app;             // the link the promotion opens
    std::string link_image;           // the picture's web address
};
