// The job board at a company's warehouse.
#include "career/MainGameplay.h"

void MainGameplay::PointWarehouse(int /*stage*/, int /*companyId*/)
{
    // Will show the warehouse prompt (stage 0) or the company's job board (stage 1).
}
