// The pause menu's small parts on a world of their own: the text input that lets go of the focus
// and the music panel whose source plays on under the pause.
#include "tests/platform/ui/UiTestSupport.h"

#include "menus/MusicPlayer.h"
#include "menus/TextInput.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

#include <gtest/gtest.h>

namespace {

class MenuTextInputTest : public UiTest {
protected:
    ui::Label& label = Make<ui::Label>("name field", 100, 100, 300, 40);
    ui::TextInput& field = label.Owner().AddComponent<ui::TextInput>();
    TextInput& behaviour = label.Owner().AddComponent<TextInput>();

    void SetUp() override
    {
        label.Owner().AddComponent<ui::HitBox>();
        label.maxLines = 3;
        engine.RunFrame();
    }
};

TEST_F(MenuTextInputTest, FindsItsInputAndKeepsItsLabelToOneLine)
{
    EXPECT_EQ(behaviour.mInput.Get(), &field);
    EXPECT_EQ(label.maxLines, 1);
}

// Codes alone are nothing to send: the player keeps typing.
TEST_F(MenuTextInputTest, ASubmitLetsGoOfTheFocusOnlyWhenTextBesideTheCodesWasTyped)
{
    struct Case {
        const char* value;
        bool focusKept;
    };
    for (const Case c : {Case{"[FF0000][-]", true}, Case{"", true}, Case{"abc", false}, Case{"[FF0000]abc[-]", false}}) {
        SCOPED_TRACE(c.value);
        field.Focus();
        ASSERT_TRUE(field.Focused());
        field.SetValue(c.value);
        field.Submit();
        EXPECT_EQ(field.Focused(), c.focusKept);
    }
}

TEST_F(MenuTextInputTest, AGoneBehaviourIsNoLongerCalled)
{
    DestroyNow(&behaviour);
    field.Focus();
    field.SetValue("abc");
    field.Submit();
    EXPECT_TRUE(field.Focused());
}

TEST(MusicPlayerTest, ItsSourcePlaysThroughTheListenersPause)
{
    Engine engine;
    SceneObject& object = SceneObject::Create("PauseMenu");
    AudioSource& source = object.AddComponent<AudioSource>();
    MusicPlayer& player = object.AddComponent<MusicPlayer>();
    player.audiosource_player = &source;
    EXPECT_FALSE(source.ignoreListenerPause);
    engine.RunFrame();
    EXPECT_TRUE(source.ignoreListenerPause);
    EXPECT_EQ(player.current_song, -1) << "no song of the player: the pause theme may play";
}

} // namespace
