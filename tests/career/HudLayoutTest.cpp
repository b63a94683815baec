/*
 * Lays out the loaded scene's HUD without a real window and checks by geometry that it fits and
 * that nothing hides a button or a text. A test puts the HUD into one state and calls Check, which
 * goes through the known languages and the window sizes. For each pair LayOut turns the shown
 * widgets into rectangles in draw order, and CheckLaidOut compares them with the window and with
 * each other. Changes to the HUD stay in place between calls to Check, so a test has to switch off
 * what the next state should not show.
 */
#include "tests/career/DriveStartFixture.h"

#include "career/Company.h"
#include "career/MapNames.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/RenderBackend.h"
#include "platform/screen/Display.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ui::PixelRect;

struct ScreenSize {
    int width, height;
};
constexpr ScreenSize Sizes[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}};

bool Inside(const PixelRect& inner, const PixelRect& outer)
{
    // Shared edges count as inside, so a rectangle that fills the window exactly passes.
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() && inner.Bottom() <= outer.Bottom();
}

bool Overlap(const PixelRect& a, const PixelRect& b) { return !a.Intersect(b).Empty(); }

std::string Describe(const PixelRect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

std::string PathOf(const SceneObject& object)
{
    std::string path = object.name;
    // Climbs from the object to its root and puts each parent in front, so the path reads from the
    // root down.
    for (const Transform* parent = object.transform().Parent(); parent; parent = parent->Parent())
        path = parent->Owner().name + "/" + path;
    return path;
}

// What one widget puts on the screen: its rectangles and, for text, the glyphs' box.
struct Drawn {
    // Borrowed from the scene, and used only while the same layout is being checked.
    const ui::Widget* widget = nullptr;
    PixelRect rect;
    // Stays empty when the widget has no text command or its glyphs have no area.
    std::optional<PixelRect> text;
    // True when the widget issued at least one draw command; a plain container has none and can't
    // cover anything.
    bool draws = false;
};

// The gameplay scene's HUD laid out at every window size the game supports, in each of the
// states a player meets it in (driving, the first-drive prompt, the job board, each panel), in
// every language: every label, text and button lies inside the window, every text inside its
// label, and nothing drawn over a button or another text hides it.
class HudLayoutTest : public DriveStartTest {
protected:
    HudLayoutTest() : font_(ui::UiFont::Load(ui::UiFont::DefaultFile())) {}

    SceneObject& Hud()
    {
        SceneObject* hud = SceneObject::Find("HUD");
        // A function that returns a value can't use ASSERT, so a missing HUD is recorded with
        // EXPECT.
        EXPECT_NE(hud, nullptr);
        return *hud;
    }

    // The path starts below the HUD object. A failed ASSERT leaves only this helper and not the
    // test that called it, so the path goes into the message.
    void SetActive(const std::string& path, bool active)
    {
        Transform* found = Hud().transform().Find(path);
        ASSERT_NE(found, nullptr) << path;
        found->Owner().SetActive(active);
    }

    void SetText(const std::string& path, const std::string& text)
    {
        Transform* found = Hud().transform().Find(path);
        ASSERT_NE(found, nullptr) << path;
        found->Owner().GetComponent<ui::Label>()->text = text;
    }

    // The widest of some texts at a size, as the game's font draws them.
    std::string Widest(const std::vector<std::string>& texts) const
    {
        std::string widest;
        // Starts below zero so that even a text of no width replaces it. On equal widths the first
        // text wins, and an empty list gives an empty string.
        float most = -1;
        for (const std::string& text : texts) {
            // The size only has to be the same for each text, because the widths are compared with
            // one another and not with a label.
            const float width = font_->Width(ui::DecodeUtf8(text), 20);
            if (width > most) most = width, widest = text;
        }
        return widest;
    }

    // The longest texts the game writes into the labels it fills.
    void FillWithLongestTexts()
    {
        std::vector<std::string> cities, cargo;
        // Picks by measured width and not by number of letters, since a short name with wide
        // letters can take more room than a longer one.
        for (int id = 0; id < 26; ++id) cities.push_back(MapNames::GetShortMapName(std::to_string(id)));
        for (int id = 0; id <= 20; ++id) cargo.push_back(Company::GetCargoName(id));
        const std::string city = Widest(cities), load = Widest(cargo);
        SetText("Dashboard/Money", "9 999 999 €");
        SetText("Dashboard/Speed", "188");
        SetText("JobLife/JobLines/val_destination", city);
        SetText("JobLife/JobLines/val_job", load);
        SetText("JobLife/JobLines/val_reward", "99999 €");
        // Fills rows 0 to 20 whether or not the job board is showing; the texts matter once its
        // panel is switched on.
        for (int row = 0; row < 21; ++row) {
            const std::string path = "JobBoard/Panel_Warehouse_1/Rows/ui_job" + std::to_string(row) + "/";
            SetText(path + "Cargo", load);
            SetText(path + "Destination", city);
            SetText(path + "Distance", "9,999 KM");
            SetText(path + "Reward", "99999 €");
        }
    }

    std::vector<Drawn> LayOut(ScreenSize size)
    {
        UseHeadlessScreen(size.width, size.height);
        ui::UiSystem& ui = ui::UiSystem::Current();
        // Has to follow the change of screen size and come before ScreenRect is read, or the
        // rectangles would belong to the previous size.
        ui.UpdateLayout();
        std::vector<Drawn> drawn;
        // The order is kept in the result: a higher index means drawn later, and CheckLaidOut
        // relies on that to know what lies on top.
        for (const auto& entry : ui.InDrawOrder()) {
            const ui::Widget* widget = entry.widget.Get();
            if (!widget || !widget->Shown()) continue;
            ui::DrawList commands;
            widget->AppendDrawCommands(commands);
            Drawn d{widget, widget->ScreenRect(), std::nullopt, !commands.empty()};
            for (ui::DrawCommand& command : commands) {
                if (command.kind != ui::DrawKind::Text) continue;
                // Unclipped, so text beyond the window's edge shows as beyond it.
                command.clip = {-100000, -100000, 200000, 200000};
                std::vector<ScreenQuad> quads;
                ui::UiRenderer::ToScreenQuads({command}, font_.get(), quads);
                for (const ScreenQuad& quad : quads) {
                    // Rounds outwards, so a partly covered pixel counts as covered: a glyph from
                    // 10.3 to 18.2 becomes x 10 with width 9. Corners 0 and 2 serve as the top
                    // left and the bottom right.
                    const auto left = static_cast<int>(std::floor(quad.corners[0].x)), top = static_cast<int>(std::floor(quad.corners[0].y));
                    const PixelRect box{left, top, static_cast<int>(std::ceil(quad.corners[2].x)) - left,
                                        static_cast<int>(std::ceil(quad.corners[2].y)) - top};
                    // A glyph without area must not stretch the text's box.
                    if (box.Empty()) continue;
                    // The first box starts the union; starting from a zero rectangle would pull
                    // the box to the window's corner.
                    if (!d.text) d.text = box;
                    const int l = std::min(d.text->x, box.x), t = std::min(d.text->y, box.y);
                    // The right side still reads the old box, as the assignment comes last. Boxes
                    // from 10 to 15 and from 16 to 20 give l = 10 and a width of 20 - 10 = 10.
                    d.text = PixelRect{l, t, std::max(d.text->Right(), box.Right()) - l, std::max(d.text->Bottom(), box.Bottom()) - t};
                }
            }
            drawn.push_back(d);
        }
        return drawn;
    }

    void Check(const std::string& view)
    {
        for (const std::string_view language : ui::Localisation::KnownLanguages) {
            ASSERT_TRUE(ui::Localisation::Current().SetLanguage(language));
            // Runs after the language change, so the names are looked up and measured again with
            // that language set.
            FillWithLongestTexts();
            for (const ScreenSize size : Sizes) {
                // The checks inside report only object paths and rectangles, so the trace adds the
                // state, size and language they failed in.
                SCOPED_TRACE(view + " at " + std::to_string(size.width) + " x " + std::to_string(size.height) + " in " +
                             std::string(language));
                CheckLaidOut(LayOut(size), {0, 0, size.width, size.height});
            }
        }
        // The language is set on a shared object and outlives this call, so it goes back to
        // English for whatever runs next.
        ASSERT_TRUE(ui::Localisation::Current().SetLanguage("English"));
    }

    // Uses EXPECT throughout, so one run reports each misplaced widget and not just the first. It
    // compares each widget with those drawn after it, and so finds each covered pair once, from
    // the side of the covered one.
    static void CheckLaidOut(const std::vector<Drawn>& drawn, const PixelRect& screen)
    {
        int buttons = 0, texts = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const Drawn& d = drawn[i];
            const SceneObject& object = d.widget->Owner();
            const bool button = object.GetComponent<ui::HitBox>() != nullptr;
            const bool label = object.GetComponent<ui::Label>() != nullptr;
            buttons += button ? 1 : 0;
            texts += d.text ? 1 : 0;
            // Containers that neither draw nor take input may reach beyond the window.
            if (button || label || d.draws) {
                EXPECT_TRUE(Inside(d.rect, screen)) << PathOf(object) << " at " << Describe(d.rect);
            }
            if (d.text) {
                EXPECT_TRUE(Inside(*d.text, screen)) << PathOf(object) << "'s text at " << Describe(*d.text);
                // Across, the text stays in its label; glyphs may reach a pixel or two past the pen.
                EXPECT_GE(d.text->x, d.rect.x - 2) << PathOf(object) << "'s text is wider than its label";
                EXPECT_LE(d.text->Right(), d.rect.Right() + 2) << PathOf(object) << "'s text is wider than its label";
            }
            // Whatever is drawn later over a button or a text, and is not part of it, must miss it.
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                const Drawn& above = drawn[j];
                // A child drawn over its parent, such as the caption on a button, belongs to it
                // and doesn't hide it.
                if (!above.draws || above.widget->Owner().transform().IsChildOf(object.transform())) continue;
                // A text on top counts with its glyphs alone, because the empty part of a wide
                // label hides nothing.
                const PixelRect aboveRect = above.text ? *above.text : above.rect;
                // A button must stay clear over its whole rectangle, a text only where its glyphs
                // are. Anything else, such as a background, may be drawn over.
                if (button) {
                    EXPECT_FALSE(Overlap(d.rect, aboveRect)) << PathOf(above.widget->Owner()) << " covers " << PathOf(object);
                } else if (d.text) {
                    EXPECT_FALSE(Overlap(*d.text, aboveRect)) << PathOf(above.widget->Owner()) << " covers the text of " << PathOf(object);
                }
            }
        }
        // Without this, a HUD with nothing shown would pass, as there would be nothing to compare.
        EXPECT_GT(buttons + texts, 0) << "nothing to see";
    }

    // The modal panels close the driving controls, as the game does.
    void HideDrivingControls()
    {
        // Left active, a button or text of theirs lying under a modal panel would be reported as
        // covered.
        for (const char* panel : {"Dashboard", "Panel_Left", "Panel_Right"}) SetActive(panel, false);
    }

    std::unique_ptr<ui::UiFont> font_;
};

