/*
 * Shifts each city name that is set, once, at creation.
 */
#include "traffic/DirectionSign.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/TextMesh.h"

REGISTER_COMPONENT(DirectionSign, FIELD(city0_textmesh), FIELD(city1_textmesh), FIELD(city2_textmesh), FIELD(city0_arrows),
                   FIELD(city1_arrows), FIELD(city2_arrows))

void DirectionSign::OnCreate()
{
    for (const Ref<TextMesh>* text : {&city0_textmesh, &city1_textmesh, &city2_textmesh}) {
        // Moving in the text's own space keeps the shift sideways on a sign that has been turned.
        if (*text) (*text)->transform().Translate({TextShift, 0, 0}, Space::Self);
    }
}
