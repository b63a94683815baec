/*
 * Each frame the current packets are copied to the old ones, then the attached pads with a known
 * name are read afresh through named buttons and axes. The queries answer from these two sets, so
 * the copy has to come before the read, or a press would be lost. Where the pads differ in
 * numbering, a layout table supplies the numbers and one reading routine serves both families. The
 * overlay adds raw button and axis reads to the packet values, so a pad without a layout still
 * shows its live inputs.
 */
#include "truck/PadController.h"

#include "platform/engine/ComponentType.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/screen/Screen.h"

#include <algorithm>
#include <cmath>
#include <sstream>

REGISTER_COMPONENT(PadController)

namespace {

constexpr int RawButtonCount = 20;
constexpr int RawAxisCount = 13;
constexpr float StickDeadZone = 0.2f;

// The known names by index: 0 and 4 are family S, 1 to 3 family X.
bool IsFamilyS(int known) { return known == 0 || known == 4; }

// Where the two families differ, by axis number from 1; family S counts its pad's up as negative.
constexpr PadController::PadLayout FamilyS{10, 3, 4, 5, 6, -1, 13, 12};
constexpr PadController::PadLayout FamilyX{7, 4, 5, 6, 7, 1, 9, 10};

// Pads count from 0 in this class and from 1 in the input names: pad 0 asks for "joystick 1 button
// 0" and "1_X axis".
std::string Pad(int i) { return std::to_string(i + 1); }

// "X axis", "Y axis", "3rd axis" ... "13th axis" for axes 1 to 13.
std::string AxisSuffix(int axis)
{
    if (axis == 1) return "X axis";
    if (axis == 2) return "Y axis";
    if (axis == 3) return "3rd axis";
    return std::to_string(axis) + "th axis";
}

float Axis(int i, int axis) { return Input::GetAxisRaw(Pad(i) + "_" + AxisSuffix(axis)); }

bool Button(int i, int button) { return Input::GetKey("joystick " + Pad(i) + " button " + std::to_string(button)); }

// The number b is the button code that callers of isDown and isPressed pass, and the overlay uses
// the same codes; a code outside 0..12 reads as not pressed.
bool ButtonOf(const ControllerPacket& packet, int b)
{
    switch (b) {
    case 0: return packet.leftAsDown;
    case 1: return packet.rightAsDown;
    case 2: return packet.butX;
    case 3: return packet.butY;
    case 4: return packet.butA;
    case 5: return packet.butB;
    case 6: return packet.up;
    case 7: return packet.down;
    case 8: return packet.left;
    case 9: return packet.right;
    case 10: return packet.leftTop;
    case 11: return packet.rightTop;
    case 12: return packet.pause;
    default: return false;
    }
}

float AnalogOf(const ControllerPacket& packet, int c)
{
    switch (c) {
    case 0: return packet.leftStickX;
    case 1: return packet.leftStickY;
    case 2: return packet.rightStickX;
    case 3: return packet.rightStickY;
    case 4: return packet.leftTrigger;
    case 5: return packet.rightTrigger;
    default: return 0;
    }
}

// Cuts without rescaling: 0.19 becomes 0 while 0.2 stays 0.2, so the value jumps at the edge of
// the zone.
float DeadZoned(float value) { return std::abs(value) < StickDeadZone ? 0.0f : value; }

// The buttons and sticks both families share.
void ReadCommon(ControllerPacket& packet, int i)
{
    packet.butA = Button(i, 0);
    packet.butB = Button(i, 1);
    packet.butX = Button(i, 2);
    packet.butY = Button(i, 3);
    packet.leftTop = Button(i, 4);
    packet.rightTop = Button(i, 5);
    packet.leftAsDown = Button(i, 8);
    packet.rightAsDown = Button(i, 9);
    packet.leftStickX = Axis(i, 1);
    packet.leftStickY = Axis(i, 2);
}

} // namespace

void PadController::OnStart()
{
    mPadData.fill(ControllerPacket{});
    mPadDataOld.fill(ControllerPacket{});
}

void PadController::OnFrame()
{
    // All four slots are copied, attached or not. A slot that is no longer read then has equal old
    // and current packets, so it reports no new press.
    for (int i = 0; i < mMAXCONTROLLERS; ++i) mPadDataOld[i] = mPadData[i].Copy();
    mPadName = Input::JoystickNames();
    // The arrays hold four pads; further ones are not read.
    mActivePadCount = std::min(static_cast<int>(mPadName.size()), mMAXCONTROLLERS);
    for (int i = 0; i < mActivePadCount; ++i) ReadPad(i);
}

