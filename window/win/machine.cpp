// The machine-level keyboard services of quaxwin (see core/machine.h). Keys reach quaxwin through
// its window procedure, never through a BIOS keyboard: no keystroke ever waits there, so draining
// it finds nothing and a read, which no caller makes, gives the key code 0.
#include "core/machine.h"

uint16_t kbd_bios_read() { return 0; }
uint16_t kbd_bios_read_ext() { return 0; }
int kbd_bios_peek() { return 0; }
int kbd_bios_peek_ext() { return 0; }
