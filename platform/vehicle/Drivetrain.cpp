/*
 * Turns the pedals and the speed of the driven wheels into wheel torque, one Step at a time. Step
 * advances the shift timers and the starter, lets the automatic gearbox act, and then either lets
 * the engine spin freely or couples it to the wheels. It leaves rpm, clutch and throttle behind
 * for the getters and for ReflectedInertia, so those describe the latest step. Gears change
 * through BeginGearChange, which restarts the automatic hold and raises the sound request.
 */
#include "platform/vehicle/Drivetrain.h"

#include "platform/engine/ComponentType.h"
#include "platform/math/MathUtil.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(Drivetrain, FIELD(gearRatios), FIELD(finalDriveRatio), FIELD(shiftTime), FIELD(minRpm),
                   FIELD(maxRpm), FIELD(maxPower), FIELD(maxTorque), FIELD(torqueCurve), FIELD(engineInertia),
                   FIELD(engineBrakeFraction), FIELD(efficiency), FIELD(automatic), FIELD(upshiftRpm),
                   FIELD(downshiftRpm), FIELD(automaticReverse), FIELD(startEngine), FIELD(startRunning),
                   FIELD(startGear))

namespace {

constexpr float RadiansPerSecondToRpm = 60.0f / (2.0f * Math::Pi);
constexpr float CrankingSeconds = 0.8f;
constexpr float CrankingRpm = 250.0f;
// Seconds after a change before the automatic gearbox may change again, so it never hunts.
constexpr float AutomaticHold = 0.5f;

// Lands exactly on the target once it is within one step, so it never overshoots. At 3000 rpm per
// second and a dt of 0.02 the value moves at most 60 rpm.
float Approach(float current, float target, float up, float down, float dt)
{
    float step = (target > current ? up : down) * dt;
    return std::abs(target - current) <= step ? target : current + (target > current ? step : -step);
}

} // namespace

void Drivetrain::OnStart()
{
    // SetGear, ShiftTo and Step all call this, so they work before the engine has started the
    // component. Without the guard each call would put the gear and rpm back and record the
    // initial power and torque anew.
    if (started_) return;
    started_ = true;
    initialMaxPower_ = maxPower;
    initialMaxTorque_ = maxTorque;
    running_ = startRunning;
    rpm_ = running_ ? minRpm : 0.0f;
    gear_ = StartingGear();
}

// With no ratios the upper bound would be -1; the inner max keeps the clamp's range valid and
// gives 0.
int Drivetrain::StartingGear() const { return std::clamp(startGear, 0, std::max(GearCount() - 1, 0)); }

float Drivetrain::RatioOf(int gear) const
{
    // An index outside the table counts as ratio 0, which Step treats like neutral: no torque
    // passes.
    if (gear < 0 || gear >= GearCount()) return 0.0f;
    return gearRatios[static_cast<size_t>(gear)];
}

void Drivetrain::BeginGearChange(int gear)
{
    gear_ = gear;
    sinceShift_ = 0;
    shiftSoundPlayed = false;
    shiftSoundRequested = true;
}

void Drivetrain::SetGear(int gear)
{
    OnStart();
    gear = std::clamp(gear, 0, std::max(GearCount() - 1, 0));
    if (gear != gear_) BeginGearChange(gear);
}

// True only when a change really starts. A request that clamps to the current gear returns false
// and leaves the clutch and the sound flags alone.
bool Drivetrain::ShiftTo(int gear)
{
    OnStart();
    if (IsShifting()) return false;
    gear = std::clamp(gear, 0, std::max(GearCount() - 1, 0));
    if (gear == gear_) return false;
    BeginGearChange(gear);
    shiftLeft_ = shiftTime;
    return true;
}

void Drivetrain::StopEngine()
{
    running_ = false;
    // A request left set would make the next step crank the engine again.
    startEngine = false;
}

