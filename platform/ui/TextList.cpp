/*
 * Keeps lines oldest first and writes a window of them into a label. offset_ counts back from the
 * newest line; Add and Scroll change it, and Scroll brings it back into range and refreshes the
 * label.
 */
#include "platform/ui/TextList.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

namespace ui {

void TextList::OnCreate()
{
    if (!label) label = GetComponent<Label>();
}

void TextList::Add(std::string_view text)
{
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        // An empty text adds one empty line, and a break at the end of the text adds one after it.
        lines_.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // A reader who scrolled back keeps looking at the same lines.
        if (offset_ > 0) ++offset_;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    while (lineLimit > 0 && static_cast<int>(lines_.size()) > lineLimit) lines_.pop_front();
    // Trimming can leave offset_ beyond the oldest line; scrolling by 0 clamps it.
    Scroll(0);
}

void TextList::Clear()
{
    lines_.clear();
    offset_ = 0;
    Refresh();
}

void TextList::Scroll(int lines)
{
    const int hidden = std::max(0, static_cast<int>(lines_.size()) - ShownLineCount());
    offset_ = std::clamp(offset_ + lines, 0, hidden);
    Refresh();
}

int TextList::ShownLineCount() const
{
    if (visibleLines > 0) return visibleLines;
    const Label* shown = Shown();
    if (!shown) return 1;
    const int advance = std::max(1, shown->fontSize + shown->lineSpacing);
    // The last line needs no spacing after it, so one is added before dividing: height 100, font
    // size 16 and spacing 4 give 104 / 20 = 5 lines.
    return std::max(1, (shown->height + shown->lineSpacing) / advance);
}

Label* TextList::Shown() const { return label ? label.Get() : GetComponent<Label>(); }

void TextList::Refresh()
{
    Label* shown = Shown();
    if (!shown) return;
    const int count = static_cast<int>(lines_.size());
    // Ten lines with 4 shown and an offset of 2 give last 8 and first 4, so indices 4 to 7 show.
    const int last = count - offset_;
    const int first = std::max(0, last - ShownLineCount());
    std::string text;
    for (int i = first; i < last; ++i) {
        if (i > first) text += '\n';
        text += lines_[static_cast<size_t>(i)];
    }
    shown->text = std::move(text);
}

}  // namespace ui

REGISTER_COMPONENT(ui::TextList, FIELD(label), FIELD(lineLimit), FIELD(visibleLines))
