/*
 * Loads a template, a text and a settings asset by path, and checks that they are cached, refused
 * when the path or type is wrong, and released once nothing refers to them. The tests run on the
 * engine and content that ContentFixture.h brings in. The expected counts, names and positions
 * depend on that content, so a change there can break the numbers here.
 */
#include "ContentFixture.h"

#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scenes.h"

namespace {

using ResourcesTest = ContentTest;

TEST_F(ResourcesTest, TemplatesLoadOnceAndInstantiateWithTheirInnerReferences)
{
    SceneObject* crate = Resources::Load<SceneObject>("Prefabs/crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->IsTemplate());
    EXPECT_EQ(Resources::Load("Prefabs/crate"), crate) << "cached";
    EXPECT_EQ(crate->GetComponent<Marker>()->starts, 0) << "templates run no hooks";

    SceneObject* copy = Instantiate(*crate, {5, 0, 0}, Quaternion::Identity());
    // The copy's hooks get their turn in this frame, so starts is read only after it.
    engine.RunFrame();
    Marker* marker = copy->GetComponent<Marker>();
    EXPECT_EQ(marker->starts, 1);
    // The reference must lead to the copy's own lid; one still pointing at the template's lid
    // would fail here.
    EXPECT_EQ(marker->target.Get(), &copy->transform().Find("Lid")->Owner());
    EXPECT_NEAR(copy->transform().Find("Lid")->Position().x, 5.0f, 1e-5f);
}

TEST_F(ResourcesTest, MissingOrUnsafePathsYieldNone)
{
    ScopedLogCapture log;
    EXPECT_EQ(Resources::Load("Prefabs/nothing"), nullptr);
    EXPECT_TRUE(log.Text().empty()) << "a missing resource is quiet";
    for (const char* path : {"../scenes/Alpha", "/etc/passwd", "Prefabs/../../build", "", "Prefabs//crate"}) {
        EXPECT_EQ(Resources::Load(path), nullptr) << path;
    }
    EXPECT_EQ(Resources::Load<TextAsset>("Prefabs/crate"), nullptr) << "a template is not text";
}

TEST_F(ResourcesTest, TextAndSettingsAssetsLoadByPath)
{
    TextAsset* text = Resources::Load<TextAsset>("Text/hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "hello, world\n");
    EXPECT_EQ(text->path, "Text/hello");

    // This has to come before the load below, because FirstLoaded looks only at what is already
    // loaded.
    EXPECT_EQ(Resources::FirstLoaded<TestSettings>(), nullptr) << "nothing of the type loaded yet";
    TestSettings* settings = Resources::Load<TestSettings>("Settings/TestSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Resources::FirstLoaded<TestSettings>(), settings);
}

TEST_F(ResourcesTest, ReleaseUnusedKeepsWhatLiveObjectsReferTo)
{
    ASSERT_TRUE(Scenes::Load("Alpha"));
    Resources::Load("Text/hello");
    ASSERT_EQ(Resources::CachedCount(), 3u); // the crate and the settings come with Alpha

    EXPECT_EQ(Resources::ReleaseUnused(), 1u) << "only the text is unreferenced";
    EXPECT_NE(Resources::FirstLoaded<TestSettings>(), nullptr);

    ASSERT_TRUE(Scenes::Load("Beta"));
    // Beta replaces Alpha, so the crate and the settings lose their last users: 3 cached, less 1,
    // less 2, leaves 0.
    EXPECT_EQ(Resources::ReleaseUnused(), 2u);
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

} // namespace
