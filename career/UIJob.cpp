#include "career/UIJob.h"

#include "career/Job.h"
#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(UIJob, FIELD(job))

void UIJob::TakeJob()
{
    // Will hand the row's job to the drive.
}
