// What the source files need of pieces that are not built yet, under the names those pieces give
// them. lang/source_seams_stub.cpp stands in for each until its own module lands; the declarations
// then move to that module's header.
#pragma once
#include <cstdint>
#include "core/value.h"
#include "lang/array.h"

// File maps (lang/filemap_stub.cpp): closes and frees the file-map record of a name (before the
// file is deleted or given a new name); closes every record of a name and every record file open
// under it (true).
void fmap_release_file(const char* name);
bool fmap_close_file(const char* name);