// Curve points must be in ascending rpm. Below the first point its y holds, past the last one the
// last y holds, and a single point gives a flat curve. The result is then capped by power: with
// the default values 2000 rpm is about 209 rad/s, so 254 kW allows some 1213 N m although
// maxTorque is 1550.
float Drivetrain::TorqueAt(float rpm) const
{
    if (rpm <= 0) return 0;
    float fraction = 1.0f;
    if (!torqueCurve.empty()) {
        fraction = torqueCurve.front().y;
        for (size_t i = 1; i < torqueCurve.size(); ++i) {
            const Vector2 a = torqueCurve[i - 1], b = torqueCurve[i];
            if (rpm <= b.x) {
                // Two points at the same rpm form a step; taking b.y there avoids a division by
                // zero.
                fraction = b.x > a.x ? a.y + (b.y - a.y) * Math::Clamp01((rpm - a.x) / (b.x - a.x)) : b.y;
                break;
            }
            fraction = b.y;
        }
    } else {
        // A truck diesel: 60 % at idle, full torque from a quarter of the band on.
        const float peak = minRpm + 0.25f * (maxRpm - minRpm);
        fraction = 0.6f + 0.4f * Math::Clamp01((rpm - minRpm * 0.5f) / std::max(peak - minRpm * 0.5f, 1.0f));
    }
    const float omega = rpm / RadiansPerSecondToRpm;
    return std::min(maxTorque * fraction, maxPower * 1000.0f / std::max(omega, 1.0f));
}

float Drivetrain::UpshiftRpm() const { return upshiftRpm > 0 ? upshiftRpm : minRpm + 0.65f * (maxRpm - minRpm); }
float Drivetrain::DownshiftRpm() const
{
    return downshiftRpm > 0 ? downshiftRpm : minRpm + 0.2f * (maxRpm - minRpm);
}

// Engine rpm if the given gear were locked to the wheels. Wheels turning against the gear give 0,
// not a negative rpm. In the default first gear 5 rad/s becomes 5 * 13 * 3.67 = 239 rad/s, about
// 2278 rpm.
float Drivetrain::WheelRpm(int gear, float wheelSpeed) const
{
    return std::max(0.0f, wheelSpeed * RatioOf(gear) * finalDriveRatio) * RadiansPerSecondToRpm;
}

// Inertia grows with the square of the ratio: in the default first gear 3 * 47.71 * 47.71 is about
// 6829 kg m^2. It uses the clutch left by the last Step, so ask after stepping.
float Drivetrain::ReflectedInertia() const
{
    const float ratio = CurrentRatio() * finalDriveRatio;
    return engineInertia * ratio * ratio * clutch_;
}

// A positive step searches from the given gear up to the top, a negative one from gear 2 up to the
// given gear. Both run upwards, so the last gear that passes, the highest, wins. With default
// values the limit is 980 + 0.3 * (1835 - 980) = 1236.5 rpm.
int Drivetrain::ChooseForwardGear(float wheelSpeed, int from, int step) const
{
    // The highest gear that still keeps the engine pulling; first gear when none does.
    const float pull = DownshiftRpm() + 0.3f * (UpshiftRpm() - DownshiftRpm());
    int chosen = step > 0 ? from : 2;
    for (int gear = step > 0 ? from : 2; step > 0 ? gear < GearCount() : gear <= from; ++gear) {
        if (WheelRpm(gear, wheelSpeed) >= pull) chosen = gear;
    }
    return chosen;
}

void Drivetrain::ShiftAutomatically(float dt, float wheelSpeed, float forwardSpeed, float throttle, float brake)
{
    if (automaticReverse) {
        const bool stopped = std::abs(forwardSpeed) < 0.5f;
        if (gear_ >= 1 && stopped && brake > 0.5f && throttle < 0.05f) {
            reverseHold_ += dt;
            if (reverseHold_ > 0.5f) ShiftTo(0);
            return;
        }
        reverseHold_ = 0;
        if (gear_ == 0 && stopped && throttle > 0.05f) {
            ShiftTo(2);
            return;
        }
    }
    // The time counts from the start of the change, so the clutch-open time is part of the wait:
    // 0.47 + 0.5 = 0.97 s by default.
    if (!automatic || gear_ < 2 || sinceShift_ < shiftTime + AutomaticHold) return;
    const float rpm = WheelRpm(gear_, wheelSpeed);
    if (rpm > UpshiftRpm() && gear_ + 1 < GearCount()) {
        // May skip gears. With default ratios, 1900 rpm in gear 2 would be 1478 in gear 3 but only
        // 1150 in gear 4, so gear 3 is taken.
        const int target = std::max(ChooseForwardGear(wheelSpeed, gear_ + 1, 1), gear_ + 1);
        ShiftTo(target);
    } else if (rpm < DownshiftRpm() && gear_ > 2) {
        ShiftTo(std::min(ChooseForwardGear(wheelSpeed, gear_ - 1, -1), gear_ - 1));
    }
}

