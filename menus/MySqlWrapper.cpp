#include "menus/MySqlWrapper.h"

#include "career/Level.h"
#include "platform/engine/ComponentType.h"

#include <string>

REGISTER_COMPONENT(MySqlWrapper)

void MySqlWrapper::AttemptLoginAndUpdate()
{
    const std::string id = Level::GetFBUserID();
    const bool noUser = id.empty() || id == "-1" || id == "0";
    // Either way there is no record service to update.
    (void)noUser;
}
