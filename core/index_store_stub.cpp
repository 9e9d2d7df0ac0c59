// Stand-in for what key building needs of the conversions until they land: a long text keeps its
// case. (Making a long value usable in the current file is the store's, core/store.cpp.)
#include "core/index.h"

quax* idx_lower_long_text(quax* v) { return v; }
