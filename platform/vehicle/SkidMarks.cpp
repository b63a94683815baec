/*
 * Keeps tyre marks in a ring where a section's serial picks its slot. The serial stored in the
 * slot tells Find whether that section still lives or has been overwritten.
 */
#include "platform/vehicle/SkidMarks.h"

#include "platform/engine/ComponentType.h"

#include <algorithm>

REGISTER_COMPONENT(SkidMarks, FIELD(capacity), FIELD(minSpacing))

uint64_t SkidMarks::AddSection(Vector3 position, Vector3 normal, Vector3 direction, float width, float intensity,
                               uint64_t previous)
{
    const SkidMarkSection* before = Find(previous);
    if (before && (before->position - position).SqrMagnitude() < minSpacing * minSpacing) return previous;
    const size_t slots = static_cast<size_t>(std::max(capacity, 1));
    if (sections_.size() != slots) sections_.resize(slots);
    // Serials start at 1: with 2048 slots, serial 2049 falls in slot 0 again, over serial 1.
    SkidMarkSection& section = sections_[(nextSerial_ - 1) % slots];
    section.serial = nextSerial_++;
    // If the previous section has been overwritten, this one starts a new strip.
    section.previousSerial = before ? previous : 0;
    section.position = position;
    section.normal = normal;
    section.side = Vector3::Cross(normal, direction).Normalized() * (width * 0.5f);
    section.intensity = std::clamp(intensity, 0.0f, 1.0f);
    return section.serial;
}

const SkidMarkSection* SkidMarks::Find(uint64_t serial) const
{
    if (serial == 0 || sections_.empty()) return nullptr;
    const SkidMarkSection& slot = sections_[(serial - 1) % sections_.size()];
    return slot.serial == serial ? &slot : nullptr;
}

void SkidMarks::Clear()
{
    sections_.clear();
}
