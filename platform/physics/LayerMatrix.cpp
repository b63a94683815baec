/*
 * Edits the table of colliding layers, one pair at a time or as a whole from JSON settings.
 */
#include "platform/physics/LayerMatrix.h"

#include <nlohmann/json.hpp>

void LayerMatrix::SetIgnore(int a, int b, bool ignore)
{
    if (ignore) {
        // Both rows change to keep the table symmetric: ignoring 2 and 5 clears layer 5 in row 2
        // and layer 2 in row 5.
        masks_[Index(a)] &= ~LayerBit(b);
        masks_[Index(b)] &= ~LayerBit(a);
    } else {
        masks_[Index(a)] |= LayerBit(b);
        masks_[Index(b)] |= LayerBit(a);
    }
}

bool LayerMatrix::Read(const nlohmann::json& settings, std::string& error)
{
    auto pairs = settings.find("ignoreLayerCollisions");
    if (pairs == settings.end()) return true;
    if (!pairs->is_array()) return error = "ignoreLayerCollisions: expected an array of [a, b] pairs", false;
    // Starts with everything colliding, so a list replaces earlier ignores and does not add to
    // them. It is copied over this matrix only once every pair has passed.
    LayerMatrix read;
    for (size_t i = 0; i < pairs->size(); ++i) {
        const auto& pair = (*pairs)[i];
        bool valid = pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() && pair[1].is_number_integer();
        // A malformed pair becomes -1, so the range check below reports it too.
        int a = valid ? pair[0].get<int>() : -1;
        int b = valid ? pair[1].get<int>() : -1;
        if (a < 0 || a > 31 || b < 0 || b > 31) {
            error = "ignoreLayerCollisions item " + std::to_string(i) + ": expected [a, b] with layers 0-31";
            return false;
        }
        read.SetIgnore(a, b, true);
    }
    *this = read;
    return true;
}
