// The minimap's route to the running job's destination.
#include "career/Company.h"
#include "career/Job.h"
#include "career/JobDestination.h"
#include "career/MainGameplay.h"
#include "career/Minimap.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

void MainGameplay::RecalculateMinimap(bool on)
{
    if (!current_job || !minimap) return;
    const Job& job = *current_job;
    const Company* company = JobDestination(cities, job);
    if (!company || !company->minimap_unload || !company->unload_point) {
        Log::Warning("minimap: the job's destination, company ", job.dest_company_id, " of city ", job.dest_city_id,
                     ", is not on this map; no route");
        return;
    }
    minimap->DestroyLine();
    minimap->NewDestination(company->minimap_unload->transform().Position(), company->unload_point->transform().Position(), on);
}
