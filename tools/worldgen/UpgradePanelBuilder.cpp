/*
 * Builds the garage's upgrade panel as a tree of `ContentObject`s, turns it into JSON and hooks it
 * into an existing scene. `AddTo` first finds the panels' parent and the menu component, then
 * appends what `Panel` builds and writes references to its pieces into that component. `Panel`
 * itself calls `AddList` for each catalogue group and `AddFlagTemplate` once. References are plain
 * paths spelled out separately from the `Child` calls that create the objects, so renaming or
 * moving a child means changing its paths in the builder methods and in `AddTo` as well.
 */
#include "tools/worldgen/UpgradePanelBuilder.h"

#include <cctype>

namespace {

constexpr int ListWidth = 330;
constexpr int ListHeight = 560;
constexpr int OptionWidth = 290;
constexpr int OptionHeight = 60;
// Buttons 60 high at a step of 70 leave 10 between neighbours.
constexpr int OptionStep = 70;
constexpr int OptionTop = 190;
constexpr int FlagHeight = 85;

// The position is the group number that `OptionField` and `ListField` look up, so the order must
// follow the catalogue's group constants and there must be an entry for each number below
// `GroupCount`. The names are also keys of the pause menu's component.
const char* const OptionFields[] = {"bullbars", "grill_leds", "top_rollbars", "antennas", "nameplates", "beacon_lights",
                                    "exhausts", "wheels_f", "wheels_r", "paints", "framecovers", "small_flags",
                                    "big_flags", "blowoff"};
constexpr Rgb OptionColour{0.16, 0.19, 0.23};

OrderedJson Array(std::initializer_list<double> values) { return OrderedJson(values); }

OrderedJson Plate(Rgb colour, double alpha, int width, int height)
{
    return {{"type", "ui::Sprite"}, {"atlas", "resources/UI/Hud"}, {"spriteName", "plate"}, {"sliceBorder", 14},
            {"width", width}, {"height", height}, {"color", Array({colour.r, colour.g, colour.b, alpha})}};
}

OrderedJson Text(const std::string& text, int width, int height, int fontSize, const char* alignment = "Center")
{
    return {{"type", "ui::Label"}, {"text", text}, {"width", width}, {"height", height}, {"fontSize", fontSize},
            {"alignment", alignment}};
}

OrderedJson Icon(const char* sprite, int size)
{
    return {{"type", "ui::Sprite"}, {"atlas", "resources/UI/Hud"}, {"spriteName", sprite}, {"width", size}, {"height", size}};
}

OrderedJson Pressable(Rgb colour)
{
    // The factors scale the base colour without clamping: a red of 0.16 becomes 0.2 under the
    // pointer and 0.112 when pressed. A base above 0.8 would pass 1 on hover.
    const auto shade = [&colour](double f) { return Array({colour.r * f, colour.g * f, colour.b * f, 1}); };
    return {{"type", "ui::Button"}, {"defaultColor", shade(1)}, {"hoverColor", shade(1.25)}, {"pressedColor", shade(0.7)}};
}

std::string Upper(std::string text)
{
    // The cast to unsigned char matters: `toupper` is undefined for negative values, which a plain
    // char can hold for bytes beyond ASCII. Working byte by byte, it does not raise accented UTF-8
    // letters.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The role button of the panel's bottom row, as the HUD's buttons carry theirs.
void AddRoleButton(ContentObject& panel, const char* name, const char* role, const char* icon, const char* caption, double x,
                   Rgb colour)
{
    // Above the pause bar, which stays at the screen's bottom edge.
    ContentObject& button = panel.Child(name).At({x, 140, 0});
    OrderedJson plate = Plate(colour, 1, 220, 56);
    plate["anchor"] = Array({0.5, 1});
    button.With(std::move(plate)).With({{"type", "ui::HitBox"}}).With(Pressable(colour));
    // The role is the key itself, set to true, so the string passed in must be spelled exactly as
    // the input controller's field.
    button.With({{"type", "InputController"}, {"main", Components::Ref("Main")},
                 {"pause_menu", Components::Ref(UpgradePanelBuilder::MenuName)}, {role, true}});
    OrderedJson picture = Icon(icon, 40);
    picture["depth"] = 1;
    button.Child("Icon").At({-78, 0, 0}).With(std::move(picture));
    OrderedJson label = Text(caption, 150, 36, 24);
    label["depth"] = 1;
    button.Child("Caption").At({18, 0, 0}).With(std::move(label));
}

} // namespace

// An unknown group gives an empty string, not null, so the result can always be made into a
// `std::string`.
const char* UpgradePanelBuilder::OptionField(int group) { return group >= 0 && group < TuningCatalogue::GroupCount ? OptionFields[group] : ""; }

const char* UpgradePanelBuilder::ListField(int group)
{
    // Static, because callers get `c_str()` pointers into these strings; built once on the first
    // call and never changed, so the pointers stay good.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const char* field : OptionFields) all.push_back(std::string("list_") + field);
        return all;
    }();
    return group >= 0 && group < TuningCatalogue::GroupCount ? names[group].c_str() : "";
}

