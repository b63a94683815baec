// The traffic lights of the city maps, the railway crossings of the link maps and the yard
// gates' looks, as the generator writes them and the content loader reads them.
#include "WorldSurvey.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/AnimationPlayer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"
#include "traffic/Barrier.h"
#include "traffic/CaleFerata.h"
#include "traffic/SDBarrier.h"
#include "traffic/Semafor.h"
#include "traffic/SemaforPart.h"
#include "truck/VehicleLight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Length in the ground plane: the height difference is dropped, so (3, 9, 4) gives 5.
float Flat(Vector3 v) { return std::hypot(v.x, v.z); }

// Points the content roots at the game's content for each test and clears them afterwards, so that
// the setting does not leak into the next fixture. Scenes built in a test body are locals and are
// destroyed before the fixture's engine.
class RoadFurnitureContentTest : public ::testing::Test {
protected:
    RoadFurnitureContentTest() { WorldSurvey::UseContentRoots(); }
    ~RoadFurnitureContentTest() override { ContentRoots::Set({}); }

    // The map scene of a map, built apart from any running scene.
    std::vector<std::unique_ptr<SceneObject>> Build(const SurveyedMap& map)
    {
        // The checks here are EXPECT because gtest's ASSERT returns without a value and cannot
        // stand in a function that returns one. After a failure the roots are still returned, and
        // the test goes on with what was built.
        std::string error;
        const Json scene = WorldSurvey::ReadJson(std::string(GAME_GENERATED_CONTENT_DIR) + "/scenes/" + map.file + ".json", error);
        EXPECT_TRUE(error.empty()) << error;
        auto roots = ContentReader::BuildScene(scene, map.file, error);
        EXPECT_TRUE(error.empty()) << error;
        return roots;
    }

    // Gathers the components of one type from all root trees into one list. The pointers are
    // borrowed: they hold as long as the caller keeps the roots.
    template <class T> static std::vector<T*> All(const std::vector<std::unique_ptr<SceneObject>>& roots)
    {
        std::vector<T*> found;
        for (const auto& root : roots) {
            for (T* component : root->GetComponentsInChildren<T>(true)) found.push_back(component);
        }
        return found;
    }

    // Rows of another kind, or without one, add 0. This gives the expected number from the city
    // table, independent of what the scenes contain.
    int CityCount() const
    {
        int cities = 0;
        for (const Json& city : survey.cities.value("cities", Json::array())) cities += city.value("kind", "") == "city";
        return cities;
    }

    const WorldSurvey& survey = WorldSurvey::Get();
    Engine engine;
};

