#pragma once

// The texts of widgets/ (messages, questions, captions, labels), each once.
namespace widgets::texts {

inline constexpr char kColorLabel[] = "&Cor:";
inline constexpr char kOtherColor[] = "Personalizada";

}  // namespace widgets::texts
