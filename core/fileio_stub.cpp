// Stand-in for the block counters of the buffered-file layer, until it lands. Weak, so the real
// counters replace them as soon as they are linked in.
#include <cstdint>

[[gnu::weak]] int32_t fio_file_reads = 0;
[[gnu::weak]] int32_t fio_file_writes = 0;
