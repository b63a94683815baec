#pragma once

#include "platform/engine/Component.h"

// Shows its own renderer only while anything is inside its trigger zone.
class ToggleObjectTrigger : public Component {
public:
    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Show(bool shown);

    int inside_ = 0; // bodies inside
};
