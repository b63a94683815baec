/*
 * Puts a small road mesh into a temporary content folder and follows it through Resources, an
 * agent template and a live agent. The fixture points the content roots at the folder, and each
 * test writes the mesh before the first load that names it. One test writes the whole file, the
 * other the same bytes one short. Counting log lines shows how often the file was read, since a
 * load or a refusal is expected to log once.
 */
#include "NavTestMeshes.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "tests/platform/store/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

int LineCount(const ScopedLogCapture& log) { return static_cast<int>(std::count(log.Text().begin(), log.Text().end(), '\n')); }

// A content folder of its own with the mesh where the generator puts it, and an agent template
// that names it as the gameplay scene does.
class NavMeshResourceTest : public ::testing::Test {
protected:
    // The roots are shared by the whole process, so the old ones are kept before the body replaces
    // them.
    NavMeshResourceTest() : previousRoots(ContentRoots::Get())
    {
        fs::create_directories(folder.Path() / "resources" / "World");
        ContentRoots::Set({folder.Path()});
        // The stream is a temporary: it closes at the end of this statement, so the template is
        // complete on disk before a test loads it.
        std::ofstream(folder.Path() / "resources" / "Agent.json")
            << R"({"name": "Agent", "components": [{"type": "NavMeshAgent", "navMesh": {"asset": "World/RoadNavMesh"},
                   "searchHalfExtents": [10, 5, 10]}]})";
    }
    // Runs before the members are destroyed, so the roots stop naming the folder while it still
    // exists.
    ~NavMeshResourceTest() override { ContentRoots::Set(previousRoots); }

    void WriteMesh(const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(MeshFile(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path MeshFile() const { return folder.Path() / "resources" / "World" / "RoadNavMesh.bin"; }

    std::vector<fs::path> previousRoots;
    TempFolder folder;
    Engine engine;
};

TEST_F(NavMeshResourceTest, TheMeshLoadsOnceAndEveryAgentThatNamesItSharesIt)
{
    WriteMesh(SmallRoads::File());
    ScopedLogCapture log;
    NavMesh* mesh = Resources::Load<NavMesh>("World/RoadNavMesh");
    ASSERT_TRUE(mesh) << log.Text();
    EXPECT_TRUE(mesh->IsLoaded());
    // The same pointer, not just an equal mesh: a second load by name gives the object already
    // there.
    EXPECT_EQ(Resources::Load<NavMesh>("World/RoadNavMesh"), mesh);

    const auto* agentTemplate = Resources::Load<SceneObject>("Agent");
    ASSERT_TRUE(agentTemplate) << log.Text();
    const NavMeshAgent* agent = agentTemplate->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->navMesh.Get(), mesh);
    EXPECT_EQ(agent->searchHalfExtents, (Vector3{10, 5, 10}));

    NavMeshAgent& live = *Instantiate(*agent, {}, Quaternion::Identity());
    EXPECT_EQ(live.navMesh.Get(), mesh);
    EXPECT_TRUE(live.Warp(SmallRoads::OnTheFirstArm));

    // One line for two loads by name, the template's reference and the live agent, so the file was
    // read once.
    EXPECT_EQ(LineCount(log), 1) << log.Text();
    EXPECT_TRUE(log.Contains("Navigation mesh " + MeshFile().string() + ": 2 tiles")) << log.Text();
}

TEST_F(NavMeshResourceTest, ADamagedFileIsRefusedOnceAndTheGameGoesOnWithoutRoutes)
{
    std::vector<uint8_t> damaged = SmallRoads::File();
    // One byte off the end cuts into the last tile, which is tile 1 of 0 and 1; the refusal below
    // names it.
    damaged.resize(damaged.size() - 1);
    WriteMesh(damaged);
    ScopedLogCapture log;
    const auto* agentTemplate = Resources::Load<SceneObject>("Agent");
    ASSERT_TRUE(agentTemplate) << "a refused mesh must not take the content that names it down: " << log.Text();
    NavMesh* mesh = Resources::Load<NavMesh>("World/RoadNavMesh");
    // A refused file still gives a mesh object, so callers must ask IsLoaded() and not only test
    // the pointer.
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(mesh->IsLoaded());
    EXPECT_EQ(agentTemplate->GetComponent<NavMeshAgent>()->navMesh.Get(), mesh);

    NavMeshAgent& agent = *Instantiate(*agentTemplate->GetComponent<NavMeshAgent>(), {}, Quaternion::Identity());
    NavMeshPath path;
    EXPECT_FALSE(agent.Warp(SmallRoads::OnTheFirstArm));
    EXPECT_FALSE(agent.CalculatePath(SmallRoads::OnTheSecondArm, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);

    EXPECT_EQ(LineCount(log), 1) << log.Text();
    EXPECT_TRUE(log.Contains(MeshFile().string() + ": navigation mesh refused: tile 1: ")) << log.Text();
}

} // namespace
