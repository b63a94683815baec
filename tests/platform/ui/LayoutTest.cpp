/*
 * Checks where widgets end up on the screen, how alpha passes down, what is drawn in which order,
 * and how a grid places its children. Tests build a small tree, run a frame and then read
 * ScreenRect, Shown, FinalAlpha or the UiSystem's lists, since placement is worked out during the
 * frame. Rectangles count pixels from the top left corner with y down, while transform positions
 * count y upwards, so a negative y moves a widget down.
 */
#include "UiTestSupport.h"

#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScaledRoot.h"
#include "platform/screen/Display.h"
#include "platform/ui/Sprite.h"

#include <gtest/gtest.h>

namespace {

using ui::PixelRect;
using ui::Widget;

class LayoutTest : public UiTest {
protected:
    // Leaves anchor and pivot at their defaults, the middle, so the widget sits centred in its
    // parent or on the screen until a test changes them.
    Widget& MakeCentered(const std::string& name, int width, int height, SceneObject* parent = nullptr)
    {
        SceneObject& object = SceneObject::Create(name);
        if (parent) object.transform().SetParent(&parent->transform(), false);
        Widget& widget = object.AddComponent<Widget>();
        widget.SetSize(width, height);
        return widget;
    }

    // Lists placed widgets whether or not they draw anything, so panels appear here though they
    // are absent from Draws().
    std::vector<std::string> DrawOrderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : ui::UiSystem::Current().InDrawOrder()) names.push_back(entry.widget->Owner().name);
        return names;
    }
};

TEST_F(LayoutTest, AnchorAndPivotPlaceTheRectangleOnTheScreen)
{
    // The anchor picks a point in the screen, the position shifts it, and the pivot says which
    // point of the widget lands there. For anchor and pivot {1, 0} with position {-10, -20} the
    // right edge is at 1280 - 10 = 1270, the left at 1170 and the top at 20. In the last row 640 +
    // 0.4 - 50 = 590.4 becomes 590 and 0.6 becomes 1.
    struct Case {
        Vector2 anchor;
        Vector2 pivot;
        Vector3 position;
        PixelRect expected;
    };
    // The screen is 1280 x 720; the widget is 100 x 40.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0, 0}, {590, 340, 100, 40}},
        {{0, 0}, {0, 0}, {0, 0, 0}, {0, 0, 100, 40}},
        {{1, 1}, {1, 1}, {0, 0, 0}, {1180, 680, 100, 40}},
        {{1, 0}, {1, 0}, {-10, -20, 0}, {1170, 20, 100, 40}},   // y up: -20 moves down
        {{0, 1}, {0, 1}, {15, 30, 0}, {15, 650, 100, 40}},
        {{0.5f, 0}, {0.5f, 0}, {0.4f, -0.6f, 0}, {590, 1, 100, 40}},  // whole pixels
    };
    Widget& widget = MakeCentered("box", 100, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.anchor.x << "," << c.anchor.y);
        widget.anchor = c.anchor;
        widget.pivot = c.pivot;
        widget.transform().SetLocalPosition(c.position);
        engine.RunFrame();
        EXPECT_EQ(widget.ScreenRect(), c.expected);
    }
}

TEST_F(LayoutTest, ChildrenAnchorToTheirParentWidgetAndTakeItsScale)
{
    Widget& parent = Make<Widget>("parent", 100, 50, 400, 200);
    Widget& child = MakeCentered("child", 40, 20, &parent.Owner());
    child.anchor = {1, 1};
    child.pivot = {1, 1};
    // The parent's bottom right corner is at 500, 250; 10 left and 10 up gives 490, 240, and
    // taking off the child's 40 x 20 gives 450, 220. At half scale the corner is at 300, 150, the
    // offset 5 and the size 20 x 10, which gives 275, 135.
    child.transform().SetLocalPosition({-10, 10, 0});
    engine.RunFrame();
    EXPECT_EQ(parent.ScreenRect(), (PixelRect{100, 50, 400, 200}));
    EXPECT_EQ(child.ScreenRect(), (PixelRect{450, 220, 40, 20}));

    // Half scale on the parent halves its size about its pivot (top left) and the child's offset and size.
    parent.transform().SetLocalScale({0.5f, 0.5f, 1});
    engine.RunFrame();
    EXPECT_EQ(parent.ScreenRect(), (PixelRect{100, 50, 200, 100}));
    EXPECT_EQ(child.ScreenRect(), (PixelRect{275, 135, 20, 10}));

    // A closed panel (scale 0) shrinks everything below it to nothing.
    parent.transform().SetLocalScale({0, 0, 0});
    engine.RunFrame();
    EXPECT_TRUE(child.ScreenRect().Empty());
}

