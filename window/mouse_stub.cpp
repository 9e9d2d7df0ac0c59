// Stand-in for hiding the mouse cursor around output until the mouse driver lands: there is no
// mouse cursor on the screen, so nothing is hidden. Weak, so the real driver replaces it.
#include <cstdint>

[[gnu::weak]] bool mse_hide(int16_t, int16_t, int16_t, int16_t) { return false; }
[[gnu::weak]] void mse_show(bool) {}