// Cranking must last 0.8 s without a break: dropping the request resets the time. The request
// stays set after the engine catches, until rpm has climbed to idle.
void Drivetrain::UpdateStarter(float dt)
{
    if (startEngine && !running_) {
        crankTime_ += dt;
        rpm_ = Approach(rpm_, CrankingRpm, 600.0f, 600.0f, dt);
        if (crankTime_ >= CrankingSeconds) running_ = true;
        return;
    }
    crankTime_ = 0;
    if (startEngine && running_ && rpm_ >= minRpm) startEngine = false;
}

float Drivetrain::Step(float dt, float throttle, float brake, float clutchPedal, float wheelSpeed, float forwardSpeed,
                       float roadSpeed)
{
    OnStart();
    roadSpeed_ = roadSpeed;
    differentialSpeed_ = wheelSpeed;
    sinceShift_ += dt;
    shiftLeft_ = std::max(0.0f, shiftLeft_ - dt);
    UpdateStarter(dt);
    // This may change the gear, so it comes before the ratio is read; a change begun here already
    // opens the clutch in this step.
    if (running_ && !IsShifting()) ShiftAutomatically(dt, wheelSpeed, forwardSpeed, throttle, brake);

    const float ratio = CurrentRatio() * finalDriveRatio;
    const float pedal = Math::Clamp01(clutchPedal);
    throttle_ = running_ && !IsShifting() ? Math::Clamp01(throttle) : 0.0f;
    const bool inGear = ratio != 0 && !IsShifting() && running_ && pedal < 1.0f;
    if (!inGear) {
        clutch_ = 0;
        // While cranking the target is the current rpm, so this branch does not undo the starter's
        // work; with the engine off and no request it runs down to 0.
        const float idle = running_ ? minRpm : (startEngine ? rpm_ : 0.0f);
        const float target = running_ ? idle + throttle_ * (maxRpm - minRpm) : idle;
        rpm_ = Approach(rpm_, target, 3000.0f, 1500.0f, dt);
        return 0;
    }
    const float shaftRpm = std::max(0.0f, wheelSpeed * ratio) * RadiansPerSecondToRpm;
    float engineTorque = 0;
    if (shaftRpm < minRpm) {
        // Pulling away: the clutch slips and the engine holds a launch speed set by the throttle.
        const float launchRpm = minRpm + 0.3f * (maxRpm - minRpm);
        // The clutch closes with shaft speed or throttle, whichever asks for more: a shaft at 300
        // of 600 rpm with throttle 0.2 gives 0.5.
        clutch_ = std::max(shaftRpm / minRpm, throttle_);
        rpm_ = Approach(rpm_, minRpm + throttle_ * (launchRpm - minRpm), 3000.0f, 1500.0f, dt);
        engineTorque = throttle_ * TorqueAt(rpm_);
    } else {
        clutch_ = 1;
        // Locked to the wheels, the engine can be driven past maxRpm, for instance downhill; the
        // drag below then still grows, up to 1.5 times its value at the limiter.
        rpm_ = shaftRpm;
        if (rpm_ >= maxRpm) throttle_ = 0; // the limiter cuts fuel
        const float drag = engineBrakeFraction * maxTorque * std::min(rpm_ / maxRpm, 1.5f);
        engineTorque = throttle_ * TorqueAt(rpm_) - (1.0f - throttle_) * drag;
    }
    clutch_ *= 1.0f - pedal;
    // A reverse ratio is negative, so the same engine torque pushes the wheels backwards.
    return engineTorque * (1.0f - pedal) * ratio * efficiency;
}
