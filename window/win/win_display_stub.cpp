// Stand-in for what the window procedure and the mouse position need of quaxwin's display until
// it is built: the cells of the headless window system (8 by 14 pixels of font and a line gap of
// two) and a caret that does not follow the focus. Weak, so the display replaces them.
#include <cstdint>

[[gnu::weak]] int16_t cell_width = 8;
[[gnu::weak]] int16_t cell_height = 16;
[[gnu::weak]] void disp_focus_caret(bool) {}
