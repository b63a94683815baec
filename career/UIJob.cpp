/*
 * Fills a job board row from texts the caller has already formatted, and keeps a handle to the
 * offered job so that TakeJob can later pass it to the controller. Parts that aren't set are
 * skipped, so rows with fewer labels share this code.
 */
#include "career/UIJob.h"

#include "career/MainGameplay.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/SpriteLibrary.h"

REGISTER_COMPONENT(UIJob, FIELD(main), FIELD(job), FIELD(job_cargo), FIELD(dest_city), FIELD(distance), FIELD(reward),
                   FIELD(trailer_pic), FIELD(axles_notice), FIELD(enabled), FIELD(job_type))

namespace {

void SetText(const Ref<ui::Label>& label, std::string text)
{
    if (label) label->text = std::move(text);
}

// The picture of a trailer, shared by every row that shows it; none when the content has none.
std::shared_ptr<Texture> TrailerPicture(int cargo_id)
{
    // Cargo id 7 gives "resources/Trailers_Pics/trailer7.png".
    const std::string file = "resources/" + std::string(UIJob::TrailerPicturePath) + std::to_string(cargo_id) + ".png";
    std::optional<ui::SpriteFrame> frame = ui::SpriteLibrary::Current().Find("", file);
    return frame ? frame->texture : nullptr;
}

} // namespace

void UIJob::SetValues(Job& j, const std::string& j_cargo, const std::string& d_city, const std::string& dst,
                      const std::string& rw, int cargo_id, Job::JobType type)
{
    // A handle, not a copy: the job has to exist still when the row is taken.
    job = &j;
    SetText(job_cargo, j_cargo);
    SetText(dest_city, d_city);
    SetText(distance, dst + " KM");
    SetText(reward, rw + " €");
    job_type = type;
    // A cargo without a picture clears the texture, so a refilled row doesn't keep the previous
    // trailer.
    if (trailer_pic) trailer_pic->texture = TrailerPicture(cargo_id);
}

void UIJob::TakeJob()
{
    if (!main || !job) {
        Log::Warning("job board row ", Owner().name, ": no ", main ? "job" : "controller", " to take");
        return;
    }
    main->TakeJob(*job);
}

void UIJob::ShowAxlesNotice(bool on)
{
    // Rows without a notice stop here, which leaves their destination and distance visible.
    if (!axles_notice) return;
    axles_notice->SetActive(on);
    for (const Ref<ui::Label>* line : {&dest_city, &distance})
        if (*line) (*line)->Owner().SetActive(!on);
}
