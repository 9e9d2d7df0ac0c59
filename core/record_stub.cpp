// Stand-in for the record files as job slots use them, until they are built: no data file is
// counted, and the swap file keeps its records in memory.
#include <cstdint>
#include <map>
#include <vector>

static std::map<int32_t, std::vector<uint8_t>> swap_records;
static int32_t next_block = 1;

[[gnu::weak]] int16_t rec_file_counter() { return 0; }
[[gnu::weak]] int32_t rec_swap_write(const void* data, uint32_t length) {
    auto* p = static_cast<const uint8_t*>(data);
    swap_records[next_block] = std::vector<uint8_t>(p, p + length);
    return next_block++;
}
[[gnu::weak]] bool rec_swap_read(int32_t block, void* data, uint32_t length) {
    auto it = swap_records.find(block);
    if (it == swap_records.end() || it->second.size() < length) return false;
    for (uint32_t i = 0; i < length; i++) static_cast<uint8_t*>(data)[i] = it->second[i];
    return true;
}
[[gnu::weak]] void rec_swap_delete(int32_t block) { swap_records.erase(block); }
// Only the swap file is counted as open.
[[gnu::weak]] int16_t rec_open_count() { return 1; }
