// Stand-in for the command-line reader and the project runner until they are built: no source
// file is read and no project runs. Weak, so the real source-file layer replaces it when linked.
#include "core/entry_seams.h"

[[gnu::weak]] void class_read_command_line(int, char**, const char*) {}
[[gnu::weak]] void class_run_project() {}
