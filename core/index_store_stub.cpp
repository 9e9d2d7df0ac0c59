// Stand-in for what key building needs of the store and the conversions until they land: long
// values stay as they are, and a long text keeps its case.
#include "core/index.h"

void idx_store_long_value(quax*) {}
quax* idx_lower_long_text(quax* v) { return v; }
