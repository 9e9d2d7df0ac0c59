// Stand-in for the integer members of the global structure that error reporting sets ("errnum",
// "errdos"), until element access exists: set nowhere. Weak, so the real structure replaces it.
#include <cstdint>

[[gnu::weak]] void global_set_int(const char*, int32_t) {}