ContentObject UpgradePanelBuilder::Panel() const
{
    ContentObject panel("panel_upgradetruck");
    panel.Inactive().With({{"type", "ui::Widget"}, {"fillParent", true}});

    // Same anchor as the role buttons, whose y is 140: centres 80 apart at a height of 56 leave 24
    // between the total and the row.
    ContentObject& total = panel.Child("Total").At({0, 220, 0});
    OrderedJson back = Plate({0.06, 0.07, 0.09}, 0.7, 300, 56);
    back["anchor"] = Array({0.5, 1});
    total.With(std::move(back));
    OrderedJson value = Text("0 €", 280, 44, 30);
    value["depth"] = 1;
    total.Child("val_total_upgrades_cost").With(std::move(value));

    AddRoleButton(panel, "btn_paint", "paint_upgrade_truck", "upgrade_truck", "PAINT", -240, {0.12, 0.45, 0.75});
    AddRoleButton(panel, "btn_apply", "apply_truck_upgrades", "ok", "BUY", 240, {0.12, 0.58, 0.22});
    AddRoleButton(panel, "btn_back", "back_pause", "close", "BACK", 0, {0.35, 0.35, 0.38});

    ContentObject& lists = panel.Child("Lists");
    // The lists are built from the catalogue's rows, so a group without a row gets no list.
    for (const TuningCatalogue::GroupRow& row : catalogue_.Groups()) AddList(lists, row);
    AddFlagTemplate(panel);
    return panel;
}

