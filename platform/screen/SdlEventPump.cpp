/*
 * Drains the SDL queue and passes each event to the registered listeners, in the order they were
 * added. Ids come from a rising counter, so a removed listener's id is not handed to a later one.
 * A quit event reaches the engine first, if there is one, and then the listeners too.
 */
#include "platform/screen/SdlEventPump.h"

#include "platform/engine/Engine.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Listener {
    int id;
    SdlEventListener call;
};

std::vector<Listener>& Listeners()
{
    static std::vector<Listener> listeners;
    return listeners;
}

int nextListenerId = 1;

}  // namespace

int AddSdlEventListener(SdlEventListener listener)
{
    const int id = nextListenerId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void RemoveSdlEventListener(int id)
{
    auto& listeners = Listeners();
    std::erase_if(listeners, [id](const Listener& listener) { return listener.id == id; });
}

void PumpSdlEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            if (Engine* engine = Engine::TryCurrent()) engine->RequestQuit();
        }
        // A listener may add or remove listeners; walk a snapshot.
        const std::vector<Listener> snapshot = Listeners();
        // A listener removed during this event is therefore still called for it, and one added
        // first hears the next.
        for (const Listener& listener : snapshot) listener.call(event);
    }
}
