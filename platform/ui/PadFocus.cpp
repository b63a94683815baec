/*
 * Turns a list index into a change of pad focus, or into a warning.
 */
#include "platform/ui/PadFocus.h"

#include "platform/engine/Log.h"
#include "platform/ui/UiSystem.h"

namespace ui {

void FocusPadOn(const std::vector<Ref<SceneObject>>& buttons, int index, std::string_view listName)
{
    // The range is tested first, so buttons[index] is read only when it exists.
    if (index < 0 || index >= static_cast<int>(buttons.size()) || !buttons[index]) {
        Log::Warning(listName, ": no button ", index, " of ", buttons.size(), " to focus");
        return;
    }
    UiSystem::Current().SetPadFocus(buttons[index].Get());
}

}  // namespace ui
