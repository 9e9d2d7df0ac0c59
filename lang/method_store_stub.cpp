// Stand-in for the method index of the data files until the store is built: no data file holds
// a method. Weak, so the store's lookup of stored method texts replaces it.
#include "lang/builtin.h"

[[gnu::weak]] quax* method_store_find(quax*, quax*) { return nullptr; }
