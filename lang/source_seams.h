// What the source files need of pieces that are not built yet, under the names those pieces give
// them. lang/source_seams_stub.cpp stands in for each until its own module lands; the declarations
// then move to that module's header.
#pragma once
#include <cstdint>
#include "core/value.h"
#include "lang/array.h"

