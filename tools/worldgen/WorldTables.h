#pragma once

#include "tools/worldgen/Geometry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The tables of content/data as the generator reads them. Every field here is data: the
// generator adds geometry, never facts about the world.
struct CompanyRow {
    int id = 0;
    int companyNameId = 0;
    Vec2 block; // centre of the company's yard, relative to its map's centre
};

struct CityRow {
    int id = 0;
    std::string name;
    std::string kind; // "city", "factory", "farm", "warehouse", "fields"
    double lat = 0;
    double lon = 0;
    Vec2 position; // world frame
    std::vector<CompanyRow> companies;

    bool IsCity() const { return kind == "city"; }
};

struct LinkRow {
    std::string id;   // the map id of the highway or road map
    std::string kind; // "highway" or "road"
    std::vector<int> ends;
    std::optional<Vec2> hub; // where the arms of a road with more than two ends meet
    bool railwayCrossing = false;
};

struct TruckRow {
    int id = 0;
    std::string steeringWheel;
    int axles = 2;
    std::string chassis;
    int price = 0;
    int mass = 0;
    int power = 0;
    int torque = 0;
    std::vector<double> gearRatios;
    double finalDrive = 0;
    double shiftTime = 0;
    int minRpm = 0;
    int maxRpm = 0;
    int fuelTank = 0;
};

struct TrailerRow {
    int id = 0;
    std::string cargo;
    std::string body;
    double width = 0;
    double height = 0;
    double length = 0;
    int mass = 0;
    int axles = 0;
    bool explosive = false; // blows up when its health runs out
};

struct Projection {
    double originLat = 0;
    double originLon = 0;
    double worldMetresPerKm = 0;
    double kmPerDegreeLat = 0;
    double kmPerDegreeLonAtEquator = 0;

    Vec2 Project(double lat, double lon) const;
};

class WorldTables {
public:
    // Reads cities, links, trucks and trailers from the folder; false with a message naming the
    // file and the row on any missing or malformed value.
    bool Load(const std::filesystem::path& dataDir, std::string& error);

    Projection projection;
    std::vector<CityRow> cities;
    std::vector<LinkRow> links;
    std::vector<TruckRow> trucks;
    std::vector<TrailerRow> trailers;

private:
    bool LoadCities(const std::filesystem::path& file, std::string& error);
    bool LoadLinks(const std::filesystem::path& file, std::string& error);
    bool LoadTrucks(const std::filesystem::path& file, std::string& error);
    bool LoadTrailers(const std::filesystem::path& file, std::string& error);
};
