#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Job;

// One row of the job board: the job it offers and the labels that show it.
class UIJob : public Component {
public:
    Ref<Job> job;

    void TakeJob();
};
