/*
 * Turns a label's text into at most one draw command. RefreshText fills the text from the
 * localisation table when a key is set, Spans colours it and cuts it to maxLines, and
 * AppendDrawCommands scales the sizes. PrepareForLayout has to run before drawing, because the
 * const drawing methods take the text as it stands.
 */
#include "platform/ui/Label.h"

#include "platform/engine/ComponentType.h"
#include "platform/ui/Localisation.h"
#include "platform/ui/Markup.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Cuts the runs after the given number of lines.
void KeepLines(std::vector<TextSpan>& spans, int maxLines)
{
    int breaks = 0;
    for (size_t s = 0; s < spans.size(); ++s) {
        std::string& text = spans[s].text;
        for (size_t i = 0; i < text.size(); ++i) {
            // The break that ends the last allowed line is cut off too: with maxLines 2, "a\nb\nc"
            // becomes "a\nb". Breaks are counted across runs, since a line may span several
            // colours.
            if (text[i] != '\n' || ++breaks < maxLines) continue;
            text.resize(i);
            spans.resize(s + 1);
            // A cut at the very start of a run leaves it empty, so it is dropped.
            if (text.empty()) spans.pop_back();
            return;
        }
    }
}

}  // namespace

void Label::RefreshText()
{
    if (key.empty()) return;
    Localisation& table = Localisation::Current();
    // Looks the key up again only when the key or the table's version has changed; until then,
    // text set directly stays.
    if (key == translatedKey_ && table.Version() == translatedVersion_) return;
    text = table.Get(key);
    translatedKey_ = key;
    translatedVersion_ = table.Version();
}

std::vector<TextSpan> Label::Spans() const
{
    const Color base = FinalColor();
    std::vector<TextSpan> spans = encoding ? Markup::Parse(text, base) : std::vector<TextSpan>{{text, base}};
    // Wrapped lines are only known to the renderer, which then limits them itself.
    if (maxLines > 0 && !wrap) KeepLines(spans, maxLines);
    std::erase_if(spans, [](const TextSpan& span) { return span.text.empty(); });
    return spans;
}

bool Label::PrepareForLayout()
{
    RefreshText();
    return true;
}

void Label::AppendDrawCommands(DrawList& out) const
{
    DrawCommand command = MakeCommand(DrawKind::Text);
    command.spans = Spans();
    if (command.spans.empty()) return;
    // Text grows and shrinks with the layout, as the rectangle it sits in does.
    const float scale = Layout().scale;
    // Rounding could reach 0 at a small scale (20 at 0.01 gives 0.2), so the size is kept at 1 or
    // more.
    command.fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
    command.lineSpacing = static_cast<int>(std::lround(static_cast<float>(lineSpacing) * scale));
    command.maxLines = maxLines;
    command.wrap = wrap;
    command.alignment = alignment;
    out.push_back(std::move(command));
}

}  // namespace ui

REGISTER_COMPONENT_DERIVED(ui::Label, ui::Widget, FIELD(text), FIELD(key), FIELD(fontSize), FIELD(alignment), FIELD(lineSpacing),
                           FIELD(maxLines), FIELD(encoding), FIELD(wrap))
