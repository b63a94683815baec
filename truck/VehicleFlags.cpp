/*
 * Turns a flag id into a table name or a resource path. PicturePath builds on Name, so an id
 * outside the table falls back to the maker's flag in both.
 */
#include "truck/VehicleFlags.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, VehicleFlags::Count> Names{
    "Austria",  "Belgium",   "Bulgaria", "Czech-Republic", "Denmark", "Finland",  "Germany",
    "Greece",   "Hungary",   "Iceland",  "Ireland",        "Lithuania", "Norway", "Poland",
    "Romania",  "Serbia",    "Slovakia", "Slovenia",       "Spain",   "Ukraine",  "United-Kingdom",
    "ac milan", "arsenal",   "Barcelona", "CHELSEA",       "inter",   "juventus", "Lyon",
    "manchester"};

} // namespace

std::string VehicleFlags::Name(int id)
{
    // Ids come from the store and the network: only ids inside the table index it.
    if (id < 0 || id >= Count) return MakersFlag;
    return std::string(Names[static_cast<size_t>(id)]);
}

std::string VehicleFlags::PicturePath(int id)
{
    // Id 20 gives "Flags/United-Kingdom-flag-small"; id 21, the first club, already takes the
    // football folder and no suffix.
    if (id < FirstFootballFlag) return "Flags/" + Name(id) + "-flag-small";
    return "Flags/Football/" + Name(id);
}
