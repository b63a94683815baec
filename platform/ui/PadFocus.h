#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

#include <string_view>
#include <vector>

namespace ui {

// Gives the pad's focus to buttons[index]; an index the list does not hold, or a button that is
// gone, moves nothing and is logged under the list's name.
void FocusPadOn(const std::vector<Ref<SceneObject>>& buttons, int index, std::string_view listName);

}  // namespace ui
