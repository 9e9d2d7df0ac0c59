// Record files: the open-file table, file levels and the swap file (see recfile.h).
#include "core/recfile.h"
#include <cstdio>
#include <cstring>
#include "core/blocklink.h"
#include "core/error.h"
#include "core/ini.h"
#include "core/job.h"
#include "core/memory.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

extent* rec_extents = nullptr;
file_context* rec_contexts = nullptr;
static int16_t rec_counter = 0; // the last number given
char rec_swap_name[REC_NAME_SIZE];
uint8_t* rec_record_buffer = nullptr;
uint8_t* rec_block_buffer = nullptr;

// A second shared handle on the swap file, held for the whole run: it keeps the file busy while
// the record layer closes and reopens it, so no other instance deletes or takes it meanwhile.
static buffered_file* rec_swap_guard = nullptr;

static const char REC_SWAP_BASE[] = "swapfile.qax";

static void rec_release_swap_guard() {
    if (rec_swap_guard) fio_close(rec_swap_guard);
    rec_swap_guard = nullptr;
}

void rec_alloc_buffers() {
    if (!rec_record_buffer)
        rec_record_buffer = static_cast<uint8_t*>(mem_far_alloc(REC_RECORD_BUFFER_SIZE, "Quax Filbuf", nullptr));
    if (!rec_block_buffer)
        rec_block_buffer = static_cast<uint8_t*>(mem_far_alloc(REC_BIG_BLOCK, "Quax Blkbuf", nullptr));
}

void rec_free_buffers() {
    if (rec_record_buffer) mem_far_free(rec_record_buffer, "QFB");
    if (rec_block_buffer) mem_far_free(rec_block_buffer, "QBB");
    rec_record_buffer = nullptr;
    rec_block_buffer = nullptr;
}

int16_t rec_file_counter() { return rec_counter; }

int16_t rec_job_file() { return job_slot_current ? job_slot_current->file_number : 0; }
void rec_set_job_file(int16_t number) {
    if (job_slot_current) job_slot_current->file_number = number;
}

// The full upper-case path of a name; false (an empty name) when it is too long for a path. The
// whole name counts: it is never cut, so two names never become one.
static bool rec_full_name(char* out, const char* name) {
    // The buffered files read a name only up to its first blank, so a path with a blank would open
    // another file: it is refused as well.
    if (path_full_dos(name, out, REC_NAME_SIZE) && !std::strchr(out, ' ')) return true;
    out[0] = 0;
    return false;
}

