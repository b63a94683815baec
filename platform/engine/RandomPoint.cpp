#include "platform/engine/RandomPoint.h"

#include "platform/engine/Random.h"

Vector3 RandomPoint::InsideUnitSphere()
{
    // Rejection from the surrounding cube: the points that are kept are uniform in the ball.
    for (;;) {
        const Vector3 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}
