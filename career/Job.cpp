/*
 * Fills in a job's terms and registers the job's enums and fields with the component system.
 */
#include "career/Job.h"

#include "career/Company.h"
#include "platform/engine/ComponentType.h"

// The numbers repeat the enumerators' values in the class and have to change together with them.
REGISTER_ENUM(Job::JobType, {"Regular", 0}, {"Special", 1}, {"DoubleTrailer", 2}, {"Timed", 3}, {"Explosive", 4})
REGISTER_ENUM(Job::JobDifficulty, {"None", 0}, {"Easy", 1}, {"Medium", 2}, {"Hard", 3})
REGISTER_COMPONENT(Job, FIELD(company), FIELD(job_cargo), FIELD(dest_city_id), FIELD(dest_company_id), FIELD(reward),
                   FIELD(distance), FIELD(job_type), FIELD(destination_transform))

void Job::CreateJob(int cargo, int destCity, int destCompany, int jobReward, SceneObject* destination, JobType type)
{
    // company and distance are not touched here and keep their earlier values, so a caller that
    // needs them sets them itself.
    job_cargo = cargo;
    dest_city_id = destCity;
    dest_company_id = destCompany;
    reward = jobReward;
    destination_transform = destination;
    job_type = type;
}