TEST_F(HudLayoutTest, TheDrivingHudFitsEveryWindow)
{
    Load();
    // Widest and LayOut use the font without a check of their own, so the test stops here if it
    // didn't load.
    ASSERT_NE(font_, nullptr);
    // Everything a drive can show at once: both indicators of a timed, explosive job, the popup
    // line and the notices.
    for (const char* shown : {"JobTimer", "CargoDamage", "Popup/txt_popup", "Dashboard/DamageTrailer", "Dashboard/Yawning"})
        SetActive(shown, true);
    // Check doesn't write this label or the popup line, so the test fills both itself.
    SetText("JobTimer/TimeLeft", "59:59");
    SetText("Popup/txt_popup", "SPEED LIMIT EXCEEDED: -150 €");
    Check("the drive, automatic gearbox");
    SetActive("Panel_Right/AutomaticGearbox", false);
    SetActive("Panel_Right/ManualGearbox", true);
    // Stays off for the rest of the test, so the crash, fuel, parking and warehouse states are
    // checked without it. The manual gearbox stays on in the same way.
    SetActive("Dashboard/Yawning", false);
    SetActive("TruckNotices/Panel_CrashPopup", true);
    Check("the drive, manual gearbox, a crash");
    SetActive("TruckNotices/Panel_CrashPopup", false);
    SetActive("TruckNotices/Panel_OutOfFuel", true);
    Check("the drive, out of fuel");
    SetActive("TruckNotices/Panel_OutOfFuel", false);
    SetActive("JobLife/Panel_AutoPark", true);
    Check("the drive, at the destination");
    SetActive("JobLife/Panel_AutoPark", false);
    SetActive("JobBoard/Panel_Warehouse_0", true);
    Check("the drive, at a warehouse");
}