TEST_F(LayoutTest, APlainObjectBetweenWidgetsPassesItsOffsetOn)
{
    Widget& root = Make<Widget>("root", 0, 0, 600, 400);
    SceneObject& group = SceneObject::Create("group");
    group.transform().SetParent(&root.transform(), false);
    // The group has no widget, so it has no rectangle to anchor to; its offset is simply added: 50
    // + 10 = 60 across and 25 + 10 = 35 down from the root.
    group.transform().SetLocalPosition({50, -25, 0});
    Widget& leaf = Make<Widget>("leaf", 10, 10, 30, 30, &group);
    engine.RunFrame();
    EXPECT_EQ(leaf.ScreenRect(), (PixelRect{60, 35, 30, 30}));
}

TEST_F(LayoutTest, FillingWidgetsTakeTheirParentsRectangle)
{
    Widget& frame = Make<Widget>("frame", 20, 30, 300, 100);
    SceneObject& holder = SceneObject::Create("holder");
    holder.transform().SetParent(&frame.transform(), false);
    ui::Panel& inner = holder.AddComponent<ui::Panel>();
    engine.RunFrame();
    EXPECT_EQ(inner.ScreenRect(), frame.ScreenRect());  // a panel fills its parent by default

    // With the pivot at the top left, half scale in x narrows the filled 300 to 150 and leaves the
    // corner at 20, 30.
    inner.pivot = {0, 0};
    holder.transform().SetLocalScale({0.5f, 1, 1});
    engine.RunFrame();
    EXPECT_EQ(inner.ScreenRect(), (PixelRect{20, 30, 150, 100}));
}