void PadController::ReadPad(int i)
{
    const std::string& name = mPadName[i];
    bool read = false;
    // A name that holds several known names is read once per match; the last read stands.
    for (int known = 0; known < static_cast<int>(mPADS.size()); ++known) {
        // The known name may stand anywhere in the pad's name, but upper and lower case must
        // match.
        if (name.find(mPADS[known]) == std::string::npos) continue;
        ReadFamily(i, IsFamilyS(known) ? FamilyS : FamilyX);
        read = true;
    }
    if (!read) return; // an unknown pad keeps its old packet
    ControllerPacket& packet = mPadData[i];
    // Applied once after all matches are read, and to the sticks only; the triggers keep their raw
    // values.
    packet.leftStickX = DeadZoned(packet.leftStickX);
    packet.leftStickY = DeadZoned(packet.leftStickY);
    packet.rightStickX = DeadZoned(packet.rightStickX);
    packet.rightStickY = DeadZoned(packet.rightStickY);
}

void PadController::ReadFamily(int i, const PadLayout& layout)
{
    ControllerPacket& packet = mPadData[i];
    ReadCommon(packet, i);
    packet.pause = Button(i, layout.pause);
    packet.rightStickX = Axis(i, layout.rightStickX);
    packet.rightStickY = Axis(i, layout.rightStickY);
    // The sign makes up positive for both families: in family S a raw -1 times -1 gives 1, which
    // sets up and clears down.
    const float horizontal = Axis(i, layout.padHorizontal), vertical = Axis(i, layout.padVertical) * layout.upSign;
    packet.left = horizontal < 0;
    packet.right = horizontal > 0;
    packet.up = vertical > 0;
    packet.down = vertical < 0;
    packet.leftTrigger = Axis(i, layout.leftTrigger);
    packet.rightTrigger = Axis(i, layout.rightTrigger);
}

bool PadController::KnownPad(int id) const
{
    // Bounded by the list of names, not by the four slots, so a fifth attached pad can be known
    // here although its packet is not read.
    if (id < 0 || id >= static_cast<int>(mPadName.size())) return false;
    return std::any_of(mPADS.begin(), mPADS.end(),
                       [&](const std::string& known) { return mPadName[id].find(known) != std::string::npos; });
}

bool PadController::isDown(int id, int b) const { return InRange(id) && ButtonOf(mPadData[id], b); }

bool PadController::isPressed(int id, int b) const
{
    // True only for the frame in which the button goes down: set in the new packet, clear in the
    // old one. Holding it gives false from the next frame on.
    return InRange(id) && ButtonOf(mPadData[id], b) && !ButtonOf(mPadDataOld[id], b);
}

float PadController::getAnalog(int id, int c) const { return InRange(id) ? AnalogOf(mPadData[id], c) : 0.0f; }

bool PadController::isDown(int b) const
{
    for (int i = 0; i < mActivePadCount; ++i) {
        if (isDown(i, b)) return true;
    }
    return false;
}

bool PadController::isPressed(int b) const
{
    for (int i = 0; i < mActivePadCount; ++i) {
        if (isPressed(i, b)) return true;
    }
    return false;
}

float PadController::getAnalog(int c) const
{
    float sum = 0;
    for (int i = 0; i < mActivePadCount; ++i) sum += getAnalog(i, c);
    // Pads add up before the clamp: 0.7 and 0.6 give 1, while 0.5 and -0.5 cancel to 0.
    return Math::Clamp(sum, -1.0f, 1.0f);
}

std::string PadController::OverlayText() const
{
    std::ostringstream text;
    text << "PadController Version:" << mVersion << "    Controllers Attached :" << mActivePadCount << "\n"
         << "============================================\n";
    for (int i = 0; i < mActivePadCount; ++i) {
        text << i << " " << mPadName[i] << "\n";
        if (KnownPad(i)) {
            const auto flag = [&](const char* label, int b) { text << label << (isDown(i, b) ? 1 : 0); };
            flag("X:", 2), flag(" Y:", 3), flag(" A:", 4), flag(" B:", 5), flag(" L: ", 8), flag(" R:", 9);
            flag(" U:", 6), flag(" D:", 7), flag(" LT:", 10), flag(" RT:", 11), flag(" LAS:", 0), flag(" RAS:", 1);
            flag(" Pause:", 12);
            text << "\n";
            const auto analog = [&](const char* label, int c) { text << label << getAnalog(i, c); };
            analog("LX:", 0), analog(" LY:", 1), analog(" RX:", 2), analog(" RY:", 3), analog(" LTRIG:", 4),
                analog(" RTRIG:", 5);
            text << "\n\n";
        } else {
            text << "+++DONT HAVE A HANDLER FOR THIS GAMEPAD+++\n";
        }
        // Printed for unknown pads too, straight from the input and without the dead zone, which
        // shows the numbers a new layout would need.
        for (int button = 0; button < RawButtonCount; ++button) text << " but" << button << ":" << (Button(i, button) ? 1 : 0);
        for (int axis = 1; axis <= RawAxisCount; ++axis) text << " " << AxisSuffix(axis) << ":" << Axis(i, axis);
        text << "\n";
    }
    return text.str();
}

void PadController::OnGui()
{
    Gui::Label(Rect(10, 10, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())), OverlayText());
}
