#include "menus/FutureAd.h"

#include "platform/engine/ComponentType.h"

// Will fetch the promotion's text file and then its picture when the menu loads.
REGISTER_COMPONENT(FutureAd)
