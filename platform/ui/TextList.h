#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

#include <deque>
#include <string>
#include <string_view>

namespace ui {

// A scrolling list of lines shown through a label (a console, a chat history). It keeps the
// newest lineLimit lines and shows as many of them as fit in the label's height (or
// visibleLines when set), the newest at the bottom unless scrolled back.
class TextList : public Component {
public:
    Ref<Label> label;  // none: the label on this object
    int lineLimit = 50;
    int visibleLines = 0;

    // Each line break of the text starts a line of its own.
    void Add(std::string_view text);
    void Clear();
    // Positive lines scroll back toward older lines; the view stops at either end.
    void Scroll(int lines);

    const std::deque<std::string>& Lines() const { return lines_; }
    int ScrollOffset() const { return offset_; }
    int ShownLineCount() const;

    void OnCreate() override;
    void OnLateFrame() override { Refresh(); }

private:
    Label* Shown() const;
    void Refresh();

    std::deque<std::string> lines_;
    int offset_ = 0;  // lines hidden below the view
};

}  // namespace ui
