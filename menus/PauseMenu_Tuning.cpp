// The garage's tuning of the truck on show and its price basket.
#include "menus/PauseMenu.h"

#include "career/HudFormat.h"
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/Button3D.h"
#include "menus/ShowroomVehicle.h"
#include "menus/TuningPart.h"
#include "menus/TuningPartFlag.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/keyboard/Keyboard.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/screen/Screen.h"
#include "platform/store/SettingsTransaction.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/UiSystem.h"
#include "truck/TuningCatalogue.h"
#include "truck/Vehicle.h"
#include "truck/VehicleFlags.h"

namespace {

using G = TuningCatalogue::Group;

// Local heights for PopulateFlagButtons: the first button sits at the top value and each following
// one a step lower.
constexpr float FlagButtonTop = 115;
constexpr float FlagButtonStep = 95;

// Group ids index the price list and the table of list panels, so ids from outside are tested here
// first.
bool IsGroup(int group) { return group >= 0 && group < PauseMenu::TuningGroupCount; }

// Wheels and paint always have one: with none chosen the truck keeps its first.
int NoneValue(int group) { return group == G::FrontWheels || group == G::RearWheels || group == G::Paint ? 0 : -1; }

// The index stored for a group on the given truck. The name plate has no index and falls to the
// default, so callers must handle it by its text, as DiffersFromStored and ApplySavedVehicleTuning
// do.
int StoredValue(int group, int truck)
{
    switch (group) {
    case G::Bullbar: return Level::GetVehicleBullbar(truck);
    case G::GrillLeds: return Level::GetVehicleGrillLeds(truck);
    case G::TopRollbar: return Level::GetVehicleTopBar(truck);
    case G::Antenna: return Level::GetVehicleAntenna(truck);
    case G::Beacon: return Level::GetVehicleBeacon(truck);
    case G::Exhaust: return Level::GetVehicleExhaust(truck);
    case G::FrontWheels: return Level::GetVehicleWheelsF(truck);
    case G::RearWheels: return Level::GetVehicleWheelsR(truck);
    case G::Paint: return Level::GetVehiclePaint(truck);
    case G::FrameCovers: return Level::GetVehicleFramecover(truck);
    case G::SmallFlags: return Level::GetVehicleSmallFlags(truck);
    case G::BigFlags: return Level::GetVehicleBigFlags(truck);
    case G::Blowoff: return Level::GetVehicleBlowoff(truck);
    default: return -1; // the plate stores a text
    }
}

// Empty references are kept as null entries, so the position in the result stays equal to the part
// id. Leaving them out would shift the ids behind a gap; users of the result have to test each
// pointer.
template <class T> std::vector<TuningPart*> Parts(const std::vector<Ref<T>>& buttons)
{
    std::vector<TuningPart*> parts;
    parts.reserve(buttons.size());
    for (const Ref<T>& button : buttons) parts.push_back(button.Get());
    return parts;
}

// Bytes that continue a UTF-8 character rather than start one.
bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

} // namespace

namespace {

// Gives null when the object or its camera is missing. TapGarage then ignores taps instead of
// failing.
Camera* FindGarageCamera()
{
    SceneObject* camera = SceneObject::Find("GarageCamera");
    return camera ? camera->GetComponent<Camera>() : nullptr;
}

} // namespace

void PauseMenu::OnCreate()
{
    garage_cam = FindGarageCamera();
    // One price per group, zero meaning that nothing chosen there costs money.
    prices.assign(TuningGroupCount, 0);
}

void PauseMenu::OnStart()
{
    // While its scene loads the menu is created before the garage's objects that follow it.
    if (!garage_cam) garage_cam = FindGarageCamera();
    // The flag buttons have to exist before the stored tuning is loaded. With an empty list
    // LoadStoredChoice would take a stored flag for an unknown part and fit none.
    PopulateFlagButtons();
    StartTask(WaitForGarageModel());
    if (current_money) current_money->text = HudFormat::MoneyText(Level::GetMoney());
    RefreshStats();
}

// The drive start-up spawns the garage model some frames after the menu's first frame.
Task PauseMenu::WaitForGarageModel()
{
    // The condition covers main as well as the model, so the task simply goes on waiting while
    // either is missing. The two steps after it need the model: one fits parts on it, the other
    // reads its halo places.
    co_await Until{[this] { return main && main->showroom_vehicle; }};
    ApplySavedVehicleTuning();
    ChangeHaloPos();
}

void PauseMenu::OnFrame()
{
    // Taps and plate typing belong to the paused game; while driving, neither is looked at.
    if (!MainGameplay::paused) return;
    TapStep();
    PlateTextStep();
}

