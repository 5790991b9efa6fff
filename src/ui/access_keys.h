#pragma once

class QKeyEvent;

namespace ferrowin {

// Whether a key press is Alt with a key that would type a character: an access key that the
// language applied does not use (Alt+W in English, where only the German tab has it). A text
// box that gets such a press types nothing.
bool types_unused_access_key(const QKeyEvent& key);

} // namespace ferrowin
