// What the memory report and the status display need of the window system:
// the current window, writing text into it, waiting for a key, the memory figures on screen and
// the status windows, all of them the window system's own.
#pragma once
#include <cstdint>

// True when a window of the current job is open.
bool win_has_current();
// Writes text into the current window.
void win_write_text(const char* text);
// Waits for one key in the current window; true when it was Esc. Without a window: false at once.
bool win_wait_escape();
// Redraws the memory figures on the current window (with "Mem Status" on).
void win_show_memory_status();
// Opens a window of type "text" at the current stack level; false when none could be opened.
bool win_create(const char* title, int16_t row, int16_t col, int16_t lines, int16_t width,
                char justification);
// Writes one line into the current window.
void win_say_line(const char* text);