// One list at the screen's right edge; its options scroll when they are more than it shows.
void UpgradePanelBuilder::AddList(ContentObject& lists, const TuningCatalogue::GroupRow& row) const
{
    const bool flags = row.group == TuningCatalogue::SmallFlags || row.group == TuningCatalogue::BigFlags;
    // All lists take the same place and start inactive, so they would cover each other if several
    // were shown at once.
    ContentObject& list = lists.Child(ListField(row.group)).At({-20, 20, 0}).Inactive();
    OrderedJson back = Plate({0.06, 0.07, 0.09}, 0.8, ListWidth, ListHeight);
    // Anchor and pivot both lie on the right edge, so the x of -20 is the gap between the list and
    // the screen's edge.
    back["anchor"] = Array({1, 0.5});
    back["pivot"] = Array({1, 0.5});
    list.With(std::move(back));
    OrderedJson title = Text(Upper(row.name), ListWidth - 20, 40, 24);
    title["depth"] = 1;
    list.Child("Title").At({0, ListHeight / 2.0 - 30, 0}).With(std::move(title));
    ContentObject& options = list.Child("Options").At({0, -25, 0});
    // From the list's middle, the view is 480 high about -25 and so spans 215 to -265. The title
    // above it ends at 230, and the list at -280.
    options.With({{"type", "ui::ScrollView"}, {"width", OptionWidth + 20}, {"height", ListHeight - 80}, {"depth", 1}});
    // `AddTo` spells out these container names in its paths.
    ContentObject& container = options.Child(flags ? "Flags" : "Parts");
    if (flags) return; // the pause menu makes the flag buttons when it starts

    const bool paint = row.group == TuningCatalogue::Paint;
    for (size_t k = 0; k < row.prices.size(); ++k) {
        const std::string name = "part_" + std::to_string(k);
        // The full path from the scene's root, since a reference is not relative to the object
        // that holds it. It holds only once the panel sits at `PanelPath`.
        const std::string path = std::string(PanelPath) + "/Lists/" + ListField(row.group) + "/Options/Parts/" + name;
        // Counted down from the top: button 0 at 190, button 1 at 120, button 5 at -160. Button 6,
        // at -230, already reaches below the view's lower edge at -240 and needs scrolling.
        ContentObject& option = container.Child(name).At({0, OptionTop - OptionStep * static_cast<double>(k), 0});
        option.With(Plate(OptionColour, 1, OptionWidth, OptionHeight)).With({{"type", "ui::HitBox"}}).With(Pressable(OptionColour));
        OrderedJson part{{"type", "TuningPart"},
                         {"group_id", row.group},
                         {"part_id", k},
                         {"price", row.prices[k]},
                         {"price_val", Components::Ref(path + "/Price")},
                         {"checkbox_on", Components::Ref(path + "/Tick")}};
        // Only paint options have a "Swatch" child, so the other groups must not carry this
        // reference.
        if (paint) part["paint_texture"] = Components::Ref(path + "/Swatch");
        option.With(std::move(part));

        // Shown numbers start at 1 while names and part ids start at 0: "part_0" is captioned 1.
        OrderedJson caption = Text(Upper(row.name) + " " + std::to_string(k + 1), 150, 40, 18, "Left");
        // The scroll view has depth 1, so what lies on its buttons takes 2.
        caption["depth"] = 2;
        option.Child("Name").At({paint ? -40.0 : -60.0, 0, 0}).With(std::move(caption));
        OrderedJson price = Text("", 90, 40, 18, "Right");
        price["depth"] = 2;
        option.Child("Price").At({80, 0, 0}).With(std::move(price));
        OrderedJson tick = Icon("ok", 28);
        tick["depth"] = 2;
        option.Child("Tick").At({OptionWidth / 2.0 - 22, 0, 0}).Inactive().With(std::move(tick));
        if (paint) {
            OrderedJson swatch = Plate({1, 1, 1}, 1, 40, 40);
            swatch["sliceBorder"] = 4;
            swatch["depth"] = 2;
            option.Child("Swatch").At({-OptionWidth / 2.0 + 30, 0, 0}).With(std::move(swatch));
        }
    }
}

// Hidden beside the lists; the pause menu clones it under each flag list's container.
void UpgradePanelBuilder::AddFlagTemplate(ContentObject& panel)
{
    const std::string path = std::string(PanelPath) + "/flag_part";
    ContentObject& flag = panel.Child("flag_part").Inactive();
    flag.With(Plate(OptionColour, 1, OptionWidth, FlagHeight)).With({{"type", "ui::HitBox"}}).With(Pressable(OptionColour));
    // Unlike a list's option, the template carries no group, part id or price, as it stands for no
    // particular flag.
    flag.With({{"type", "TuningPartFlag"},
               {"price_val", Components::Ref(path + "/Price")},
               {"checkbox_on", Components::Ref(path + "/Tick")},
               {"flag_texture", Components::Ref(path + "/Picture")}});
    flag.Child("Picture").At({-70, 0, 0}).With({{"type", "ui::Picture"}, {"width", 110}, {"height", 66}, {"depth", 2}});
    OrderedJson price = Text("", 90, 40, 18, "Right");
    price["depth"] = 2;
    flag.Child("Price").At({70, 0, 0}).With(std::move(price));
    OrderedJson tick = Icon("ok", 28);
    tick["depth"] = 2;
    flag.Child("Tick").At({OptionWidth / 2.0 - 22, 0, 0}).Inactive().With(std::move(tick));
}

