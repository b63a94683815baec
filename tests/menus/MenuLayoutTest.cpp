// Every panel of the menu laid out at the window sizes the game supports, in every language:
// every button and label lies inside the window, every text inside its label, and nothing drawn
// over a button or a text hides it.

#include "MainMenuFixture.h"
#include "menus/Cities.h"

#include "platform/render/RenderBackend.h"
#include "platform/screen/Display.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using ui::PixelRect;

struct ScreenSize {
    int width, height;
};
// One 4:3 window and two 16:9 ones, so each panel is tried at two aspect ratios and at three
// sizes.
constexpr ScreenSize Sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}};

// Shared edges count as inside: a widget spanning 0 to 800 fits a window 800 wide, and one pixel
// more on either side fails.
bool Inside(const PixelRect& inner, const PixelRect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() && inner.Bottom() <= outer.Bottom();
}

// Parents are prepended while climbing, so the root comes first, as in "root/panel/button". It
// names the widget in failure messages.
std::string PathOf(const SceneObject& object)
{
    std::string path = object.name;
    for (const Transform* parent = object.transform().Parent(); parent; parent = parent->Parent()) {
        path = parent->Owner().name + "/" + path;
    }
    return path;
}

// What one visible widget puts on the screen. The text box is the union of its glyphs, and stays
// unset when no glyph has an area.
struct Drawn {
    const ui::Widget* widget = nullptr;
    PixelRect rect;
    std::optional<PixelRect> text;
    bool draws = false;
};

class MenuLayoutTest : public MainMenuFixture {
protected:
    MenuLayoutTest() : font_(ui::UiFont::Load(ui::UiFont::DefaultFile())) {}

    // The result keeps the draw order, and CheckLaidOut relies on it: a later entry is painted
    // over an earlier one. The entries point at live widgets, so they must be used before the
    // scene changes.
    std::vector<Drawn> LayOut(ScreenSize size)
    {
        UseHeadlessScreen(size.width, size.height);
        ui::UiSystem& ui = ui::UiSystem::Current();
        ui.UpdateLayout();
        std::vector<Drawn> drawn;
        for (const auto& entry : ui.InDrawOrder()) {
            const ui::Widget* widget = entry.widget.Get();
            if (!widget || !widget->Shown() || widget->FinalAlpha() <= 0.01f || widget->ScreenRect().Empty()) continue;
            ui::DrawList commands;
            widget->AppendDrawCommands(commands);
            Drawn d{widget, widget->ScreenRect(), std::nullopt, !commands.empty()};
            for (ui::DrawCommand& command : commands) {
                if (command.kind != ui::DrawKind::Text) continue;
                // Text is measured at its full extent: a clip from -100000 to 100000 both ways
                // cuts nothing, whereas the label's own clip could hide the very overflow the test
                // looks for.
                command.clip = {-100000, -100000, 200000, 200000};
                std::vector<ScreenQuad> quads;
                ui::UiRenderer::ToScreenQuads({command}, font_.get(), quads);
                for (const ScreenQuad& quad : quads) {
                    // Corner 0 is taken as the top left and corner 2 as the bottom right, rounded
                    // outwards so that no part of a glyph is lost: 10.3 to 20.2 becomes x 10,
                    // width 11.
                    const auto left = static_cast<int>(std::floor(quad.corners[0].x)), top = static_cast<int>(std::floor(quad.corners[0].y));
                    const PixelRect box{left, top, static_cast<int>(std::ceil(quad.corners[2].x)) - left,
                                        static_cast<int>(std::ceil(quad.corners[2].y)) - top};
                    if (box.Empty()) continue;
                    // The first glyph seeds the union; starting from an empty rectangle at 0, 0
                    // would stretch every text to the window's corner. Glyphs at 10 to 20 and 18
                    // to 30 then give x 10, width 20.
                    if (!d.text) d.text = box;
                    const int l = std::min(d.text->x, box.x), t = std::min(d.text->y, box.y);
                    d.text = PixelRect{l, t, std::max(d.text->Right(), box.Right()) - l, std::max(d.text->Bottom(), box.Bottom()) - t};
                }
            }
            drawn.push_back(d);
        }
        return drawn;
    }

    static void CheckLaidOut(const std::vector<Drawn>& drawn, const PixelRect& screen)
    {
        int buttons = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const Drawn& d = drawn[i];
            const SceneObject& object = d.widget->Owner();
            const bool button = object.GetComponent<ui::HitBox>() != nullptr;
            buttons += button ? 1 : 0;
            // A widget that neither takes a press nor draws may stick out of the window, since the
            // player sees nothing of it.
            if (button || d.draws) {
                EXPECT_TRUE(Inside(d.rect, screen)) << PathOf(object);
            }
            if (d.text) {
                EXPECT_TRUE(Inside(*d.text, screen)) << PathOf(object) << "'s text";
                // Rounding outwards can add almost a pixel on each side, which the two pixels of
                // slack absorb.
                EXPECT_GE(d.text->x, d.rect.x - 2) << PathOf(object) << "'s text is wider than its label";
                EXPECT_LE(d.text->Right(), d.rect.Right() + 2) << PathOf(object) << "'s text is wider than its label";
            }
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                const Drawn& above = drawn[j];
                // Descendants belong to the widget, such as a button's own caption, and are meant
                // to lie on it.
                if (!above.draws || above.widget->Owner().transform().IsChildOf(object.transform())) continue;
                // A label above counts with its glyphs alone, as the empty part of its rectangle
                // hides nothing.
                const PixelRect aboveRect = above.text ? *above.text : above.rect;
                if (button) {
                    EXPECT_TRUE(d.rect.Intersect(aboveRect).Empty()) << PathOf(above.widget->Owner()) << " covers " << PathOf(object);
                } else if (d.text) {
                    EXPECT_TRUE(d.text->Intersect(aboveRect).Empty())
                        << PathOf(above.widget->Owner()) << " covers the text of " << PathOf(object);
                }
            }
        }
        // Without this, a panel that showed nothing at all would pass every check above.
        EXPECT_GT(buttons, 0) << "no button to press";
    }

    std::unique_ptr<ui::UiFont> font_;
};

TEST_F(MenuLayoutTest, EveryPanelFitsEveryWindowInEveryLanguage)
{
    ASSERT_NE(font_, nullptr);
    MainMenu& menu = world.Load();
    world.engine.RunFor(3); // past the opening fade
    menu.cities->SetCity(22); // the longest place name stands beside its caption on the city list
    for (int panel = 0; panel < 14; ++panel) {
        if (panel == 9) continue; // every panel closed
        menu.SetPanel(panel);
        // A CustomPanel needs about 1.3 seconds to open (77 frames at 60 a second); measured
        // earlier, it would still be scaled down and would fit too easily.
        world.engine.RunFor(2);
        for (const std::string_view language : ui::Localisation::KnownLanguages) {
            ASSERT_TRUE(ui::Localisation::Current().SetLanguage(language));
            for (const ScreenSize size : Sizes) {
                SCOPED_TRACE("panel " + std::to_string(panel) + " at " + std::to_string(size.width) + " x " +
                             std::to_string(size.height) + " in " + std::string(language));
                CheckLaidOut(LayOut(size), {0, 0, size.width, size.height});
            }
        }
    }
    ASSERT_TRUE(ui::Localisation::Current().SetLanguage("English"));
}

} // namespace
