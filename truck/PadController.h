#pragma once

#include "platform/engine/Component.h"
#include "truck/ControllerPacket.h"

#include <array>
#include <string>
#include <vector>

// Reads up to four pads of the known makes from the named pad buttons and axes each frame, and
// answers button and stick queries per pad or over all pads. A developer's tool: nothing in the
// game reads it, and it draws its state over the whole screen.
class PadController : public Component {
public:
    static constexpr int mMAXCONTROLLERS = 4;
    static inline const std::string mVersion = "0.03";
    // Pads whose name contains one of these are read; the family decides the layout.
    static constexpr int KnownPadCount = 5;

    // Pads read in this frame: the attached ones, at most mMAXCONTROLLERS.
    int mActivePadCount = 0;
    std::array<ControllerPacket, mMAXCONTROLLERS> mPadData{};
    std::array<ControllerPacket, mMAXCONTROLLERS> mPadDataOld{};
    std::vector<std::string> mPadName;  // every attached pad, in the engine's order
    std::vector<std::string> mPADS{"NVIDIA Corporation NVIDIA Controller v01", "Controller (Wireless Gamepad F710)",
                                   "XBOX 360 For Windows", "Afterglow Gamepad for Xbox 360", "Broadcom Bluetooth HID"};

    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;

    int PadCount() const { return mActivePadCount; }
    bool KnownPad(int id) const;
    // A pad outside 0..3 reads false and 0.
    bool isDown(int id, int b) const;
    bool isPressed(int id, int b) const;
    float getAnalog(int id, int c) const;
    // Over every pad read this frame.
    bool isDown(int b) const;
    bool isPressed(int b) const;
    float getAnalog(int c) const;

    // What the overlay shows.
    std::string OverlayText() const;

    // Where a family of pads puts what the packet reads: a button number and axis numbers from 1.
    struct PadLayout {
        int pause;
        int rightStickX, rightStickY;
        int padHorizontal, padVertical;
        float upSign;  // the sign of the vertical axis when the pad's cross is pushed up
        int leftTrigger, rightTrigger;
    };

private:
    void ReadPad(int i);
    void ReadFamily(int i, const PadLayout& layout);
    static bool InRange(int id) { return id >= 0 && id < mMAXCONTROLLERS; }
};
