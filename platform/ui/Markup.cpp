/*
 * Strip and Parse scan from left to right and ask CodeLengthAt at each position, so both agree on
 * what is a code. Strip skips the codes. Parse keeps a stack of colours whose top applies to the
 * pending text, and flushes that text before the stack changes.
 */
#include "platform/ui/Markup.h"

#include <array>
#include <optional>

namespace ui {

namespace {

constexpr std::array<std::string_view, 7> StyleCodes{"b", "i", "u", "s", "sub", "sup", "c"};

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsHex(std::string_view digits)
{
    for (char c : digits) {
        if (HexValue(c) < 0) return false;
    }
    return true;
}

// Needs two characters that already passed IsHex.
std::uint8_t HexByte(std::string_view digits) { return static_cast<std::uint8_t>(HexValue(digits[0]) * 16 + HexValue(digits[1])); }

bool IsStyleCode(std::string_view inside)
{
    if (inside.starts_with('/')) inside.remove_prefix(1);
    for (std::string_view code : StyleCodes) {
        if (inside == code) return true;
    }
    return inside == "url";
}

// The colour a code stands for, when the bracketed text is a colour code.
std::optional<Color> ColourCode(std::string_view inside, Color base)
{
    if ((inside.size() != 6 && inside.size() != 8) || !IsHex(inside)) return std::nullopt;
    Color colour = Color::FromBytes(HexByte(inside.substr(0, 2)), HexByte(inside.substr(2, 2)), HexByte(inside.substr(4, 2)));
    // With base alpha 0.5, the code FF000080 gives 128 / 255 * 0.5, about 0.25.
    colour.a = base.a * (inside.size() == 8 ? HexByte(inside.substr(6, 2)) / 255.0f : 1.0f);
    return colour;
}

}  // namespace

size_t Markup::CodeLengthAt(std::string_view text, size_t position)
{
    if (position >= text.size() || text[position] != '[') return 0;
    // The nearest closing bracket counts. In "[a [b]" the first bracket encloses "a [b", which is
    // no code, so it stays as text and the scan still finds "[b]" later.
    const size_t close = text.find(']', position + 1);
    if (close == std::string_view::npos) return 0;
    const std::string_view inside = text.substr(position + 1, close - position - 1);
    const size_t length = close - position + 1;
    if (inside == "-" || IsStyleCode(inside) || inside.starts_with("url=")) return length;
    if ((inside.size() == 6 || inside.size() == 8) && IsHex(inside)) return length;
    return 0;
}

std::string Markup::Strip(std::string_view text)
{
    std::string plain;
    for (size_t i = 0; i < text.size();) {
        if (const size_t code = CodeLengthAt(text, i)) {
            i += code;
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

std::vector<TextSpan> Markup::Parse(std::string_view text, Color base)
{
    std::vector<TextSpan> spans;
    std::vector<Color> colours{base};
    std::string pending;
    const auto flush = [&] {
        if (pending.empty()) return;
        // Neighbouring runs of one colour are joined: "[FF0000]a[-][FF0000]b" gives the single run
        // "ab".
        if (!spans.empty() && spans.back().color == colours.back()) spans.back().text += pending;
        else spans.push_back({std::move(pending), colours.back()});
        // A moved-from string has no guaranteed content, so it is emptied before reuse.
        pending.clear();
    };
    for (size_t i = 0; i < text.size();) {
        const size_t code = CodeLengthAt(text, i);
        if (code == 0) {
            pending += text[i++];
            continue;
        }
        const std::string_view inside = text.substr(i + 1, code - 2);
        i += code;
        if (inside == "-") {
            flush();
            // The base colour stays at the bottom, so a surplus "[-]" does nothing and
            // colours.back() remains valid.
            if (colours.size() > 1) colours.pop_back();
        } else if (auto colour = ColourCode(inside, base)) {
            flush();
            colours.push_back(*colour);
        }
    }
    flush();
    return spans;
}

}  // namespace ui