TEST_F(LayoutTest, PanelAlphaMultipliesEverythingBelowButAWidgetsAlphaIsItsOwn)
{
    SceneObject& outerObject = SceneObject::Create("outer");
    ui::Panel& outer = outerObject.AddComponent<ui::Panel>();
    outer.alpha = 0.5f;
    SceneObject& innerObject = SceneObject::Create("inner");
    innerObject.transform().SetParent(&outerObject.transform(), false);
    ui::Panel& inner = innerObject.AddComponent<ui::Panel>();
    inner.alpha = 0.5f;
    ui::Sprite& faded = Make<ui::Sprite>("faded", 0, 0, 10, 10, &innerObject);
    faded.alpha = 0.8f;
    faded.color = Color(1, 0, 0, 0.5f);
    ui::Sprite& child = Make<ui::Sprite>("child", 0, 0, 10, 10, &faded.Owner());
    ui::Sprite& direct = Make<ui::Sprite>("direct", 0, 0, 10, 10, &outerObject);
    engine.RunFrame();

    // Both panels and the sprite's own alpha multiply to 0.2; the colour's alpha of 0.5 then
    // brings FinalColor to 0.1 and leaves red untouched.
    EXPECT_FLOAT_EQ(faded.FinalAlpha(), 0.5f * 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(faded.FinalColor().a, 0.5f * 0.2f);
    EXPECT_FLOAT_EQ(faded.FinalColor().r, 1.0f);
    EXPECT_FLOAT_EQ(child.FinalAlpha(), 0.25f);  // the sprite's own alpha does not reach its child
    EXPECT_FLOAT_EQ(direct.FinalAlpha(), 0.5f);

    // At zero the sprites below the panel yield no draw commands at all, rather than invisible
    // ones.
    outer.alpha = 0;
    engine.RunFrame();
    EXPECT_TRUE(ui::UiSystem::Current().Draws().empty());
}

TEST_F(LayoutTest, DrawOrderFollowsPanelGroupsThenDepthThenTreeOrder)
{
    SceneObject& back = SceneObject::Create("back panel");
    back.AddComponent<ui::Panel>().depth = 1;
    SceneObject& front = SceneObject::Create("front panel");
    front.AddComponent<ui::Panel>().depth = 2;
    // Depth counts within a panel's group: -5 still comes last because its panel lies in front,
    // and 50 cannot lift a sprite out of the back panel. The two sprites of depth 3 keep the order
    // they were made in.
    Make<ui::Sprite>("front low", 0, 0, 10, 10, &front).depth = -5;
    Make<ui::Sprite>("back high", 0, 0, 10, 10, &back).depth = 50;
    Make<ui::Sprite>("back first", 0, 0, 10, 10, &back).depth = 3;
    Make<ui::Sprite>("back second", 0, 0, 10, 10, &back).depth = 3;
    Make<ui::Sprite>("loose", 0, 0, 10, 10).depth = 0;
    engine.RunFrame();
    // The panels themselves sit among the loose widgets; what lies in them comes above.
    const std::vector<std::string> expected{"loose", "back panel", "front panel", "back first", "back second", "back high", "front low"};
    EXPECT_EQ(DrawOrderNames(), expected);

    std::vector<std::string> drawn;
    // Draw commands carry the id of their widget, not a pointer, so the name is found through the
    // object table. The cast holds because the commands here come from widgets.
    for (const ui::DrawCommand& command : ui::UiSystem::Current().Draws())
        drawn.push_back(static_cast<Widget*>(ObjectTable::Resolve(command.source))->Owner().name);
    const std::vector<std::string> sprites{"loose", "back first", "back second", "back high", "front low"};
    EXPECT_EQ(drawn, sprites);
}

TEST_F(LayoutTest, InactiveObjectsAndDisabledWidgetsAreNotPlaced)
{
    Widget& shown = Make<Widget>("shown", 0, 0, 10, 10);
    Widget& hidden = Make<Widget>("hidden", 0, 0, 10, 10, &shown.Owner());
    Widget& below = Make<Widget>("below", 0, 0, 10, 10, &hidden.Owner());
    // An inactive object takes its whole subtree off the screen, while a disabled widget hides
    // just itself. The object is made active again before the widget is disabled, so the second
    // half tests the disabling alone.
    hidden.Owner().SetActive(false);
    engine.RunFrame();
    EXPECT_TRUE(shown.Shown());
    EXPECT_FALSE(hidden.Shown());
    EXPECT_FALSE(below.Shown());

    hidden.Owner().SetActive(true);
    hidden.SetEnabled(false);
    engine.RunFrame();
    EXPECT_FALSE(hidden.Shown());
    EXPECT_TRUE(below.Shown());
}

TEST_F(LayoutTest, AScaledRootKeepsALayoutsProportionsOnAnyScreen)
{
    SceneObject& root = SceneObject::Create("hud");
    root.AddComponent<ui::ScaledRoot>().referenceHeight = 360;
    Widget& corner = Make<Widget>("corner", 10, 20, 100, 50, &root);
    Widget& bottomRight = MakeCentered("bottom right", 100, 50, &root);
    bottomRight.anchor = bottomRight.pivot = {1, 1};
    engine.RunFrame();
    // 720 pixels high for a layout made for 360: twice the size and offsets, anchored to the real edges.
    EXPECT_EQ(corner.ScreenRect(), (PixelRect{20, 40, 200, 100}));
    EXPECT_EQ(bottomRight.ScreenRect(), (PixelRect{1080, 620, 200, 100}));

    // At the reference height the factor is 1 and the sizes are the ones given; the far widget
    // follows the new edges to 640 - 100 = 540 and 360 - 50 = 310. The frame after the resize is
    // enough to pick it up.
    UseHeadlessScreen(640, 360);
    engine.RunFrame();
    EXPECT_EQ(corner.ScreenRect(), (PixelRect{10, 20, 100, 50}));
    EXPECT_EQ(bottomRight.ScreenRect(), (PixelRect{540, 310, 100, 50}));
}

// With a reference width as well, the smaller ratio wins, so a layout made for a wide screen
// still fits across a narrow one; text grows and shrinks with the rest.
TEST_F(LayoutTest, AScaledRootWithAReferenceWidthFitsTheNarrowerSideAndScalesText)
{
    SceneObject& root = SceneObject::Create("hud");
    auto& scaled = root.AddComponent<ui::ScaledRoot>();
    scaled.referenceHeight = 720;
    scaled.referenceWidth = 1280;
    Widget& wide = MakeCentered("wide", 1200, 100, &root);
    ui::Label& text = Make<ui::Label>("text", 0, 0, 200, 40, &root);
    text.text = "12:00";
    text.fontSize = 20;
    text.lineSpacing = 4;
    // On 800 x 600 the ratios are 800 / 1280 = 0.625 and 600 / 720 = 0.833, so 0.625 wins: 1200
    // becomes 750, centred at (800 - 750) / 2 = 25. The height of 62.5 comes out as 62, the font
    // size of 12.5 as 13 and the spacing of 2.5 as 3. On 2560 x 1080 the ratios are 2 and 1.5, so
    // the height decides.
    struct Case {
        int width, height;
        PixelRect wide;
        int fontSize, lineSpacing;
    };
    const Case cases[] = {
        {1280, 720, {40, 310, 1200, 100}, 20, 4},
        {800, 600, {25, 269, 750, 62}, 13, 3},    // 0.625, by the width
        {1920, 1080, {60, 465, 1800, 150}, 30, 6}, // 1.5
        {2560, 1080, {380, 465, 1800, 150}, 30, 6}, // 1.5, by the height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        UseHeadlessScreen(c.width, c.height);
        engine.RunFrame();
        EXPECT_EQ(wide.ScreenRect(), c.wide);
        // The scaled text sizes are read from the label's draw command, as the label's own
        // fontSize stays what the test set. The search starts from null for each screen, so a
        // label that was not drawn fails the case.
        const ui::DrawCommand* command = nullptr;
        for (const ui::DrawCommand& drawn : ui::UiSystem::Current().Draws()) {
            if (drawn.source == text.Id()) command = &drawn;
        }
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->fontSize, c.fontSize);
        EXPECT_EQ(command->lineSpacing, c.lineSpacing);
    }
}

