// Stand-in for the built-in table until registration is built: no word is a built-in yet.
#include "core/value.h"

struct builtin_hit;
int builtin_lookup(quax*, quax*, builtin_hit*) { return 0; }
