// What the source files need of pieces that are not built yet, under the names those pieces give
// them. lang/source_seams_stub.cpp stands in for each until its own module lands; the declarations
// then move to that module's header.
#pragma once
#include <cstdint>
#include "core/value.h"

// Arrays: a new empty array, and the entry value of element i (made when missing).
quax* arr_new();
quax* arr_get_element(int32_t index, quax* array);