// ---- Lists ----

std::vector<TuningPart*> PauseMenu::Options(int group) const
{
    // Builds a new list of pointers on each call, and the index in it is the part id. A new group
    // needs a case here and in StoredValue and FitOnModel, a place in ListObject and a line in
    // StoreChoices.
    switch (group) {
    case G::Bullbar: return Parts(bullbars);
    case G::GrillLeds: return Parts(grill_leds);
    case G::TopRollbar: return Parts(top_rollbars);
    case G::Antenna: return Parts(antennas);
    case G::NamePlate: return Parts(nameplates);
    case G::Beacon: return Parts(beacon_lights);
    case G::Exhaust: return Parts(exhausts);
    case G::FrontWheels: return Parts(wheels_f);
    case G::RearWheels: return Parts(wheels_r);
    case G::Paint: return Parts(paints);
    case G::FrameCovers: return Parts(framecovers);
    case G::SmallFlags: return Parts(small_flags);
    case G::BigFlags: return Parts(big_flags);
    case G::Blowoff: return Parts(blowoff);
    default: return {};
    }
}

SceneObject* PauseMenu::ListObject(int group) const
{
    // Indexed directly by group id, so the order here has to follow the ids, unlike the switch in
    // Options, which goes by name.
    const Ref<SceneObject>* lists[] = {&list_bullbars,      &list_grill_leds,  &list_top_rollbars, &list_antennas,
                                       &list_nameplates,    &list_beacon_lights, &list_exhausts,   &list_wheels_f,
                                       &list_wheels_r,      &list_paints,      &list_framecovers,  &list_small_flags,
                                       &list_big_flags,     &list_blowoff};
    return IsGroup(group) ? lists[group]->Get() : nullptr;
}

void PauseMenu::TuningList(int id)
{
    // The open list is closed first, so at most one stays visible. An id outside the groups
    // therefore just closes the lists.
    CloseTuningLists();
    if (SceneObject* list = ListObject(id)) list->SetActive(true);
}

void PauseMenu::CloseTuningLists()
{
    for (int group = 0; group < TuningGroupCount; ++group) {
        if (SceneObject* list = ListObject(group)) list->SetActive(false);
    }
}

// ---- Choosing ----

void PauseMenu::ChooseOnly(int group, int part_id)
{
    // Every option is deactivated before the one is activated, which leaves a single choice
    // however many were on. With part_id -1 the group ends with none. ChosenValue later reads the
    // choice back from these buttons, so they are the record of what the player picked.
    const std::vector<TuningPart*> options = Options(group);
    for (TuningPart* option : options) {
        if (option) option->Deactivate();
    }
    if (part_id >= 0 && part_id < static_cast<int>(options.size()) && options[part_id]) options[part_id]->Activate();
}

void PauseMenu::FitOnModel(int group, int part_id)
{
    // Without a model the choice on the buttons still stands and just nothing is fitted. The part
    // id is handed on unchanged, with -1 for no part.
    ShowroomVehicle* model = main ? main->showroom_vehicle.Get() : nullptr;
    if (!model) return;
    switch (group) {
    case G::Bullbar: model->ChangeBullbar(part_id); break;
    case G::GrillLeds: model->ChangeGrillLeds(part_id); break;
    case G::TopRollbar: model->ChangeTopRollbar(part_id); break;
    case G::Antenna: model->ChangeAntenna(part_id); break;
    case G::NamePlate: model->ChangeNamePlate(part_id); break;
    case G::Beacon: model->ChangeBeacon(part_id); break;
    case G::Exhaust: model->ChangeExhaust(part_id); break;
    case G::FrontWheels: model->ChangeFrontWheels(part_id); break;
    case G::RearWheels: model->ChangeRearWheels(part_id); break;
    case G::Paint: model->ChangePaint(part_id); break;
    case G::FrameCovers: model->ChangeFrameCovers(part_id); break;
    case G::SmallFlags: model->ChangeSmallFlags(part_id); break;
    case G::BigFlags: model->ChangeBigFlags(part_id); break;
    case G::Blowoff: model->ChangeBlowoff(part_id); break;
    default: break;
    }
}

