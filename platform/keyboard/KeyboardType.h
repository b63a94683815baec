#pragma once

// The kinds of on-screen keyboard a caller may ask for. A desktop shows one overlay for all of
// them: every type acts as the default.
enum class KeyboardType { Default, AsciiCapable, NumbersAndPunctuation, Url, NumberPad, PhonePad, NamePhonePad, EmailAddress };
