#pragma once

#include "career/Job.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>

class MainGameplay;
class SceneObject;
namespace ui {
class Label;
class Picture;
}

// One row of the job board: the job it offers and the labels that show it.
class UIJob : public Component {
public:
    // The trailer pictures sit under the resources by cargo id: "Trailers_Pics/trailer<id>".
    static constexpr const char* TrailerPicturePath = "Trailers_Pics/trailer";

    Ref<MainGameplay> main;
    Ref<Job> job;
    Ref<ui::Label> job_cargo;
    Ref<ui::Label> dest_city;
    Ref<ui::Label> distance;
    Ref<ui::Label> reward;
    Ref<ui::Picture> trailer_pic;
    // Special rows only: the line that tells why a greyed row can't be taken.
    Ref<SceneObject> axles_notice;
    bool enabled = true;
    Job::JobType job_type = Job::JobType::Regular;

    // Fills the row: the texts as the board writes them, then the row's own units.
    void SetValues(Job& j, const std::string& j_cargo, const std::string& d_city, const std::string& dst,
                   const std::string& rw, int cargo_id, Job::JobType type);
    // Hands the row's job to the drive.
    void TakeJob();
    // A greyed special row says it needs several axles, in place of its destination and distance.
    void ShowAxlesNotice(bool on);
};