void PauseMenu::SetTuning(int group_id, int part_id, int price)
{
    // Both checks come before the first change, so a rejected call leaves the choice, the model
    // and the basket as they were.
    if (!IsGroup(group_id)) {
        Log::Warning("garage: no tuning group ", group_id);
        return;
    }
    // -1 means take the part off and is accepted for each group. With the 29 flag buttons, 0 to 28
    // pass and 29 is refused.
    if (part_id != -1 && (part_id < 0 || part_id >= static_cast<int>(Options(group_id).size()))) {
        Log::Warning("garage: tuning group ", group_id, " lists no part ", part_id);
        return;
    }
    ChooseOnly(group_id, part_id);
    FitOnModel(group_id, part_id);
    // The new plate shows the stored text until the keyboard delivers one.
    if (group_id == G::NamePlate && part_id != -1) ChangeNamePlateText();
    last_group = group_id;
    last_part = part_id;
    // Keeps the prices already there and adds zeros if the list is short, so the index below is
    // valid.
    prices.resize(TuningGroupCount, 0);
    // The group's price is replaced, not added to: a part for 500 followed by another for 800 in
    // the same group leaves 800. Taking a part off sets 0, so it costs nothing and gives nothing
    // back.
    prices[group_id] = part_id == -1 ? 0 : price;
    ChangePrice();
}

void PauseMenu::ChangeNamePlateText()
{
    // The keyboard opens with the text this menu last held, and the answer comes later:
    // PlateTextStep looks for it frame by frame while need_change is set.
    keyboard = Keyboard::Open(text);
    need_change = true;
}

void PauseMenu::PlateTextStep()
{
    // Waits until the keyboard reports that it is done. need_change makes sure a finished keyboard
    // is taken once and not on each frame after.
    if (!keyboard || !need_change || !keyboard->done) return;
    text = Truncate(keyboard->text, PlateTextLength);
    // The button and the model both get the text: the button's copy is what is compared and
    // stored, the model's is what the player sees.
    if (!nameplates.empty() && nameplates[0]) nameplates[0]->nameplatetext = text;
    if (main && main->showroom_vehicle) main->showroom_vehicle->ChangeNamePlateText(text);
    need_change = false;
    // The typed text decides whether the plate costs anything. If it equals the stored text the
    // plate adds nothing; if it differs its price enters the total now.
    ChangePrice();
}

// Counts characters, not bytes, and cuts where the first surplus character starts, so a character
// of several bytes is not split. With maxLength 2, "ÄBC" has Ä in bytes 0 and 1, B in 2 and C in
// 3; at byte 3 two characters are counted, so the first 3 bytes, "ÄB", are returned.
std::string PauseMenu::Truncate(std::string value, int maxLength)
{
    if (maxLength <= 0) return {};
    int characters = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        if (ContinuesCharacter(value[i])) continue;
        if (characters == maxLength) return value.substr(0, i);
        ++characters;
    }
    return value;
}

// ---- The basket ----

int PauseMenu::ChosenValue(int group) const
{
    const std::vector<TuningPart*> options = Options(group);
    // Starts from the group's none value, 0 for wheels and paint and -1 otherwise, which stays
    // when no button is active. If several were active the last would count, but ChooseOnly leaves
    // one at the most.
    int chosen = NoneValue(group);
    for (size_t k = 0; k < options.size(); ++k) {
        if (options[k] && options[k]->active) chosen = static_cast<int>(k);
    }
    return chosen;
}

std::string PauseMenu::ChosenPlateText() const
{
    const TuningPart* plate = nameplates.empty() ? nullptr : nameplates[0].Get();
    // A plate that is not chosen counts as empty text, the same form in which a truck without a
    // plate is stored. A chosen plate with no text is therefore equal to no plate.
    return plate && plate->active ? plate->nameplatetext : std::string();
}

// The tuning belongs to the model on show, which need not be the truck being driven. ShownTruck
// follows the same rule; if the two differed, the tuning and the sales data could be for different
// trucks.
int PauseMenu::GarageTruck() const
{
    return main && main->showroom_vehicle ? main->showroom_vehicle->id : currVehicle;
}

bool PauseMenu::DiffersFromStored(int group) const
{
    const int truck = GarageTruck();
    // The plate is compared by its text, since choosing it again with other words is a change
    // although the part is the same.
    if (group == G::NamePlate) return ChosenPlateText() != Level::GetVehicleNameplate(truck);
    return ChosenValue(group) != StoredValue(group, truck);
}

void PauseMenu::ChangePrice()
{
    // Only what the truck does not have yet costs: a stored part chosen again, or a part chosen
    // and then taken off, adds nothing.
    prices.resize(TuningGroupCount, 0);
    // Added up afresh from zero, so the method can be called after any change without counting
    // twice. With a new bullbar at 900 and an antenna at 400 that is already stored, the total is
    // 900.
    total_upgrades_cost = 0;
    for (int group = 0; group < TuningGroupCount; ++group) {
        if (DiffersFromStored(group)) total_upgrades_cost += prices[group];
    }
    if (val_total_upgrades_cost) val_total_upgrades_cost->text = std::to_string(total_upgrades_cost) + " €";
}

