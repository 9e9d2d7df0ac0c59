// Stand-in for arrays until they are built: an array's elements are its own entries.
#include <cstdint>
#include "core/value.h"

quax* arr_locate_element(int32_t*, quax* array, quax*) { return array; }