// Maps without a Semafor are skipped, so a city that lost all its lights would pass unseen in the
// loop. The count compared with CityCount() at the end is what catches it.
TEST_F(RoadFurnitureContentTest, EveryInnerJunctionOfACityHasFourHeadsWithTheirLampsOnTheNearRightPost)
{
    int cities = 0;
    for (const std::string& id : survey.mapIds) {
        const SurveyedMap& map = survey.maps.at(id);
        auto roots = Build(map);
        const std::vector<Semafor*> junctions = All<Semafor>(roots);
        if (junctions.empty()) continue;
        ++cities;
        SCOPED_TRACE(map.file);
        ASSERT_EQ(junctions.size(), 4u);
        ASSERT_FALSE(map.routeSettings.empty());
        // The first route of the map is taken as the inner one, so the order of routeSettings
        // matters here.
        const SurveyedRoute& inner = map.routeSettings.front();
        for (const Semafor* junction : junctions) {
            SCOPED_TRACE(junction->Owner().name);
            EXPECT_EQ(junction->greenTime, 11);
            ASSERT_EQ(junction->semafoare.size(), 4u);
            int onTheRoute = 0;
            Vector3 previousAhead;
            for (size_t n = 0; n < junction->semafoare.size(); ++n) {
                const SemaforPart* head = junction->semafoare[n].Get();
                ASSERT_NE(head, nullptr) << n;
                const SceneObject& line = head->Owner();
                const Collider* collider = line.GetComponent<Collider>();
                ASSERT_NE(collider, nullptr) << line.name;
                EXPECT_TRUE(collider->isTrigger) << line.name;
                EXPECT_EQ(line.tag, "semaforOff") << line.name << ": AI cars take the head from a stop-line tag";
                // The stop line's own axes serve as the frame for the checks below: ahead is the
                // driving direction, right the side of the driver's lane.
                const Vector3 at = line.transform().Position(), ahead = line.transform().Forward(), right = line.transform().Right();
                const Vector3 fromCentre = at - junction->transform().Position();
                // With the junction at the origin and ahead along +z, a line at (3, 0, -10) gives
                // -10 here and 3 across: it lies more than 6 before the centre and more than 1 to
                // the right.
                EXPECT_LT(Vector3::Dot(fromCentre, ahead), -6) << line.name << ": before the junction";
                EXPECT_GT(Vector3::Dot(fromCentre, right), 1) << line.name << ": across the right-hand lane";
                // The three colours go through the same checks: exactly one lamp each, both
                // materials set, and the chain lamp, post, junction intact. A lamp linked from a
                // neighbouring junction fails at the post's parent.
                for (const auto* lamps : {&head->greens, &head->yellows, &head->reds}) {
                    ASSERT_EQ(lamps->size(), 1u) << line.name;
                    const VehicleLight* lamp = lamps->front().Get();
                    ASSERT_NE(lamp, nullptr) << line.name;
                    EXPECT_TRUE(lamp->matOn && lamp->matOff) << line.name;
                    const SceneObject* post = lamp->Owner().Parent();
                    ASSERT_NE(post, nullptr);
                    EXPECT_EQ(post->Parent(), &junction->Owner()) << "a post of this junction";
                    const Vector3 toPost = post->transform().Position() - at;
                    EXPECT_GT(Vector3::Dot(toPost, ahead), 0) << line.name << ": the post stands ahead of the line";
                    EXPECT_GT(Vector3::Dot(toPost, right), 0) << line.name << ": on its right";
                    // Measured flat, so the height of the post's origin does not count towards the
                    // 10.
                    EXPECT_LT(Flat(toPost), 10) << line.name;
                }
                // In cycle order round the junction: each next approach a quarter turn on, all the same way round.
                if (n > 0) {
                    // A dot product of 0 means a right angle, and the sign of the cross product's
                    // y tells which way. From ahead (0, 0, 1) to (-1, 0, 0) the dot is 0 and y is
                    // 1 * -1 = -1; the opposite turn would give +1. The first head has no
                    // predecessor, so four heads give three comparisons.
                    EXPECT_NEAR(Vector3::Dot(previousAhead, ahead), 0, 1e-3f) << line.name;
                    EXPECT_NEAR(Vector3::Cross(previousAhead, ahead).y, -1, 1e-3f) << line.name;
                }
                previousAhead = ahead;
                // A route that comes up to the line drives through it, its cars' middle inside the line's width.
                const float halfWidth = line.transform().LossyScale().x / 2;
                // The route is a closed loop: the modulo joins the last point back to the first.
                for (size_t p = 0; p < inner.positions.size(); ++p) {
                    const Vector3 from = inner.positions[p], to = inner.positions[(p + 1) % inner.positions.size()];
                    // Keeps segments within about 18 degrees of the driving direction. It also
                    // keeps the divisor in the next step well above zero, since a kept segment
                    // runs mostly along ahead.
                    if (Vector3::Dot((to - from).Normalized(), ahead) < 0.95f) continue;
                    // The fraction of the segment at which it meets the line's plane. From z = 0
                    // to z = 40 with the line at z = 30, t is 30 / 40 = 0.75. Outside 0 to 1 the
                    // meeting point lies off the segment, and another part of the route has to
                    // account for the line.
                    const float t = Vector3::Dot(at - from, ahead) / Vector3::Dot(to - from, ahead);
                    if (t < 0 || t > 1) continue;
                    const Vector3 crossing = from + (to - from) * t;
                    if (std::abs(Vector3::Dot(crossing - at, right)) < halfWidth - 0.5f) ++onTheRoute;
                }
            }
            EXPECT_EQ(onTheRoute, 1) << "the inner route comes up to one head of the junction, on its line";
        }
    }
    EXPECT_EQ(cities, CityCount());
}

