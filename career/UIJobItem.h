#pragma once

#include "career/Job.h"

// What one row of the job board offers: the kind of job and its difficulty.
struct UIJobItem {
    Job::JobType job_type = Job::JobType::Regular;
    Job::JobDifficulty job_difficulty = Job::JobDifficulty::None;
};
