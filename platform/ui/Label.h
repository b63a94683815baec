#pragma once

#include "platform/ui/TextAlignment.h"
#include "platform/ui/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// A text in a rectangle. With a key, the text comes from the localisation table and follows
// language changes. Inline colour codes are drawn as colours unless encoding is off. Lines break at
// line breaks in the text and, with wrap on, between words where the rectangle's width ends.
class Label : public Widget {
public:
    std::string text;
    std::string key;
    int fontSize = 20;
    TextAlignment alignment = TextAlignment::Center;
    int lineSpacing = 2;
    int maxLines = 0;  // 0: every line
    bool encoding = true;
    bool wrap = false;

    // Looks the key up now, as the layout pass does when the key or the language changed.
    void RefreshText();
    // The runs of one colour that the label draws, codes applied and, without wrapping, lines limited.
    std::vector<TextSpan> Spans() const;

    bool PrepareForLayout() override;
    void AppendDrawCommands(DrawList& out) const override;

private:
    std::string translatedKey_;
    std::uint64_t translatedVersion_ = 0;
};

}  // namespace ui
