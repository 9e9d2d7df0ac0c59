// Entry of quaxdos: the argument vector goes to the common main routine, whose result is the
// process status.
#include "core/entry.h"

int main(int argc, char** argv) { return quaxmain(argc, argv, nullptr); }
