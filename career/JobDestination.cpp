/*
 * Resolves a job's city and company ids to a company by checked indexing, city first.
 */
#include "career/JobDestination.h"

#include "career/City.h"
#include "career/Company.h"
#include "career/Job.h"

Company* JobDestination(const std::vector<Ref<City>>& cities, const Job& job)
{
    if (job.dest_city_id < 0 || job.dest_city_id >= static_cast<int>(cities.size())) return nullptr;
    const City* city = cities[static_cast<size_t>(job.dest_city_id)].Get();
    // The null test comes first because the company bound is read from the city itself.
    if (!city || job.dest_company_id < 0 || job.dest_company_id >= static_cast<int>(city->companies.size())) return nullptr;
    return city->companies[static_cast<size_t>(job.dest_company_id)].Get();
}
