// Stand-in for the window system's part in the memory report until the text engine and the
// display are built: text goes nowhere here (the report writer prints it itself) and the memory
// line is not drawn.
#include "core/report_window.h"

[[gnu::weak]] void win_write_text(const char*) {}
[[gnu::weak]] void win_show_memory_status() {}
