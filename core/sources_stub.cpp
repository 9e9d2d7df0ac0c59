// Stand-in for the list of loaded source files until the source-file layer lands: there is none.
#include "core/recfile.h"

void rec_free_loaded_sources() {}
