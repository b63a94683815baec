/*
 * Reads the four JSON tables into the row vectors of WorldTables, stopping at the first mistake.
 * Each loader parses its whole file, finds the named array and walks it with a RowReader, which
 * checks a value's type before converting it and writes the message into the caller's error
 * string. Rows are appended as they are completed, so a failed load leaves the earlier ones in
 * place, and a second load into the same object would add to the first. Only shape and types are
 * checked here, not whether ids or link ends fit together.
 */
#include "tools/worldgen/WorldTables.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

using Json = nlohmann::json;

namespace {

std::optional<Json> ReadJson(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": can't be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next test turns into a message.
    Json document = Json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        error = file.string() + ": malformed JSON";
        return std::nullopt;
    }
    return document;
}

// Names the file and the row in every message, so a table mistake is found at once.
class RowReader {
public:
    // The row and the error string are held by reference, so the parsed document must outlive the
    // reader. If the row isn't a JSON object, every lookup finds nothing, and the first required
    // key is reported.
    RowReader(const Json& row, std::string where, std::string& error) : row_(row), where_(std::move(where)), error_(error) {}

    // Whole numbers pass here too, so 5 is fine for a double. Integer is stricter: 5.0 is parsed
    // as a floating-point value and refused.
    bool Number(const char* key, double& out) { return Take(key, out, [](const Json& v) { return v.is_number(); }); }
    bool Integer(const char* key, int& out) { return Take(key, out, [](const Json& v) { return v.is_number_integer(); }); }
    bool Text(const char* key, std::string& out) { return Take(key, out, [](const Json& v) { return v.is_string(); }); }
    // A missing key gives the fallback, but a key that is present with another type is still an
    // error, so a mistyped value isn't taken for the default.
    bool Flag(const char* key, bool& out, bool fallback)
    {
        auto found = row_.find(key);
        if (found == row_.end()) return out = fallback, true;
        if (!found->is_boolean()) return Fail(key, "expected true or false");
        out = found->get<bool>();
        return true;
    }
    bool Point(const char* key, Vec2& out)
    {
        auto found = row_.find(key);
        // The order matters: the end iterator must not be dereferenced, and the two elements may
        // be looked at only once the size is known to be 2.
        if (found == row_.end() || !found->is_array() || found->size() != 2 || !(*found)[0].is_number() ||
            !(*found)[1].is_number()) {
            return Fail(key, "expected [x, z]");
        }
        out = {(*found)[0].get<double>(), (*found)[1].get<double>()};
        return true;
    }
    // Appends without clearing, so the caller passes an empty vector. An empty array is accepted;
    // a caller that needs a certain count must test it.
    bool Numbers(const char* key, std::vector<double>& out)
    {
        auto found = row_.find(key);
        if (found == row_.end() || !found->is_array()) return Fail(key, "expected an array of numbers");
        for (const Json& value : *found) {
            if (!value.is_number()) return Fail(key, "expected an array of numbers");
            out.push_back(value.get<double>());
        }
        return true;
    }
    // Like Numbers, it appends and sets no limit on the count.
    bool Integers(const char* key, std::vector<int>& out)
    {
        auto found = row_.find(key);
        if (found == row_.end() || !found->is_array()) return Fail(key, "expected an array of whole numbers");
        for (const Json& value : *found) {
            if (!value.is_number_integer()) return Fail(key, "expected an array of whole numbers");
            out.push_back(value.get<int>());
        }
        return true;
    }
    // The pointer leads into the parsed document and is valid only while that lives. Null means
    // the message has already been written.
    const Json* Array(const char* key)
    {
        auto found = row_.find(key);
        if (found == row_.end() || !found->is_array()) {
            Fail(key, "expected an array");
            return nullptr;
        }
        return &*found;
    }
    bool Has(const char* key) const { return row_.contains(key); }
    const std::string& Where() const { return where_; }

private:
    // The check comes before get, which would throw on a mismatched type. On failure the output
    // keeps its previous value.
    template <class T, class Check> bool Take(const char* key, T& out, Check check)
    {
        auto found = row_.find(key);
        if (found == row_.end()) return Fail(key, "is missing");
        if (!check(*found)) return Fail(key, "has the wrong type");
        out = found->get<T>();
        return true;
    }
    // Returns false in every case, so a reader can report and leave in one statement. A missing
    // latitude in the fourth city reads: cities.json: row 3: "lat" is missing, with the file's
    // path in front.
    bool Fail(const char* key, const char* what)
    {
        error_ = where_ + ": \"" + key + "\" " + what;
        return false;
    }

