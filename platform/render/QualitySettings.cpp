#include "platform/render/QualitySettings.h"

#include "platform/render/RenderWorld.h"

#include <algorithm>

namespace {
QualityState& State() { return RenderWorld::Current().quality; }
}  // namespace

int QualitySettings::Level() { return State().level; }

// The expensive changes (antialiasing, shadows) are the only ones the levels make, so both
// forms apply them; the flag is kept for callers written against the usual signature.
void QualitySettings::SetLevel(int level, bool /*applyExpensiveChanges*/)
{
    QualityState& state = State();
    state.level = std::clamp(level, 0, LevelCount - 1);
    state.antialiasingSamples = state.levels[static_cast<size_t>(state.level)].antialiasingSamples;
}

const QualityLevel& QualitySettings::LevelInfo(int level)
{
    return State().levels[static_cast<size_t>(std::clamp(level, 0, LevelCount - 1))];
}

int QualitySettings::AntialiasingSamples() { return State().antialiasingSamples; }

void QualitySettings::SetAntialiasingSamples(int samples)
{
    int allowed = 0;
    for (int candidate : {2, 4, 8})
        if (samples >= candidate) allowed = candidate;
    State().antialiasingSamples = allowed;
}

bool QualitySettings::ShadowsEnabled() { return LevelInfo(Level()).shadows; }