void PauseMenu::ApplyUpgrades()
{
    // Having exactly the total is enough. When money is short the method stops before storing
    // anything, so the choices and the basket are still there after Back from panel 6.
    if (Level::GetMoney() < total_upgrades_cost) {
        SetPanel(6);
        return;
    }
    {
        // The tuning and its payment reach the store together or not at all.
        SettingsTransaction purchase(StoredSettings::Current());
        // The writes between the start of the transaction and Commit belong to one purchase. A new
        // write that is part of it has to go before Commit.
        StoreChoices(GarageTruck());
        Level::SetMoney(Level::GetMoney() - total_upgrades_cost);
        Level::SetMonthlyReportCurrentExpenses(Level::GetMonthlyReportCurrentExpenses() + total_upgrades_cost);
        purchase.Commit();
    }
    // Comes after the commit, when the new choices are in the store. The parts on the garage model
    // were already fitted while choosing.
    if (main && main->vehicle) main->vehicle->ApplyTuning();
    // What is chosen is now what is stored, so no group differs and the basket starts again from
    // nothing.
    total_upgrades_cost = 0;
    if (val_total_upgrades_cost) val_total_upgrades_cost->text = "0 €";
    prices.assign(TuningGroupCount, 0);
    last_group = -1;
    last_part = -1;
}

void PauseMenu::StoreChoices(int truck) const
{
    // Writes all the groups, changed or not, by reading the buttons. A group with no choice is
    // stored as its none value: 0 for wheels and paint, -1 for the others, and an empty text for
    // the plate.
    Level::SetVehicleAntenna(truck, ChosenValue(G::Antenna));
    Level::SetVehicleBeacon(truck, ChosenValue(G::Beacon));
    Level::SetVehicleBullbar(truck, ChosenValue(G::Bullbar));
    Level::SetVehicleTopBar(truck, ChosenValue(G::TopRollbar));
    Level::SetVehicleGrillLeds(truck, ChosenValue(G::GrillLeds));
    Level::SetVehicleFramecover(truck, ChosenValue(G::FrameCovers));
    Level::SetVehicleExhaust(truck, ChosenValue(G::Exhaust));
    Level::SetVehicleWheelsF(truck, ChosenValue(G::FrontWheels));
    Level::SetVehicleWheelsR(truck, ChosenValue(G::RearWheels));
    Level::SetVehiclePaint(truck, ChosenValue(G::Paint));
    Level::SetVehicleNameplate(truck, ChosenPlateText());
    Level::SetVehicleSmallFlags(truck, ChosenValue(G::SmallFlags));
    Level::SetVehicleBigFlags(truck, ChosenValue(G::BigFlags));
    Level::SetVehicleBlowoff(truck, ChosenValue(G::Blowoff));
}

// ---- The stored tuning ----

void PauseMenu::LoadStoredChoice(int group, int stored)
{
    const int count = static_cast<int>(Options(group).size());
    int chosen = stored;
    // -1 is the normal entry for no part and passes without a warning. Anything else outside the
    // list, such as 30 for the 29 flags, is logged.
    if (stored != -1 && (stored < 0 || stored >= count)) {
        Log::Warning("garage: truck ", GarageTruck(), " has tuning group ", group, " part ", stored,
                     " stored, which the garage does not list; none is fitted");
        // The store itself is left as it is. The group then differs from its stored value but has
        // price 0, so it adds nothing to the basket; the next purchase writes the value that is
        // really chosen.
        chosen = -1;
    }
    ChooseOnly(group, chosen);
    FitOnModel(group, chosen);
}

