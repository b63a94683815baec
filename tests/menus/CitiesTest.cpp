/*
 * Checks the new-game panel's place picker on the loaded menu scene, from a button press to the
 * picked id, the label, the lit button and the stored "mpmap" value. The tests press buttons
 * through byId, and Selected reads from the on and off images which of them are lit. SetUp has to
 * add the extra button and run a frame before the picker's state means anything.
 */
#include "MainMenuFixture.h"

#include "career/MapNames.h"
#include "menus/Btn_City.h"
#include "menus/Cities.h"
#include "platform/ui/Label.h"

namespace {

// The new-game panel's place buttons on the generated scene, and one fixture button of its own
// with an id past the named places.
class CitiesTest : public MainMenuFixture {
protected:
    void SetUp() override
    {
        world.Load();
        cities = world.menu->cities.Get();
        ASSERT_NE(cities, nullptr);
        for (const Ref<Btn_City>& button : cities->cities) {
            if (button) byId[button->id] = button.Get();
        }
        SceneObject& extra = SceneObject::Create("Place24");
        SceneObject& off = SceneObject::Create("Off");
        SceneObject& on = SceneObject::Create("On");
        off.transform().SetParent(&extra.transform());
        on.transform().SetParent(&extra.transform());
        Btn_City& button = extra.AddComponent<Btn_City>();
        button.cities = cities;
        button.id = 24;
        button.img_off = &off;
        button.img_on = &on;
        // The picker's own list must hold the button as well as byId, which only the tests use.
        cities->cities.push_back(&button);
        byId[24] = &button;
        world.engine.RunFrame(); // the picker's start: nothing selected
    }

    // Sends the press and its release, because the pick happens on the release. An id without a
    // button throws from at.
    void Press(int id)
    {
        byId.at(id)->OnPress(true);
        byId.at(id)->OnPress(false);
    }

    // Ids come out in ascending order because byId is a sorted map, so the result compares
    // directly with an expected list.
    std::vector<int> Selected() const
    {
        std::vector<int> shown;
        for (const auto& [id, button] : byId) {
            if (button->img_on->ActiveSelf()) shown.push_back(id);
            EXPECT_NE(button->img_on->ActiveSelf(), button->img_off->ActiveSelf()) << "place " << id << " shows one look";
        }
        return shown;
    }

    Cities* cities = nullptr;
    std::map<int, Btn_City*> byId;
};

TEST_F(CitiesTest, PressSequencesPickOnePlaceAndTheOnlineMap)
{
    struct Case {
        const char* what;
        std::vector<int> presses;
        int city;
        // The label keeps the last named place: after 14 and then 24 it still reads "Paris", while
        // the picked id, the lit button and "mpmap" have all moved on to 24.
        const char* label;
        std::vector<int> selected;
        const char* mpmap; // none: never stored
    };
    const Case cases[] = {
        {"no press", {}, 0, "", {}, nullptr},
        {"Paris", {14}, 14, "Paris", {14}, "14"},
        {"Paris then Bern", {14, 3}, 3, "Bern", {3}, "3"},
        {"Harlan's Factory", {22}, 22, "Harlan's Factory", {22}, "22"},
        {"Paris then a place past the named ones", {14, 24}, 24, "Paris", {24}, "24"},
    };
    for (const Case& c : cases) {
        // Without this the "mpmap" of one row would still be there when a later row is checked.
        StoredSettings::Current().DeleteAll();
        cities->curr_city = 0;
        cities->val_city->text.clear();
        // The picked id was cleared by hand above, and the refresh makes the buttons' looks follow
        // it.
        cities->RefreshCities();
        for (int id : c.presses) Press(id);
        EXPECT_EQ(cities->curr_city, c.city) << c.what;
        EXPECT_EQ(cities->val_city->text, c.label) << c.what;
        EXPECT_EQ(Selected(), c.selected) << c.what;
        if (c.mpmap) EXPECT_EQ(StoredSettings::Current().GetString("mpmap", "?"), c.mpmap) << c.what;
        else EXPECT_FALSE(StoredSettings::Current().HasKey("mpmap")) << c.what;
    }
}

TEST_F(CitiesTest, ThePanelOpensWithNothingPickedAndAnEmptyLabel)
{
    EXPECT_EQ(cities->curr_city, 0);
    EXPECT_EQ(cities->val_city->text, "");
    EXPECT_TRUE(Selected().empty());
}

TEST_F(CitiesTest, OnlyTheReleaseOfAPressPicksThePlace)
{
    byId.at(14)->OnPress(true);
    EXPECT_EQ(cities->curr_city, 0);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(StoredSettings::Current().HasKey("mpmap"));
    byId.at(14)->OnPress(false);
    EXPECT_EQ(cities->curr_city, 14);
    EXPECT_EQ(Selected(), std::vector<int>{14});
}

TEST_F(CitiesTest, TheSceneHoldsTheTwentyFourNamedPlacesInIdOrder)
{
    const char* names[24] = {"Amsterdam", "Barcelona", "Berlin", "Bern", "Bordeaux", "Bruxelles", "Budapest", "ClujNapoca",
                             "Frankfurt", "Hamburg", "Lyon", "Madrid", "Milano", "Munchen", "Paris", "Praga",
                             "Roma", "Venezia", "Warszaw", "Wien", "Copenhagen", "Stockholm", "Harlan's Factory", "Brevik's Farm"};
    ASSERT_EQ(cities->cities.size(), 25u) << "24 from the scene and the fixture's own";
    // Position and id must agree, as the names are looked up by position: index 14 is Paris with
    // id 14. The loop stops before index 24, the fixture's own button.
    for (int id = 0; id < 24; ++id) {
        const Btn_City* button = cities->cities[static_cast<size_t>(id)].Get();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->id, id);
        EXPECT_EQ(button->cities.Get(), cities);
        const auto* name = button->Owner().transform().Find("Name")->Owner().GetComponent<ui::Label>();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text, names[id]) << id;
        // The map table is asked with the id as decimal text, "14" for Paris, and its short name
        // must match the button's label.
        EXPECT_EQ(MapNames::GetShortMapName(std::to_string(id)), names[id]) << "a map of the map table";
        EXPECT_FALSE(MapNames::GetMapName(std::to_string(id)).empty()) << id;
    }
}

} // namespace
