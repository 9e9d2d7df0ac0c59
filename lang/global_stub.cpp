// Stand-in for the members of the global structure that start-up and error reporting set
// ("args", "path", "errnum", "errdos", "errline", "errmsg"), until element access exists: set
// nowhere. Weak, so the real structure replaces it.
#include <cstdint>

[[gnu::weak]] void global_set_int(const char*, int32_t) {}
[[gnu::weak]] void global_set_text(const char*, const char*) {}
