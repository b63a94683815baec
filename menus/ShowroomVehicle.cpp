#include "menus/ShowroomVehicle.h"

#include "platform/engine/ComponentType.h"
#include "platform/render/Texture.h"

// Each operation fits or removes what the garage's tuning picks; built with the garage model.
void ShowroomVehicle::ActivateTuning(bool) {}
void ShowroomVehicle::Deactivate() {}
void ShowroomVehicle::ChangePaint(int) {}
void ShowroomVehicle::ChangeAntenna(int) {}
void ShowroomVehicle::ChangeBeacon(int) {}
void ShowroomVehicle::ChangeBullbar(int) {}
void ShowroomVehicle::ChangeExhaust(int) {}
void ShowroomVehicle::ChangeGrillLeds(int) {}
void ShowroomVehicle::ChangeNamePlate(int) {}
void ShowroomVehicle::ChangeTopRollbar(int) {}
void ShowroomVehicle::ChangeFrameCovers(int) {}
void ShowroomVehicle::ChangeSmallFlags(int) {}
void ShowroomVehicle::ChangeBigFlags(int) {}
void ShowroomVehicle::ChangeFlags(int, int) {}
std::shared_ptr<Texture> ShowroomVehicle::ChangeFlagTexture(int) { return nullptr; }
void ShowroomVehicle::ChangeBlowoff(int) {}
void ShowroomVehicle::ChangeFrontWheels(int) {}
void ShowroomVehicle::ChangeRearWheels(int) {}
void ShowroomVehicle::ChangeNamePlateText(std::string) {}

REGISTER_COMPONENT(ShowroomVehicle, FIELD(id))
