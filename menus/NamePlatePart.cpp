#include "menus/NamePlatePart.h"

#include "platform/engine/ComponentType.h"
#include "platform/render/TextMesh.h"

REGISTER_COMPONENT(NamePlatePart, FIELD(textmesh))

void NamePlatePart::SetText(std::string txt)
{
    if (textmesh) textmesh->text = std::move(txt);
}
