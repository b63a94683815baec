#pragma once

#include "platform/engine/Ref.h"

#include <vector>

class City;
class Company;
class Job;

// The company a job delivers to, or none when its city or company id names none: a restored
// job's ids come from the settings store and are not trusted.
Company* JobDestination(const std::vector<Ref<City>>& cities, const Job& job);