    const Json& row_;
    std::string where_;
    std::string& error_;
};

// Returns a pointer into the document, so the caller must keep the document alive while it walks
// the rows. A root that isn't an object gets the same message as a missing or mistyped array.
const Json* TableRows(const Json& document, const char* key, const std::filesystem::path& file, std::string& error)
{
    auto found = document.is_object() ? document.find(key) : document.end();
    if (!document.is_object() || found == document.end() || !found->is_array()) {
        error = file.string() + ": expected {\"" + key + "\": [...]}";
        return nullptr;
    }
    return &*found;
}

// Rows count from 0, as the array does.
std::string RowLabel(const std::filesystem::path& file, size_t index)
{
    return file.string() + ": row " + std::to_string(index);
}

} // namespace

// Scales longitude by the cosine of the origin's latitude, not the point's, so a degree of
// longitude is equally wide all over the world frame. With an origin at latitude 60, 111 km per
// degree at the equator and 10 world metres per km, 2 degrees east give x = 2 * 111 * 0.5 * 10 =
// 1110. North is positive z.
Vec2 Projection::Project(double lat, double lon) const
{
    constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;
    return {(lon - originLon) * kmPerDegreeLonAtEquator * std::cos(originLat * degreesToRadians) * worldMetresPerKm,
            (lat - originLat) * kmPerDegreeLat * worldMetresPerKm};
}

bool WorldTables::Load(const std::filesystem::path& dataDir, std::string& error)
{
    return LoadCities(dataDir / "cities.json", error) && LoadLinks(dataDir / "links.json", error) &&
           LoadTrucks(dataDir / "trucks.json", error) && LoadTrailers(dataDir / "trailers.json", error);
}

bool WorldTables::LoadCities(const std::filesystem::path& file, std::string& error)
{
    auto document = ReadJson(file, error);
    if (!document) return false;
    // On a root that isn't an object, find returns the end iterator, so that case is reported here
    // as a missing projection.
    auto projectionJson = document->find("projection");
    if (projectionJson == document->end() || !projectionJson->is_object()) {
        error = file.string() + ": \"projection\" is missing";
        return false;
    }
    RowReader p(*projectionJson, file.string() + ": projection", error);
    if (!p.Number("origin_lat", projection.originLat) || !p.Number("origin_lon", projection.originLon) ||
        !p.Number("world_metres_per_km", projection.worldMetresPerKm) ||
        !p.Number("km_per_degree_lat", projection.kmPerDegreeLat) ||
        !p.Number("km_per_degree_lon_at_equator", projection.kmPerDegreeLonAtEquator)) {
        return false;
    }
    const Json* rows = TableRows(*document, "cities", file, error);
    if (!rows) return false;
    for (size_t i = 0; i < rows->size(); ++i) {
        RowReader r((*rows)[i], RowLabel(file, i), error);
        CityRow city;
        // The chain stops at the first bad key, so the message is about that one and isn't
        // overwritten by a later one.
        if (!r.Integer("id", city.id) || !r.Text("name", city.name) || !r.Text("kind", city.kind) ||
            !r.Number("lat", city.lat) || !r.Number("lon", city.lon) || !r.Point("position", city.position)) {
            return false;
        }
        const Json* companies = r.Array("companies");
        if (!companies) return false;
        for (size_t k = 0; k < companies->size(); ++k) {
            // The label nests the company in its city's row, as in "row 3: company 0", since
            // company indexes start again in each city.
            RowReader c((*companies)[k], r.Where() + ": company " + std::to_string(k), error);
            CompanyRow company;
            if (!c.Integer("id", company.id) || !c.Integer("company_name_id", company.companyNameId) ||
                !c.Point("block", company.block)) {
                return false;
            }
            city.companies.push_back(company);
        }
        // Added only once its companies have all been read, so the table never holds a half-read
        // city.
        cities.push_back(std::move(city));
    }
    return true;
}