class GridTest : public LayoutTest {
protected:
    // Built after the base fixture, whose engine it needs. Its top left corner at 100, 100 is
    // where the first cell goes.
    ui::Grid& grid = Make<Widget>("grid", 100, 100, 400, 400).Owner().AddComponent<ui::Grid>();

    // Cells start at the grid's own corner, so any other place they are found in is the grid's
    // doing. At 50 x 30 they are smaller than the tests' grid steps of 60 and 40, which shows that
    // spacing follows the cell size and not the widget.
    std::vector<Widget*> AddCells(int count)
    {
        std::vector<Widget*> cells;
        for (int i = 0; i < count; ++i) cells.push_back(&Make<Widget>("cell" + std::to_string(i), 0, 0, 50, 30, &grid.Owner()));
        return cells;
    }
    // Reads the rectangles of the last frame, so a frame has to run after each change.
    static std::vector<std::pair<int, int>> Corners(const std::vector<Widget*>& cells)
    {
        std::vector<std::pair<int, int>> corners;
        for (const Widget* cell : cells) corners.emplace_back(cell->ScreenRect().x, cell->ScreenRect().y);
        return corners;
    }
};

TEST_F(GridTest, RowsFillAcrossThenGoDown)
{
    grid.cellWidth = 60;
    grid.cellHeight = 40;
    // Cell 4 lands in column 4 % 3 = 1 and row 4 / 3 = 1, at 100 + 60 = 160 and 100 + 40 = 140.
    grid.maxPerLine = 3;
    const auto cells = AddCells(5);
    engine.RunFrame();  // the grid lays out as it starts
    const std::vector<std::pair<int, int>> expected{{100, 100}, {160, 100}, {220, 100}, {100, 140}, {160, 140}};
    EXPECT_EQ(Corners(cells), expected);
}

TEST_F(GridTest, ColumnsFillDownThenGoAcrossAndNoLimitMakesOneLine)
{
    grid.cellWidth = 60;
    grid.cellHeight = 40;
    grid.maxPerLine = 2;
    grid.arrangement = ui::GridArrangement::Columns;
    const auto cells = AddCells(3);
    engine.RunFrame();
    EXPECT_EQ(Corners(cells), (std::vector<std::pair<int, int>>{{100, 100}, {100, 140}, {160, 100}}));

    // Zero means no limit, so the third cell no longer starts a second column at 160 but goes on
    // down to 180.
    grid.maxPerLine = 0;
    grid.Reposition();
    engine.RunFrame();
    EXPECT_EQ(Corners(cells), (std::vector<std::pair<int, int>>{{100, 100}, {100, 140}, {100, 180}}));
}

TEST_F(GridTest, RelaysOnlyWhenAskedAndSkipsInactiveChildren)
{
    grid.cellWidth = 60;
    grid.maxPerLine = 4;
    auto cells = AddCells(3);
    engine.RunFrame();
    cells[0]->Owner().SetActive(false);
    cells.push_back(&Make<Widget>("late", 0, 0, 50, 30, &grid.Owner()));
    engine.RunFrame();
    EXPECT_EQ(cells[3]->ScreenRect().x, 100);  // not laid out yet: still at the origin

    // The flag asks for one new layout and clears itself. The inactive first cell takes no place,
    // so the other three move up to 100, 160 and 220.
    grid.repositionNow = true;
    engine.RunFrame();
    EXPECT_FALSE(grid.repositionNow);
    EXPECT_EQ(cells[1]->ScreenRect().x, 100);
    EXPECT_EQ(cells[2]->ScreenRect().x, 160);
    EXPECT_EQ(cells[3]->ScreenRect().x, 220);
}

}  // namespace
