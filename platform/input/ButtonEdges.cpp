/*
 * Turns key events into held state and edges; an event that leaves the held state unchanged is
 * ignored, so a repeated press adds no second edge.
 */
#include "platform/input/ButtonEdges.h"

void ButtonEdges::Press(Key key)
{
    auto index = static_cast<size_t>(key);
    if (key == Key::None || index >= KeyCount || held[index]) return;
    held[index] = true;
    pressed[index] = true;
}

void ButtonEdges::Release(Key key)
{
    auto index = static_cast<size_t>(key);
    if (key == Key::None || index >= KeyCount || !held[index]) return;
    held[index] = false;
    released[index] = true;
}

void ButtonEdges::ClearEdges()
{
    pressed.reset();
    released.reset();
}
