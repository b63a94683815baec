#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class Company;

// A city (or off-road place) of the career world with its rings of near places and its companies.
class City : public Component {
public:
    int id = 0;                            // equals its index in MainGameplay::cities
    std::vector<int> near_cities_dist_1;   // one link away
    std::vector<int> near_cities_dist_2;   // two links away
    std::vector<Ref<Company>> companies;   // a company's id is its index here
};
