#pragma once

#include <string>

class SceneObject;
class VehicleMultiplayer;

// The floating name over another player's truck, made from the label template under the parent:
// white, in the size given, following the truck's label anchor for the truck's whole stay. Its
// root, or none (logged) when the template holds no floating label.
SceneObject* MakeRemoteNameLabel(const SceneObject& labelTemplate, SceneObject* parent, VehicleMultiplayer& truck,
                                 const std::string& name, int fontSize);