namespace {

OrderedJson* FindRoot(OrderedJson& scene, const std::string& name)
{
    // Testing with `contains` first keeps the search from changing the scene, because `[]` on a
    // mutable object inserts a missing key. The result points into the scene and is lost if the
    // array holding it grows.
    if (!scene.contains("objects") || !scene["objects"].is_array()) return nullptr;
    for (OrderedJson& root : scene["objects"]) {
        if (root.is_object() && root.value("name", "") == name) return &root;
    }
    return nullptr;
}

OrderedJson* FindChild(OrderedJson& object, const std::string& name)
{
    if (!object.contains("children") || !object["children"].is_array()) return nullptr;
    for (OrderedJson& child : object["children"]) {
        if (child.is_object() && child.value("name", "") == name) return &child;
    }
    return nullptr;
}

// Gives the first component of that type; a second one on the same object is not seen.
OrderedJson* FindComponent(OrderedJson& object, const std::string& type)
{
    if (!object.contains("components") || !object["components"].is_array()) return nullptr;
    for (OrderedJson& component : object["components"]) {
        if (component.is_object() && component.value("type", "") == type) return &component;
    }
    return nullptr;
}

} // namespace

// Everything is looked up before anything is written, so a false return leaves the scene as it
// was. A panel already present is not looked for, so call this once per scene.
bool UpgradePanelBuilder::AddTo(OrderedJson& scene, std::string& error) const
{
    OrderedJson* hud = FindRoot(scene, "HUD");
    OrderedJson* pause = hud ? FindChild(*hud, "Panel_Pause") : nullptr;
    OrderedJson* panels = pause ? FindChild(*pause, "Panels") : nullptr;
    OrderedJson* menuObject = FindRoot(scene, MenuName);
    OrderedJson* menu = menuObject ? FindComponent(*menuObject, "PauseMenu") : nullptr;
    // Both pointers stay valid through the writes below, which grow only the two objects pointed
    // at and not the arrays that hold them.
    if (!panels || !menu) {
        error = "the gameplay scene has no \"HUD/Panel_Pause/Panels\" or no root \"PauseMenu\" with a PauseMenu";
        return false;
    }
    if (!panels->contains("children")) (*panels)["children"] = OrderedJson::array();
    (*panels)["children"].push_back(Panel().ToJson());

    const std::string panel = PanelPath;
    (*menu)["panel_upgradetruck"] = Components::Ref(panel);
    (*menu)["val_total_upgrades_cost"] = Components::Ref(panel + "/Total/val_total_upgrades_cost");
    for (const TuningCatalogue::GroupRow& row : catalogue_.Groups()) {
        const std::string list = panel + "/Lists/" + ListField(row.group);
        (*menu)[ListField(row.group)] = Components::Ref(list);
        // Flag groups get their list reference but no option array; their containers are linked
        // after the loop.
        if (row.group == TuningCatalogue::SmallFlags || row.group == TuningCatalogue::BigFlags) continue;
        OrderedJson options = OrderedJson::array();
        // Pushed in part-id order under the names `AddList` gave, so index k is part k. A group
        // without prices gets an empty array.
        for (size_t k = 0; k < row.prices.size(); ++k) options.push_back(Components::Ref(list + "/Options/Parts/part_" + std::to_string(k)));
        (*menu)[OptionField(row.group)] = std::move(options);
    }
    (*menu)["container_small_flags"] = Components::Ref(panel + "/Lists/list_small_flags/Options/Flags");
    (*menu)["container_big_flags"] = Components::Ref(panel + "/Lists/list_big_flags/Options/Flags");
    (*menu)["flag_part"] = Components::Ref(panel + "/flag_part");
    return true;
}
