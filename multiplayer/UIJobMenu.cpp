/*
 * Fills a row of the job board and keeps its chosen state. Setup stores the job's ids and writes
 * the labels and picture from them; a press toggles between Select and Unselect, and only choosing
 * is passed on to mp_gpgs.
 */
#include "multiplayer/UIJobMenu.h"

#include "career/MapNames.h"
#include "multiplayer/MainMenu_GPGS.h"
#include "platform/engine/ComponentType.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteLibrary.h"

REGISTER_COMPONENT(UIJobMenu, FIELD(mp_gpgs), FIELD(id), FIELD(background_img), FIELD(from_city), FIELD(dest_city),
                   FIELD(reward_label), FIELD(trailer_texture), FIELD(from_city_id), FIELD(dest_city_id), FIELD(cargo_id),
                   FIELD(reward), FIELD(selected))

namespace {

void SetText(const Ref<ui::Label>& label, std::string text)
{
    if (label) label->text = std::move(text);
}

void Tint(const Ref<ui::Sprite>& background, Color color)
{
    if (background) background->color = color;
}

} // namespace

void UIJobMenu::Setup(int rowId, int from, int dest, int cargo, int rowReward)
{
    id = rowId;
    from_city_id = from;
    dest_city_id = dest;
    cargo_id = cargo;
    reward = rowReward;
    SetText(from_city, MapNames::GetShortMapName(std::to_string(from)));
    SetText(dest_city, MapNames::GetShortMapName(std::to_string(dest)));
    SetText(reward_label, std::to_string(rowReward) + " €");
    if (trailer_texture) {
        // Cargo 7 looks for "resources/Trailers_Pics/trailer7.png"; with no such frame the old
        // picture is cleared, not left over from an earlier job.
        std::optional<ui::SpriteFrame> frame = ui::SpriteLibrary::Current().Find("", "resources/" + TrailerPicture() + ".png");
        trailer_texture->texture = frame ? frame->texture : nullptr;
    }
}

void UIJobMenu::Select()
{
    Tint(background_img, Color::green);
    selected = true;
}

void UIJobMenu::Unselect()
{
    Tint(background_img, Color::white);
    selected = false;
}

void UIJobMenu::OnClick()
{
    if (selected) {
        Unselect();
        return;
    }
    // The menu is told first and the row marks itself last, so it ends chosen even if the call
    // unselects rows.
    if (mp_gpgs) mp_gpgs->SelecJob(id);
    Select();
}
