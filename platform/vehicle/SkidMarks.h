#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

// One cross-section of a tyre mark; a strip joins each section to its previous one.
struct SkidMarkSection {
    uint64_t serial = 0;         // 0: unused slot
    uint64_t previousSerial = 0; // 0: the strip starts here
    Vector3 position;
    Vector3 normal;
    Vector3 side; // across the mark, half its width long
    float intensity = 0; // 0..1, how dark
};

// The marks tyres leave where they slide: a ring of sections, the oldest overwritten first.
// Wheels write here while this is set as their vehicle's skid marks; a renderer draws a quad from
// each section to its previous one while that one still lives (Find), and rebuilds when Version moves.
class SkidMarks : public Component {
public:
    int capacity = 2048;
    float minSpacing = 0.25f; // metres between sections of one strip

    // Adds a section after previous (0 starts a strip) and returns its serial; a section closer
    // than minSpacing to previous is not added and previous comes back.
    uint64_t AddSection(Vector3 position, Vector3 normal, Vector3 direction, float width, float intensity,
                        uint64_t previous);
    const SkidMarkSection* Find(uint64_t serial) const;
    const std::vector<SkidMarkSection>& Sections() const { return sections_; }
    uint64_t Version() const { return nextSerial_ - 1; }
    void Clear();

private:
    std::vector<SkidMarkSection> sections_;
    uint64_t nextSerial_ = 1;
};