TEST_F(HudLayoutTest, EveryPanelFitsEveryWindow)
{
    Load();
    ASSERT_NE(font_, nullptr);
    HideDrivingControls();
    // Pairs each panel's path with a step that fills or switches on what the panel shows at its
    // fullest; an empty step means the panel is checked as the scene has it.
    const std::vector<std::pair<std::string, std::function<void()>>> panels{
        {"Panel_DrivingMode", [] {}},
        {"JobBoard/Panel_Warehouse_1",
         [this] {
             // Every row, the special ones greyed with their notice.
             for (int row : {6, 13, 20}) {
                 const std::string path = "JobBoard/Panel_Warehouse_1/Rows/ui_job" + std::to_string(row);
                 SetActive(path + "/AxlesNotice", true);
                 // The notice takes the place of these two labels, so they go off together.
                 SetActive(path + "/Destination", false);
                 SetActive(path + "/Distance", false);
             }
         }},
        {"JobBoard/Panel_NeedAxis", [] {}},
        {"JobLife/Panel_JobDone",
         [this] {
             for (const char* value : {"jobdone_distance", "jobdone_reward", "jobdone_basexp", "jobdone_nodamage",
                                       "jobdone_parking", "jobdone_totalxp", "jobdone_totalxp_all"})
                 SetText(std::string("JobLife/Panel_JobDone/") + value, "99999 €");
             SetText("JobLife/Panel_JobDone/jobdone_current_level", "Level 99");
             SetText("JobLife/Panel_JobDone/jobdone_next_level", "Level 100");
         }},
        {"JobLife/Panel_MonthlyReport",
         [this] {
             for (const char* value : {"val_currentmonth_income", "val_currentmonth_expenses", "val_currentmonth_profit",
                                       "val_prevmonth_income", "val_prevmonth_expenses", "val_prevmonth_profit"})
                 SetText(std::string("JobLife/Panel_MonthlyReport/") + value, "-9 999 999 €");
             SetText("JobLife/Panel_MonthlyReport/val_summary", "YOU EARNED MORE THAN LAST MONTH");
         }},
        {"JobLife/Panel_TimedJobFail", [] {}},
        {"JobLife/Panel_ExplosiveJobFail", [] {}},
        {"Loading",
         [this] {
             SetActive("Loading/LoadingLabel", true);
             SetActive("Loading/SpinningWheel", true);
         }},
    };
    for (const auto& [panel, prepare] : panels) {
        SetActive(panel, true);
        prepare();
        Check(panel);
        // Closed again so that the next panel is checked alone and not on top of this one.
        SetActive(panel, false);
    }
}

} // namespace
