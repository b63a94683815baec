#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

#include <memory>
#include <vector>

class MainGameplay;
class Texture;
struct Touch;

// The steering wheel drawn in the lower left corner for touch steering: one finger grabs it and
// turns it about its centre, it springs back when let go, and its angle steers the truck, less at
// higher speeds. It takes touches whether or not it is drawn and in every driving mode; only the
// driving mode decides whether the truck listens to `steer`.
class TouchSteeringWheel : public Component {
public:
    // Fingers this near the centre give no usable angle: the wheel holds still under them.
    static constexpr float DeadZonePixels = 20.0f;

    Ref<MainGameplay> main;
    bool visible = true;                    // drawn; the wheel steers whether or not it is
    float maximumAngle = 500;               // degrees either way, so more than one turn
    float wheelSize = 256;                  // pixels; replaced from the screen width at start
    Vector2 deltaPivot;                     // from the square's centre to the point the picture turns about
    float wheelFreeSpeed = 200;             // degrees per second back to centre
    std::shared_ptr<Texture> wheelTexture;  // the picture of the driven truck's brand
    float wheelAngle = 0;                   // degrees; positive anticlockwise on the screen
    bool wheelBeingHeld = false;
    Rect wheelPosition;                     // the square in GUI pixels (top left, y down)
    Vector2 wheelCenter;                    // its centre in touch pixels (bottom left, y up)
    float wheelTempAngle = 0;               // the finger's angle in the previous frame
    int touchId = -1;                       // finger holding the wheel

    float GetAngle() const { return wheelAngle; }

    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;

private:
    // The frame's touches with their positions in rendering pixels, origin still bottom left.
    static std::vector<Touch> RenderingTouches();
    // Unsigned, 0 to 180 degrees from straight up around the centre.
    float FingerAngle(Vector2 touchPosition) const;
    void PlaceOnScreen();
    void FollowFinger(const std::vector<Touch>& touches);
    void Grab(const std::vector<Touch>& touches);
    // False when the wheel came to rest at the centre this frame, which writes no output.
    bool ReturnToCentre();
    void WriteSteer() const;
};