bool rec_same_name(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

static int16_t rec_number_or_zero(const extent* e) { return e ? e->number : 0; }

static extent* rec_find_number(int16_t number) {
    for (extent* e = rec_extents; e; e = e->next)
        if (e->number == number) return e;
    return nullptr;
}

static void rec_unlink(extent* e) {
    extent** link = &rec_extents;
    while (*link && *link != e) link = &(*link)->next;
    if (*link) *link = e->next;
}

static void rec_to_front(extent* e) {
    rec_unlink(e);
    e->next = rec_extents;
    rec_extents = e;
}

int rec_file_count() {
    int n = 0;
    for (extent* e = rec_extents; e; e = e->next) n++;
    return n;
}

// The swap-file name for candidate k: swapfile.qax, then swapfil1.qax .. swapfi99.qax.
static void rec_swap_candidate(char* out, int k) {
    char base[32];
    if (k == 0) std::snprintf(base, sizeof base, "%s", REC_SWAP_BASE);
    else if (k < 10) std::snprintf(base, sizeof base, "swapfil%d.qax", k);
    else std::snprintf(base, sizeof base, "swapfi%d.qax", k);
    char text[REC_NAME_SIZE * 2];
    const char* dir = ini_ram_drive ? ini_ram_drive : "";
    size_t n = std::strlen(dir);
    bool sep = n > 0 && dir[n - 1] != '\\' && dir[n - 1] != '/' && dir[n - 1] != ':';
    std::snprintf(text, sizeof text, "%s%s%s", dir, sep ? "\\" : "", base);
    rec_full_name(out, text);
}

static bool rec_file_exists(const char* name) {
    buffered_file* f = fio_open("r", name);
    if (!f) return false;
    fio_close(f);
    return true;
}

static void rec_new_header(record_file_header* h);

// An instance claims its swap file with a lock on a byte far past anything the file holds, kept on
// the guard handle for the whole run. The share locks of the open modes are shared ones and the
// record layer locks byte 0, so only this lock tells a live swap file from a stale one, and
// taking it before anything is cut means two instances starting together never share a file.
static constexpr int32_t REC_SWAP_CLAIM = 0x7FFFFFF0;

// The swap file under the name is ours, with a fresh header, or another running instance holds it.
static bool rec_claim_swap_file(const char* name) {
    char host[4096];
    if (!fio_host_name(name, host, sizeof host)) return false;
    int h = os_file_open(host, OS_CREATE | OS_READWRITE);
    if (h < 0) return false;
    os_file_close(h);
    buffered_file* f = fio_open("r+b", name);
    if (!f) return false;
    if (!os_file_lock(f->handle, REC_SWAP_CLAIM, 1)) {
        fio_close(f);
        return false;
    }
    uint8_t block[REC_BLOCK] = {};
    record_file_header header;
    rec_new_header(&header);
    std::memcpy(block, &header, sizeof header);
    if (!fio_resize(f, 0) || !fio_seek(f, 0, 0) || !fio_write_block(f, REC_BLOCK, block) || !fio_flush(f)) {
        fio_close(f);
        return false;
    }
    rec_release_swap_guard();
    rec_swap_guard = f;
    return true;
}

void rec_prepare_swap_file() {
    rec_swap_name[0] = 0;
    for (int k = 0; k < 100; k++) {
        char name[REC_NAME_SIZE];
        rec_swap_candidate(name, k);
        if (!name[0]) break;
        if (rec_claim_swap_file(name)) {
            std::memcpy(rec_swap_name, name, REC_NAME_SIZE);
            return;
        }
    }
    err_raise(105, "Cannot open file", REC_SWAP_BASE);
}

void rec_open_swap_file() {
    rec_close_all(true);
    rec_counter = 0;
    rec_assign_job_files();
    rec_use_file(0, true, rec_swap_name);
}

static void rec_new_header(record_file_header* h) {
    std::memset(h, 0, sizeof *h);
    std::memcpy(h->magic, REC_MAGIC, 4);
    h->magic_end = REC_MAGIC_END;
    h->next_free = 1;
}

int rec_use_file(int16_t level, bool temporary, const char* name) {
    if (!name) return 0;
    char full[REC_NAME_SIZE];
    if (!rec_full_name(full, name)) {
        // Too long for a path: refused, never cut to a name that another file may have.
        err_raise(105, "Cannot open file", name);
        return 0;
    }
    int16_t previous = rec_number_or_zero(rec_extents);
    extent* e = nullptr;
    for (extent* x = rec_extents; x; x = x->next)
        if (rec_same_name(x->name, full)) {
            e = x;
            break;
        }
    int result = 0;
    if (!e) {
        e = static_cast<extent*>(mem_near_alloc(sizeof(extent), "Extent", nullptr));
        if (!e) return 0;
        std::memset(e, 0, sizeof *e);
        std::memcpy(e->name, full, REC_NAME_SIZE);
        e->next = rec_extents;
        rec_extents = e;
        rec_new_header(&e->header);
        if (temporary) {
            if (!rec_same_name(full, rec_swap_name)) fio_delete(full);
            e->flags |= EXT_DELETE;
        }
        if (rec_file_exists(full) && (!rec_open_on_use(e) || !e->file)) {
            // A file that cannot be opened, or is no record file, gets no number: its extent is
            // dropped again so that no job is ever left on an unnumbered file.
            rec_unlink(e);
            mem_near_free(e, "QFE");
            return 0;
        }
        e->number = ++rec_counter;
        rec_assign_job_files();
        result = 1;
    }
    auto* c = static_cast<file_context*>(mem_near_alloc(sizeof(file_context), "Add Extent", nullptr));
    if (!c) return result;
    std::memset(c, 0, sizeof *c);
    c->level = level;
    c->job = job_current;
    c->previous = previous;
    c->number = e->number;
    c->next = rec_contexts;
    rec_contexts = c;
    rec_set_job_file(e->number);
    rec_select_current();
    return result;
}

void rec_assign_job_files() {
    for (int j = 0; j < 2; j++) {
        if (!job_table[j]) continue;
        if (rec_counter == 0 || static_cast<uint16_t>(job_table[j]->file_number) < 2)
            job_table[j]->file_number = rec_counter;
    }
}

bool rec_select_current() {
    if (!rec_extents || rec_extents->number == rec_job_file()) return true;
    if (rec_job_file() == 0) return false; // no job, or a job without a file: nothing to select
    extent* e = rec_find_number(rec_job_file());
    if (!e) {
        // The job's file is gone from the table. The operation is abandoned: switching the job
        // to whatever file is at the front would send its writes to another file.
        char number[12];
        std::snprintf(number, sizeof number, "%d", rec_job_file());
        err_raise(116, "File", number, "not found");
        return false;
    }
    rec_to_front(e);
    return true;
}

extent* rec_get_current_file() {
    if (rec_job_file() == 0) return nullptr;
    if (!rec_select_current()) return nullptr;
    return rec_extents;
}

void rec_leave_level(int16_t depth) {
    int16_t job = job_current;
    while (rec_contexts && rec_contexts->job == job &&
           static_cast<uint16_t>(rec_contexts->level) >= static_cast<uint16_t>(depth)) {
        file_context* c = rec_contexts;
        rec_contexts = c->next;
        mem_near_free(c, "FSK");
    }
    if (rec_contexts) {
        rec_set_job_file(rec_contexts->number);
        rec_select_current();
    }
}

extent* rec_extent_of(record_address* address) {
    if (!rec_extents || !address) return nullptr;
    if (address->file == 0) {
        if (address->block != 0) {
            if (ini_flags & INI_MEM_STATUS) {
                char number[12];
                std::snprintf(number, sizeof number, "%d", address->block);
                err_raise(20107, "File 0 error, record", number);
            }
            return nullptr;
        }
        address->file = rec_job_file();
    }
    extent* e = rec_find_number(address->file);
    if (!e) {
        char number[12];
        std::snprintf(number, sizeof number, "%d", address->file);
        err_raise(106, "File", number, "not found");
    }
    return e;
}

extent* rec_file_of_address(record_address* address) { return rec_extent_of(address); }

bool rec_open_file(extent* e) {
    e->file = fio_open("r+b", e->name);
    if (!e->file) {
        e->file = fio_open("w+b", e->name);
        if (!e->file) {
            err_raise(105, "Cannot open file", e->name);
            return false;
        }
    }
    if (e->file->size == 0) {
        // A new file, or one left empty by a run that ended right after creating it: it gets a
        // fresh header, as a file that did not exist would.
        e->flags &= static_cast<uint16_t>(~(EXT_HEADER_CURRENT | EXT_HEADER_CHANGED));
        rec_end_change(e, false);
        return true;
    }
    const uint8_t* p = nullptr;
    if (fio_seek(e->file, 0, 0)) p = fio_read_block(e->file, REC_HEADER_SIZE);
    if (!p || std::memcmp(p, REC_MAGIC, 4) != 0) {
        // Not a record file: treated as not openable, without a message.
        fio_close(e->file);
        e->file = nullptr;
        return false;
    }
    std::memcpy(&e->header, p, REC_HEADER_SIZE);
    e->on_disk = e->header;
    return true;
}

bool rec_open_on_use(extent* e) {
    if (!e) return false;
    if (e->flags & EXT_OPEN) return true;
    if (!rec_open_file(e)) return false;
    e->flags |= EXT_OPEN;
    if (rec_same_name(e->name, rec_swap_name) && !rec_swap_guard) rec_swap_guard = fio_open("r", e->name);
    rec_begin_change(e, true);
    rec_end_change(e, true);
    return true;
}

void rec_close_os_file(extent* e) {
    if (e->file) fio_close(e->file);
    e->file = nullptr;
}

void rec_close_file(extent* e) {
    if (!(e->flags & EXT_OPEN)) return;
    rec_begin_change(e, true);
    e->flags &= static_cast<uint16_t>(~(EXT_HEADER_CURRENT | EXT_HEADER_CHANGED));
    rec_end_change(e, true);
    rec_cache_forget_file(e);
    rec_close_os_file(e);
    e->flags &= static_cast<uint16_t>(~EXT_OPEN);
}

void rec_close_by_name(const char* name) {
    char full[REC_NAME_SIZE];
    rec_full_name(full, name);
    for (extent* e = rec_extents; e; e = e->next)
        if (rec_same_name(e->name, full)) rec_close_file(e);
}

void rec_close_handles() {
    for (extent* e = rec_extents; e; e = e->next) rec_close_file(e);
}

void rec_close_all(bool keep_swap) {
    if (!keep_swap) rec_release_swap_guard();
    while (extent* e = rec_extents) {
        rec_close_file(e);
        if ((e->flags & EXT_DELETE) && !(keep_swap && rec_same_name(e->name, rec_swap_name))) {
            char name[REC_NAME_SIZE];
            std::memcpy(name, e->name, REC_NAME_SIZE);
            fio_delete(name);
        }
        rec_extents = e->next;
        mem_near_free(e, "QFE");
    }
    while (file_context* c = rec_contexts) {
        rec_contexts = c->next;
        mem_near_free(c, "QFE");
    }
    rec_free_loaded_sources();
    if (!keep_swap) rec_free_buffers();
}

int32_t rec_swap_write(const void* data, uint32_t length) {
    record_address a{0, 0, 1};
    rec_write(static_cast<uint16_t>(length), false, &a, data);
    return a.block;
}

bool rec_swap_read(int32_t block, void* data, uint32_t length) {
    record_address a{block, 0, 1};
    if (block == 0 || !rec_extent_of(&a)) return false;
    rec_read(static_cast<uint16_t>(length), false, &a, data);
    return true;
}

void rec_swap_delete(int32_t block) {
    record_address a{block, 0, 1};
    rec_delete(&a);
}
