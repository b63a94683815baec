/*
 * Registers the job board offer's kind and difficulty as a record.
 */
#include "career/UIJobItem.h"

#include "platform/engine/Field.h"

REGISTER_RECORD(UIJobItem, FIELD(job_type), FIELD(job_difficulty))
