// The run-state globals (see runstate.h).
#include "core/runstate.h"

uint16_t interpreter_state = 0;
uint8_t quit_flag = 0;
extern "C" {
uint8_t quax_return_tf = 0;
}
uint8_t startup_once = 0;
