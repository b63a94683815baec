#pragma once

#include "platform/engine/Component.h"

#include <memory>

class Texture;

// A rear-view mirror's surface on a truck: from the cab it shows what its mirror camera sees,
// from outside a plain picture.
class Mirror : public Component {
public:
    std::shared_ptr<Texture> exterior;
    std::shared_ptr<Texture> interior;  // the mirror camera's picture, given when the truck starts

    // The cab view's picture when on, the outside views' otherwise.
    void SwitchMirrors(bool on);
};
