/*
 * Looks up the tuning table on each call but parses it only when the found path changes, keeping
 * the result in statics that callers share by reference.
 */
#include "truck/TuningCatalogue.h"

#include "platform/engine/Log.h"
#include "platform/resources/ContentRoots.h"

const TuningCatalogue& TuningCatalogue::Current()
{
    // Tests switch content folders; the table is read again when the file found changes.
    static std::filesystem::path readFrom;
    static TuningCatalogue catalogue;
    static bool loaded = false;
    const std::optional<std::filesystem::path> file = ContentRoots::Find("data/tuning.json");
    const std::filesystem::path found = file.value_or(std::filesystem::path());
    if (loaded && found == readFrom) return catalogue;
    // Marked before the read, so a missing or malformed table is logged once per found path.
    loaded = true;
    readFrom = found;
    // Emptied first: a failed read must not leave the previous folder's prices.
    catalogue = TuningCatalogue();
    if (!file) {
        Log::Error("tuning catalogue: no data/tuning.json in the content");
        return catalogue;
    }
    std::string error;
    if (std::optional<TuningCatalogue> read = Read(*file, error)) catalogue = std::move(*read);
    else Log::Error("tuning catalogue: ", error);
    return catalogue;
}
