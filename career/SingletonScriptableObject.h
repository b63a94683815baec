#pragma once

#include "platform/engine/Ref.h"
#include "platform/resources/Asset.h"
#include "platform/resources/Resources.h"

// The base of the game's settings assets: Instance() is the first loaded asset of type T, found
// on first use and cached. The cache is a weak handle, so an asset released with the content (or
// with the engine) is looked for again instead of dangling.
template <class T> class SingletonScriptableObject : public Asset {
public:
    static T* Instance()
    {
        if (T* cached = cache_.Get()) return cached;
        T* found = Resources::FirstLoaded<T>();
        cache_ = found;
        return found;
    }

private:
    static inline Ref<T> cache_;
};
