/*
 * Registers the job board asset with its one field, ui_jobs.
 */
#include "career/JobsData.h"

REGISTER_ASSET(JobsData, FIELD(ui_jobs))
