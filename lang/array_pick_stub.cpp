// Stand-in for Arr:Pick until the window system's pick lists are built: the pick list over an
// array is a menu of the window system, so until then the built-in answers with error 712.
// Weak, so the real one replaces it when linked.
#include "lang/array.h"
#include "lang/builtin.h"

[[gnu::weak]] quax* arr_builtin_pick(quax*, quax*, quax*, quax*, quax*, quax*, quax*) {
    return builtin_pending("Arr:Pick");
}