// Checks the wiring of each crossing first, then lays its parts out on one axis along the track
// and compares their positions. The pointers are asserted before that, because the measurements
// dereference them.
TEST_F(RoadFurnitureContentTest, EveryCrossingClosesItsRoadUntilItsTrainHasClearedItAndSendsTheTrainPastItsTrigger)
{
    int crossings = 0;
    for (const std::string& id : survey.mapIds) {
        const SurveyedMap& map = survey.maps.at(id);
        // Maps with no "caleferata" zone are not built at all. The final count makes sure that at
        // least one crossing was found.
        if (std::none_of(map.zones.begin(), map.zones.end(), [](const SurveyedZone& zone) { return zone.tag == "caleferata"; })) continue;
        SCOPED_TRACE(map.file);
        auto roots = Build(map);
        for (const CaleFerata* crossing : All<CaleFerata>(roots)) {
            ++crossings;
            EXPECT_FALSE(crossing->simple);
            EXPECT_TRUE(crossing->traffic_go);
            const Collider* trigger = crossing->Owner().GetComponent<Collider>();
            ASSERT_NE(trigger, nullptr) << "the crossing's own trigger";
            EXPECT_TRUE(trigger->isTrigger);

            ASSERT_TRUE(crossing->train && crossing->target_train_pos);
            const RigidBody* body = crossing->train->GetComponent<RigidBody>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->isKinematic);
            float trainLength = 0;
            int trainColliders = 0;
            for (const Collider* wagon : crossing->train->GetComponentsInChildren<Collider>(true)) {
                EXPECT_EQ(wagon->Owner().tag, CaleFerata::TrainTag) << wagon->Owner().name;
                EXPECT_FALSE(wagon->isTrigger);
                ++trainColliders;
                // The train's length, taken as symmetrical about its origin: twice a wagon's flat
                // distance from the origin plus the wagon's own length, the largest over all
                // wagons. A wagon 12 long whose centre lies 20 away gives 20 * 2 + 12 = 52, or 26
                // to each side.
                trainLength = std::max(trainLength, Flat(wagon->Owner().transform().Position() - crossing->train->transform().Position()) * 2 +
                                                        wagon->Owner().transform().LossyScale().x);
            }
            EXPECT_GT(trainColliders, 0);
            ASSERT_NE(crossing->train_sound, nullptr);
            EXPECT_TRUE(crossing->train_sound->clip) << "the train's sound";
            EXPECT_FALSE(crossing->train_sound->playOnAwake);
            ASSERT_NE(crossing->bell, nullptr);
            EXPECT_TRUE(crossing->bell->clip) << "the bell";
            EXPECT_FALSE(crossing->bell->playOnAwake);

            // Along the track: the train, then the road, then the trigger a train's length past
            // the road's far edge, then the target far enough on that the whole train leaves it.
            const Vector3 track = crossing->Owner().transform().Right();
            const Vector3 origin = crossing->Owner().transform().Position();
            // Position on the track's axis, with the crossing's origin, where its trigger sits, as
            // zero. The train travels towards positive values.
            auto along = [&](Vector3 p) { return Vector3::Dot(p - origin, track); };
            const float trainAt = along(crossing->train->transform().Position()), targetAt = along(crossing->target_train_pos->transform().Position());
            // Start values beyond the expected range, in reverse order: if no zone carries the
            // tag, near stays 1000 and far -1000, and the ASSERT_LT below fails.
            float roadFarEdge = -1000, roadNearEdge = 1000;
            // The zones that set the train off span the road.
            for (const Collider* zone : crossing->Owner().GetComponentsInChildren<Collider>(true)) {
                if (zone->Owner().tag != "caleferata") continue;
                const float centre = along(zone->Owner().transform().Position()), half = zone->Owner().transform().LossyScale().x / 2;
                roadFarEdge = std::max(roadFarEdge, centre + half);
                roadNearEdge = std::min(roadNearEdge, centre - half);
            }
            ASSERT_LT(roadNearEdge, roadFarEdge);
            // Worked through for a train 40 long and a road from -60 to -48: the train's front
            // must wait before -80, so its middle lies before -100. The target's middle must lie
            // beyond 2 + 20 = 22.
            EXPECT_LT(trainAt + trainLength / 2, roadNearEdge - 20) << "the train waits up the track";
            EXPECT_GT(0, trainAt) << "the trigger lies between the train";
            EXPECT_GT(targetAt - trainLength / 2, 2) << "and its target, which takes the whole train out of it";
            // When the front is at 0, the rear is at minus the train's length. With the far edge
            // at -48 and a length of 40 the rear is at -40, already past the road.
            EXPECT_GE(-roadFarEdge, trainLength) << "the road is clear once the train's front reaches the trigger";

            // Both stop lines must hang directly under the crossing; a deeper parent would break
            // the lookup that goes from line to crossing.
            for (const Ref<Collider>& line : {crossing->dont_cross0, crossing->dont_cross1}) {
                ASSERT_TRUE(line);
                EXPECT_EQ(line->Owner().Parent(), &crossing->Owner()) << "AI cars find the crossing as the line's parent";
                EXPECT_EQ(line->Owner().tag, "Untagged");
                EXPECT_TRUE(line->isTrigger);
            }
            // Both clips are looked up by the names Barrier itself declares, so a renamed clip in
            // the content shows up here.
            for (const Ref<Barrier>& barrier : {crossing->bariera0, crossing->bariera1}) {
                ASSERT_TRUE(barrier && barrier->anim);
                EXPECT_NE(barrier->anim->FindClip(Barrier::OpenClip), nullptr);
                EXPECT_NE(barrier->anim->FindClip(Barrier::CloseClip), nullptr);
            }
            for (const Ref<SceneObject>& halo : {crossing->halo_0, crossing->halo_1}) {
                ASSERT_TRUE(halo);
                EXPECT_FALSE(halo->ActiveSelf()) << "dark until a train comes";
            }
        }
    }
    EXPECT_GT(crossings, 0);
}

// Only map "0" is built, and at() throws if the survey lacks it. The looks found are counted
// against that map's companies, so both a missing gate and a surplus one fail.
TEST_F(RoadFurnitureContentTest, EveryYardGateTakesItsCompanysLook)
{
    const SurveyedMap& map = survey.maps.at("0");
    auto roots = Build(map);
    int gates = 0;
    for (const SDBarrier* look : All<SDBarrier>(roots)) {
        ++gates;
        // The look and the Barrier must sit on the same object, since GetComponent does not search
        // the children.
        EXPECT_TRUE(look->GetComponent<Barrier>()) << "on the gate";
        EXPECT_TRUE(look->skin1 && look->skin2 && look->skin3);
        ASSERT_EQ(look->objects.size(), 1u);
        // The one object listed must carry the MeshRenderer itself; a bare parent of the bar is
        // not enough.
        EXPECT_TRUE(look->objects.front() && look->objects.front()->GetComponent<MeshRenderer>()) << "the arm's bar";
    }
    EXPECT_EQ(gates, static_cast<int>(map.companies.size()));
}

} // namespace
