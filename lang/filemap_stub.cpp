// Stand-in for the data files of the file maps: none is ever open, so there is nothing to close
// but the record files open under a name.
#include "core/recfile.h"
#include "lang/source_seams.h"

[[gnu::weak]] void fmap_release_file(const char*) {}
[[gnu::weak]] bool fmap_close_file(const char* name) {
    rec_close_by_name(name);
    return true;
}
