#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Company;
class SceneObject;

// One offered or running job, on an object of its own under the offering company (or, for the
// saved drive and room play, on its own object).
class Job : public Component {
public:
    enum class JobType { Regular = 0, Special = 1, DoubleTrailer = 2, Timed = 3, Explosive = 4 };
    enum class JobDifficulty { None = 0, Easy = 1, Medium = 2, Hard = 3 };

    Ref<Company> company;   // where the trailer waits
    int job_cargo = 0;      // cargo id 0..20, also the trailer id
    int dest_city_id = 0;
    int dest_company_id = 0;
    int reward = 0;         // whole euros
    float distance = 0;     // game kilometres
    JobType job_type = JobType::Regular;
    Ref<SceneObject> destination_transform; // the destination company's unload point

    void CreateJob(int cargo, int destCity, int destCompany, int jobReward, SceneObject* destination, JobType type);
};
