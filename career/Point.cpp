#include "career/Point.h"

#include "career/Company.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "traffic/Police.h"

REGISTER_COMPONENT(Point, FIELD(to_hide), FIELD(rotable), FIELD(last_update), FIELD(unhide), FIELD(police),
                   FIELD(company))

void Point::Hide()
{
    if (to_hide) to_hide->SetActive(false);
}

void Point::Unhide()
{
    if (police) return;
    last_update = Clock::Time();
    unhide = true;
}

void Point::OnLateFrame()
{
    Spin();
    ReshowWhenDue();
}

// A fixed step per frame, not per second: the marker turns as fast as the game draws.
void Point::Spin()
{
    if (!rotable || !rotable->ActiveInHierarchy()) return;
    Transform& spinning = rotable->transform();
    spinning.SetEulerAngles({0, spinning.EulerAngles().y + SpinDegreesPerFrame, 0});
}

// On the frame clock, so the wait stands still while the single-player pause has stopped time.
void Point::ReshowWhenDue()
{
    if (!unhide || Clock::Time() - last_update <= ReshowSeconds) return;
    if (to_hide) to_hide->SetActive(true);
    unhide = false;
}
