// Stand-in for the window system's part in the memory report until the text engine is built:
// text goes nowhere here (the report writer prints it itself).
#include "core/report_window.h"

[[gnu::weak]] void win_write_text(const char*) {}
