// The readers of outside data files through file maps: a dBase III header and its records, and
// the lines of a delimited file split into fields.
#include <cstring>
#include <string>
#include "core/memory.h"
#include "fuzz/harness.h"
#include "lang/dbase.h"
#include "lang/filemap.h"

namespace {

// Adds a field to a record's map as File:Map does.
void add_field(data_file_record* r, const char* member, int16_t len) {
    auto* f = static_cast<map_field*>(mem_far_alloc(sizeof(map_field), "Map Field", nullptr));
    f->member = static_cast<char*>(mem_far_alloc(static_cast<uint32_t>(std::strlen(member) + 1), "MAPF", member));
    f->len = len;
    f->dtype[0] = 'C';
    map_field** tail = &r->first_field;
    while (*tail) tail = &(*tail)->next;
    *tail = f;
    r->record_length = static_cast<uint16_t>(r->record_length + len);
}

data_file_record* mapped(const char* type, const int16_t* lens, int n) {
    data_file_record* r = fmap_find_or_create(0, fuzz::scratch_name().c_str());
    if (!r) std::abort();
    std::snprintf(r->map_type, sizeof r->map_type, "%s", type);
    r->record_length = type[0] == '3' ? 1 : 0;
    for (int i = 0; i < n; i++) add_field(r, "m", lens[i]);
    return r;
}

// Every value a record gives fits its field, and there are never more values than fields.
void check_split(const std::string& record, data_file_record* r, int fields) {
    auto values = fmap_split_fields(record, r);
    if (values.size() > static_cast<size_t>(fields)) std::abort();
    const map_field* f = r->first_field;
    for (const std::string& v : values) {
        if (f->len > 0 && v.size() > static_cast<size_t>(f->len)) std::abort();
        if (!v.empty() && (v.front() == ' ' || v.back() == ' ')) std::abort();
        f = f->next;
    }
}

const int16_t dbase_lens[] = {20, 3, 0, 8};
const int16_t dlm_lens[] = {5, 0, 2};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_scratch(data, size);
    FUZZ_GUARDED({
        data_file_record* r = mapped("3base", dbase_lens, 4);
        if (fmap_open("r+b", "w+b", r) && dbase_read_header(false, r)) {
            // The header's lengths come from outside: records are read after it, at most as many
            // as the bytes allow, each no longer than a block read takes.
            for (int32_t k = 1; k <= 64; k++) {
                static std::string record;
                if (!fmap_seek_record(r->record_length, k, r) || !fmap_read_record(r->record_length, r, &record)) break;
                if (record.size() > FMAP_RECORD_MAX) std::abort();
                check_split(record, r, 4);
            }
            dbase_read_header(true, r);
        }
        fmap_free_all();
        r = mapped("dlm", dlm_lens, 3);
        if (fmap_open("rt", "r+t", r)) {
            static std::string line;
            for (int n = 0; n < 4096 && fmap_read_record(0, r, &line); n++) check_split(line, r, 3);
        }
        fmap_free_all();
    });
    return 0;
}
