#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include <memory>

class LoadOperation;

// The start-up scene's controller: prepares the device settings (screen, quality tier, language)
// and loads the main menu in the background while the intro animation plays. The animation's
// events call LoadMainMenu and FinishedAllTrans.
class Intro : public Component {
public:
    bool check_finished = true;   // the load task keeps polling while this is true
    bool done_transition = false; // the intro animation has ended

    void OnStart() override;

    void AutoChooseQualitySettings();
    void LoadMainMenu();
    void FinishedAllTrans();

private:
    Task LoadTask();
    void ChooseLanguage();

    std::shared_ptr<LoadOperation> menuLoad_;
};
