// Stand-in for what the exit built-in keeps until the error layer defines it: no exit code, no
// message, no command. Weak, so the real definitions replace it when linked.
#include "core/entry_seams.h"

[[gnu::weak]] int16_t exit_code = 0;
[[gnu::weak]] char* exit_message = nullptr;
[[gnu::weak]] char* exit_command = nullptr;