void PauseMenu::ApplySavedVehicleTuning()
{
    // Stops before the buttons and the basket are touched, so without a model they keep what they
    // had.
    if (!main || !main->showroom_vehicle) {
        Log::Warning("garage: no garage model to load the stored tuning on");
        return;
    }
    // Reloading sets the buttons as well as the model, so parts that were tried but not bought are
    // dropped.
    const int truck = GarageTruck();
    for (int group : {G::Antenna, G::Beacon, G::FrameCovers}) LoadStoredChoice(group, StoredValue(group, truck));

    const std::string plateText = Level::GetVehicleNameplate(truck);
    TuningPart* plate = nameplates.empty() ? nullptr : nameplates[0].Get();
    // The button gets the stored text before the prices are worked out. With an older text left on
    // it, the plate would look like a change.
    if (plate) plate->nameplatetext = plateText;
    // The plate uses option 0 alone; whether it is fitted follows from whether a text is stored.
    ChooseOnly(G::NamePlate, plateText.empty() ? -1 : 0);
    FitOnModel(G::NamePlate, plateText.empty() ? -1 : 0);

    for (int group : {G::Bullbar, G::TopRollbar, G::Exhaust, G::GrillLeds, G::FrontWheels, G::RearWheels, G::Paint,
                      G::SmallFlags, G::BigFlags, G::Blowoff})
        LoadStoredChoice(group, StoredValue(group, truck));

    // Old prices go first, then ChangePrice brings the total and its label to zero.
    prices.assign(TuningGroupCount, 0);
    ChangePrice();
}

// ---- Flags ----

std::shared_ptr<Texture> PauseMenu::ChangeFlags(int id) { return VehicleFlags::Picture(id); }

void PauseMenu::PopulateFlagButtons()
{
    // Without the template or either container both flag lists stay as they are, and the rest of
    // the tuning still works.
    if (!flag_part || !container_small_flags || !container_big_flags) {
        Log::Warning("garage: the flag lists lack their button template or containers; no flag buttons made");
        return;
    }
    // The lists get their full length first, because the loop below fills them by index.
    small_flags.assign(FlagButtonCount, {});
    big_flags.assign(FlagButtonCount, {});
    const auto make = [this](SceneObject& container, int group, int k, int price) -> TuningPartFlag* {
        SceneObject* clone = Instantiate(*flag_part);
        // Names count from 1 while part ids count from 0: part_1 is the button with part id 0.
        clone->name = "part_" + std::to_string(k + 1);
        clone->transform().SetParent(&container.transform(), false);
        const float z = clone->transform().LocalPosition().z;
        // Button 0 stands at 115, button 1 at 20, button 2 at -75 and the last, 28, at 115 - 95 *
        // 28 = -2545. The depth is kept from the template.
        clone->transform().SetLocalPosition({0, FlagButtonTop - FlagButtonStep * static_cast<float>(k), z});
        // The template waits hidden beside the lists; its clones are the buttons.
        clone->SetActive(true);
        auto* button = clone->GetComponent<TuningPartFlag>();
        // The place in the list then stays empty instead of being removed, so the ids of the other
        // buttons do not move.
        if (!button) return nullptr;
        button->group_id = group;
        button->part_id = k;
        button->price = price;
        if (button->flag_texture) button->flag_texture->texture = ChangeFlags(k);
        // Called last, when the group, the part, the price and the picture are in place.
        button->UpdateValue();
        return button;
    };
    // Both lists offer the same pictures under the same ids; they differ in group and price, 800
    // for a small flag and 1600 for a big one.
    for (int k = 0; k < FlagButtonCount; ++k) {
        small_flags[k] = make(*container_small_flags, G::SmallFlags, k, SmallFlagPrice);
        big_flags[k] = make(*container_big_flags, G::BigFlags, k, BigFlagPrice);
    }
}

// ---- The garage tap ----

void PauseMenu::TapStep()
{
    // The left mouse button is finger 0, so a click is the one touch here and taps only once.
    if (Input::TouchCount() == 1)
        TapGarage(Input::GetTouch(0).position);
    else if (Input::TouchCount() == 0 && Input::GetKeyDown(Key::Mouse0))
        TapGarage(Input::MousePosition());
}

void PauseMenu::TapGarage(Vector2 screenPoint)
{
    // A finger on an option button in front of a 3D button belongs to the option.
    const Vector2 topLeft{screenPoint.x, static_cast<float>(Screen::Height()) - screenPoint.y};
    // The widget test counts y from the top, so the point is turned over for it: at a height of
    // 1080, y 100 becomes 980. The camera ray below takes the point as it came, counted from the
    // bottom.
    if (ui::UiSystem::Current().HitTest(topLeft)) return;
    if (!garage_cam) return;
    const Ray ray = garage_cam->ScreenPointToRay(screenPoint);
    const auto hit = Physics::Raycast(ray.origin, ray.direction);
    if (!hit || !hit->collider) return;
    SceneObject& object = hit->collider->Owner();
    // Just the object the ray reports is looked at, and it has to be on the button layer. A hit on
    // something else ends the tap and leaves the open list alone.
    if (object.layer != Button3D::Layer) return;
    // Goes through TuningList, so the list that was open closes when the new one appears.
    if (const Button3D* button = object.GetComponent<Button3D>()) TuningList(button->group_id);
}
