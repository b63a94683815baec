#pragma once

#include "career/SingletonScriptableObject.h"
#include "career/UIJobItem.h"

#include <vector>

// The job board's rows, one item per row in board order; a settings asset the row builder reads.
class JobsData : public SingletonScriptableObject<JobsData> {
public:
    std::vector<UIJobItem> ui_jobs;
};
