// Stand-in for the method finder until classes are built: no word names a method yet.
#include "core/value.h"

quax* method_find(quax*, quax*) { return nullptr; }
