/*
 * A click ends the keyboard, unless its handle already reads none.
 */
#include "platform/keyboard/KeyboardButton.h"

#include "platform/keyboard/Keyboard.h"

void KeyboardButton::OnClick()
{
    Keyboard* target = keyboard.Get();
    if (!target) return;
    if (confirms) target->Finish();
    else target->Cancel();
}

