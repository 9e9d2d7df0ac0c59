// The handlers of the core built-ins that their own modules have not built yet: each raises error
// 712 naming the built-in. Weak, so a module's real handler of the same name replaces it.
#include "lang/builtin.h"
#include "lang/builtin_pending.h"

#define BUILTIN_DEFINE_PENDING(handler, name, count)                                              \
    [[gnu::weak]] quax* handler(BUILTIN_PARAMS_##count) { return builtin_pending(name); }
BUILTIN_PENDING(BUILTIN_DEFINE_PENDING)
#undef BUILTIN_DEFINE_PENDING
