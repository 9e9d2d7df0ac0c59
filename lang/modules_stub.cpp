// Stand-in for the editor keys until they are built: they register nothing. Weak, so the
// module's own registration replaces it.
#include "lang/builtin.h"

[[gnu::weak]] void define_editkey() {}
