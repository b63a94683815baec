// A job from the moment it is taken until it is delivered, failed, retried or cancelled, and the
// career's books.
#include "career/MainGameplay.h"

#include "career/Job.h"

void MainGameplay::TakeJob(Job& /*job*/)
{
    // Will place the job's trailer at the offering company and mark the pick-up.
}

void MainGameplay::UpdateDashbaord()
{
    // Will show the running job's destination on the dashboard.
}

void MainGameplay::JobComplete(bool /*autoPark*/)
{
    // Will pay the delivery, add the experience and close the job.
}

void MainGameplay::ManualPark()
{
    // Will count a delivery parked by hand.
}

void MainGameplay::AutoPark()
{
    // Will deliver from the company's auto-park zone.
}

void MainGameplay::JobFailed()
{
    // Will end a timed or explosive job that ran out.
}

void MainGameplay::CancelJob(bool /*remove_money*/)
{
    // Will drop the running job, with the fine when asked.
}

void MainGameplay::RetryJob()
{
    // Will take the failed job again.
}

void MainGameplay::MonthlyReport()
{
    // Will show the month's figures.
}

void MainGameplay::ResetMonthlyReport()
{
    // Will start a new month's figures.
}
