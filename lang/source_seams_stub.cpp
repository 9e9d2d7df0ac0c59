// Stand-in for arrays until they are built (see lang/source_seams.h): no array is made. Weak, so
// the real module replaces it when linked.
#include "lang/source_seams.h"

[[gnu::weak]] quax* arr_new() { return nullptr; }
[[gnu::weak]] quax* arr_get_element(int32_t, quax*) { return nullptr; }