bool WorldTables::LoadLinks(const std::filesystem::path& file, std::string& error)
{
    auto document = ReadJson(file, error);
    if (!document) return false;
    const Json* rows = TableRows(*document, "links", file, error);
    if (!rows) return false;
    for (size_t i = 0; i < rows->size(); ++i) {
        RowReader r((*rows)[i], RowLabel(file, i), error);
        LinkRow link;
        if (!r.Text("id", link.id) || !r.Text("kind", link.kind) || !r.Integers("ends", link.ends) ||
            !r.Flag("railway_crossing", link.railwayCrossing, false)) {
            return false;
        }
        // The hub may be left out, and the optional then stays empty. If the key is there it must
        // hold a valid point.
        if (r.Has("hub")) {
            Vec2 hub;
            if (!r.Point("hub", hub)) return false;
            link.hub = hub;
        }
        links.push_back(std::move(link));
    }
    return true;
}

bool WorldTables::LoadTrucks(const std::filesystem::path& file, std::string& error)
{
    auto document = ReadJson(file, error);
    if (!document) return false;
    const Json* rows = TableRows(*document, "trucks", file, error);
    if (!rows) return false;
    for (size_t i = 0; i < rows->size(); ++i) {
        RowReader r((*rows)[i], RowLabel(file, i), error);
        TruckRow truck;
        // All of these keys are required, so the defaults in TruckRow, such as two axles, don't
        // survive a successful read.
        if (!r.Integer("id", truck.id) || !r.Text("steering_wheel", truck.steeringWheel) ||
            !r.Integer("axles", truck.axles) || !r.Text("chassis", truck.chassis) || !r.Integer("price", truck.price) ||
            !r.Integer("mass", truck.mass) || !r.Integer("power", truck.power) || !r.Integer("torque", truck.torque) ||
            !r.Numbers("gear_ratios", truck.gearRatios) || !r.Number("final_drive", truck.finalDrive) ||
            !r.Number("shift_time", truck.shiftTime) || !r.Integer("min_rpm", truck.minRpm) ||
            !r.Integer("max_rpm", truck.maxRpm) || !r.Integer("fuel_tank", truck.fuelTank)) {
            return false;
        }
        trucks.push_back(std::move(truck));
    }
    return true;
}

bool WorldTables::LoadTrailers(const std::filesystem::path& file, std::string& error)
{
    auto document = ReadJson(file, error);
    if (!document) return false;
    const Json* rows = TableRows(*document, "trailers", file, error);
    if (!rows) return false;
    for (size_t i = 0; i < rows->size(); ++i) {
        RowReader r((*rows)[i], RowLabel(file, i), error);
        TrailerRow trailer;
        std::vector<double> size;
        if (!r.Integer("id", trailer.id) || !r.Text("cargo", trailer.cargo) || !r.Text("body", trailer.body) ||
            !r.Numbers("size", size) || !r.Integer("mass", trailer.mass) || !r.Integer("axles", trailer.axles) ||
            !r.Flag("explosive", trailer.explosive, false)) {
            return false;
        }
        // Numbers accepts an array of any length, so the count must be checked before indexing.
        // For example, [2.5, 4, 13.6] gives width 2.5, height 4 and length 13.6.
        if (size.size() != 3) {
            error = r.Where() + ": \"size\" expected [width, height, length]";
            return false;
        }
        trailer.width = size[0];
        trailer.height = size[1];
        trailer.length = size[2];
        trailers.push_back(std::move(trailer));
    }
    return true;
}
