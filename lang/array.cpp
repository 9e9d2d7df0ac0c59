// Arrays: element storage in the structure and in blocks of 16, growth, insertion and deletion,
// sorting, and the built-ins of the class Arr (see array.h).
#include "lang/array.h"
#include "window/menu.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "core/arena.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/flush_seams.h"
#include "core/index.h"
#include "core/ini.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/release.h"
#include "core/store.h"
#include "core/util.h"
#include "lang/cinterface.h"
#include "lang/frame.h"
#include "lang/parse.h"
#include "platform/os/dir.h"
#include "platform/os/path.h"

namespace {

// The one-entry block cache: the array (by its stored address) and block number last looked up,
// and the block found. Pointers into the record cache stay good until the next memory flush,
// which clears this cache first.
struct block_cache {
    record_address array;
    int32_t block;
    quax* found;
    int32_t flushes; // the flush count it was found under: any flush since makes it stale
};
block_cache last_block{};

// What sorting takes per element: its key, its place and its value.
constexpr uint64_t ARR_SORT_BYTES = sizeof(std::string) + 24 + sizeof(int32_t) + sizeof(quax);

// The integer held by entry i of a record (0 when it holds none).
int32_t entry_int(line_record* r, int i) {
    word_entry* e = line_entries(r);
    return e && i < r->count ? val_get_int(&e[i].value) : 0;
}

bool is_array(const quax* h) {
    return h && (h->kind & (QK_RECORD | QK_SUB)) == (QK_RECORD | QK_SUB);
}

bool is_large(line_record* r) {
    return r->count >= ARR_LARGE;
}

// Turns an array into the large form: 20 entries, the entries past the old count emptied.
bool make_large(quax* h) {
    line_record* r = line_of(h);
    if (is_large(r)) return true;
    if (!store_grow_record(h, ARR_LARGE)) return false;
    r = line_of(h);
    std::memset(line_entries(r) + r->count, 0, (ARR_LARGE - r->count) * sizeof(word_entry));
    r->count = ARR_LARGE;
    r->flags |= LR_CHANGED;
    return true;
}

// Entry 18 or 19 rises to n when n is larger.
void raise_bound(quax* h, int entry, int32_t n) {
    line_record* r = line_of(h);
    if (n <= entry_int(r, entry)) return;
    val_set_int(n, &line_entries(r)[entry].value);
    r->flags |= LR_CHANGED;
}

// Block b of the stored array h, found through the index or made there.
quax* find_block(quax* h, int32_t b) {
    const record_address at = q_addr(h);
    if (last_block.found && last_block.block == b && last_block.flushes == cache_flush_count &&
        std::memcmp(&last_block.array, &at, sizeof at) == 0)
        return last_block.found;
    const uint8_t kind = h->kind;
    store_file_switch in(at.file);
    quax* block = nullptr;
    if (int32_t record = store_array_block(at.block, b)) {
        quax ref{};
        quaxcpy(&ref, h);
        q_set_addr(&ref, record_address{record, 0, at.file});
        block = line_value(&ref);
    } else if ((block = store_new_record(2, 0, "array", nullptr, nullptr))) {
        block->kind |= QK_SUB;
        line_of(block)->line_count = at.block;
        store_save_at_level(at.file, block);
        if (line_in_memory(block)) {
            val_free_heap(block);
            block = nullptr;
        } else {
            store_array_block_entry(true, at.block, b, store_record_number(block));
        }
    }
    // Storing may have changed the array's stored-copy mark.
    h->kind = kind;
    if (block) last_block = {at, b, block, cache_flush_count};
    return block;
}

// A reference that finds the array again after a memory flush.
struct kept_array {
    quax ref{};
    int32_t flushes = cache_flush_count;
    explicit kept_array(quax* h) {
        store_save_at_level(1, h);
        quaxcpy(&ref, h);
    }
    // The array now, after a memory check that may have flushed.
    quax* check(quax* h) {
        qfarheapcheck(0);
        if (flushes == cache_flush_count) return h;
        flushes = cache_flush_count;
        return line_value(&ref);
    }
    quax* get() { return line_value(&ref); }
};

// Appends a text as the next element (from 1).
void append_text(quax* h, int32_t* n, const std::string& s) {
    if (quax* slot = arr_get_element((*n)++, h)) quaxcpy(slot, stoq(s.c_str()));
}

std::string text_of(quax* v) {
    quax* r = val_resolve(v);
    const char* t = r ? qtos(r) : nullptr;
    return t ? t : "";
}

} // namespace

// --- Element storage -----------------------------------------------------------------------------

void arr_reset_cache() {
    last_block = {};
}

quax* arr_new() {
    quax* h = store_new_record(4, 0, "array", nullptr, nullptr);
    if (!h) return nullptr;
    h->kind |= QK_SUB;
    line_record* r = line_of(h);
    r->count = 1;
    quaxcpy(&line_entries(r)[0].name, val_word(std_quax));
    quax ref{};
    quaxcpy(&ref, h);
    frame_add_local(stoq("_Arr"), &ref);
    return h;
}

quax* arr_locate_element(int32_t* index, quax* array, quax* result_slot) {
    if (!index) {
        arr_reset_cache();
        return array;
    }
    quax* h = array ? line_value(array) : nullptr;
    if (!is_array(h)) return h ? h : array;
    const int32_t i = *index;
    if (i >= 0 && i < ARR_BLOCK) return h;
    if (!make_large(h)) return nullptr;
    if (i > 0)
        raise_bound(h, ARR_HIGH_ENTRY, i);
    else
        raise_bound(h, ARR_LOW_ENTRY, i == INT32_MIN ? INT32_MAX : -i);
    if (line_in_memory(h)) {
        store_save_at_level(1, h);
        if (line_in_memory(h)) return nullptr; // no swap file to keep the blocks in
        if (result_slot) {
            const uint8_t size = result_slot->size;
            quaxcpy(result_slot, h);
            if (size > QS_RECORD) result_slot->size = size;
        }
    }
    *index = i & (ARR_BLOCK - 1);
    return find_block(h, i >> 4);
}

quax* arr_get_element(int32_t index, quax* array) {
    if (!array || q_is_null(array)) return nullptr;
    int32_t slot = index;
    quax* holder = arr_locate_element(&slot, array, nullptr);
    if (!holder || !q_is_record(holder) || holder->size != QS_RECORD || slot < 0) return nullptr;
    line_record* r = line_of(holder);
    const int n = slot + 1;
    if (r->count < n) {
        if (r->capacity < n && !store_grow_record(holder, static_cast<uint16_t>(std::min(
                                                              n + 4, int{LINE_MAX_ENTRIES}))))
            return nullptr;
        r = line_of(holder);
        if (r->capacity < n) return nullptr;
        r->count = static_cast<uint16_t>(n);
    }
    word_entry* e = &line_entries(r)[slot];
    if (q_is_null(&e->name)) val_set_int(slot, &e->name);
    r->flags |= LR_CHANGED;
    return &e->value;
}

int32_t arr_length(quax* v) {
    if (!v || q_is_null(v)) return 0;
    if (!q_is_record(v)) return 1;
    quax* h = line_value(v);
    if (!h) return 0;
    line_record* r = line_of(h);
    if (r->flags & (LR_TEXT_LINE | LR_PREPARED)) {
        word_ensure_parsed(h);
        r = line_of(h);
    }
    if (is_array(h) && is_large(r)) return std::max(entry_int(r, ARR_HIGH_ENTRY), 0);
    if (r->flags & LR_TEXT_LINE) return r->count;
    return r->count ? r->count - 1 : 0;
}

// --- Insertion and deletion ----------------------------------------------------------------------

quax* arr_shift(int32_t position, quax* array, int32_t count) {
    quax* h = array && q_is_record(array) ? line_value(array) : nullptr;
    if (!h || (line_of(h)->flags & LR_TEXT_LINE)) {
        if (count < 0) return nullptr;
        h = arr_new();
        if (!h) return nullptr;
    }
    if (!is_array(h)) {
        err_raise(606, "Not an array");
        return nullptr;
    }
    const int32_t len = arr_length(h);
    kept_array keep(h);
    // Element 0 is the class: positions start at 1.
    position = std::max(position, int32_t{1});
    if (count > 0) {
        for (int64_t i = len; i >= position; i--) {
            quax moved{};
            if (quax* from = arr_get_element(static_cast<int32_t>(i), h)) quaxcpy(&moved, from);
            if (quax* to = arr_get_element(static_cast<int32_t>(i + count), h)) quaxcpy(to, &moved);
            h = keep.check(h);
            if (!h) return nullptr;
        }
        for (int64_t i = position; i < int64_t{position} + count && i <= INT32_MAX; i++) {
            if (quax* to = arr_get_element(static_cast<int32_t>(i), h)) quaxcpy(to, nullptr);
            h = keep.check(h);
            if (!h) return nullptr;
        }
    } else if (count < 0) {
        // No more than the elements from the position on.
        const int32_t n =
            static_cast<int32_t>(std::min<int64_t>(-int64_t{count}, int64_t{len} - position + 1));
        if (n <= 0) return h;
        for (int64_t i = int64_t{position} + n; i <= len; i++) {
            quax moved{};
            if (quax* from = arr_get_element(static_cast<int32_t>(i), h)) quaxcpy(&moved, from);
            if (quax* to = arr_get_element(static_cast<int32_t>(i - n), h)) quaxcpy(to, &moved);
            h = keep.check(h);
            if (!h) return nullptr;
        }
        line_record* r = line_of(h);
        if (is_large(r)) {
            val_set_int(entry_int(r, ARR_HIGH_ENTRY) - n, &line_entries(r)[ARR_HIGH_ENTRY].value);
        } else {
            r->count = static_cast<uint16_t>(r->count - n);
        }
        r->flags |= LR_CHANGED;
    }
    return h;
}

// --- Commands and sorting ------------------------------------------------------------------------

std::string arr_apply_command(quax* value, const char* command) {
    std::string cmd = command ? command : "";
    const size_t first = cmd.find_first_not_of(' ');
    cmd =
        first == std::string::npos ? "" : cmd.substr(first, cmd.find_last_not_of(' ') - first + 1);
    if (cmd.empty()) return text_of(value);
    // The value goes to the command as its argument, never spliced into a statement: a text that
    // came from a file or a directory is data, not code.
    util_lower_text(cmd.data());
    const size_t colon = cmd.find(':');
    const std::string cls = colon == std::string::npos ? "" : cmd.substr(0, colon);
    const std::string method = colon == std::string::npos ? cmd : cmd.substr(colon + 1);
    quax arg{};
    quaxcpy(&arg, value);
    quax* args[1] = {&arg};
    quax* out = qcall_values(cls.c_str(), method.c_str(), args, 1);
    return text_of(out);
}

quax* arr_sort(quax* array, const char* command, const char* direction) {
    const bool down = direction && (direction[0] == 'd' || direction[0] == 'D');
    const std::string cmd = command ? command : "";
    quax* h = array && q_is_record(array) ? line_value(array) : nullptr;
    if (!is_array(h)) return array;
    const int32_t len = arr_length(h);
    if (len < 2) return h;
    // The keys and values are sorted in memory: an array whose highest index lies beyond what the
    // memory holds (a stray index far above the rest) is out of memory, not a crash.
    if (static_cast<uint64_t>(len) * ARR_SORT_BYTES > arena_budget) {
        err_raise(10300, "Out of Memory");
        return h;
    }
    kept_array keep(h);
    // The key of each element as the index would order it: 21 characters of its text (each byte
    // complemented for a descending sort), of which the first 19 count, capitals lowered.
    std::vector<std::string> keys(static_cast<size_t>(len));
    for (int32_t i = 1; i <= len; i++) {
        quax v{};
        if (quax* e = arr_get_element(i, h)) quaxcpy(&v, e);
        std::string key = arr_apply_command(&v, cmd.c_str()).substr(0, 21);
        for (char& c : key) {
            if (down) c = static_cast<char>((256 - static_cast<uint8_t>(c)) & 0xFF);
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        keys[static_cast<size_t>(i - 1)] = key.substr(0, IDX_TEXT_MAX);
        h = keep.check(h);
        if (!h) return nullptr;
    }
    // Equal keys keep their order, and every element stays in the array. Complementing the bytes
    // reverses their order but not the end of a key: descending, a key that another one begins
    // with (an empty one above all: a null element, or 0) comes after it, as the reverse of the
    // ascending order has it, not first.
    std::vector<int32_t> order(static_cast<size_t>(len));
    for (int32_t i = 0; i < len; i++)
        order[static_cast<size_t>(i)] = i + 1;
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const std::string& x = keys[static_cast<size_t>(a - 1)];
        const std::string& y = keys[static_cast<size_t>(b - 1)];
        if (down && x.size() != y.size()) {
            const size_t n = std::min(x.size(), y.size());
            if (x.compare(0, n, y, 0, n) == 0) return x.size() > y.size();
        }
        return x < y;
    });
    h = keep.get();
    if (!h) return nullptr;
    std::vector<quax> values(static_cast<size_t>(len) + 1);
    for (int32_t i = 1; i <= len; i++)
        if (quax* e = arr_get_element(i, h)) quaxcpy(&values[static_cast<size_t>(i)], e);
    for (int32_t i = 1; i <= len; i++)
        if (quax* e = arr_get_element(i, h))
            quaxcpy(e, &values[static_cast<size_t>(order[static_cast<size_t>(i - 1)])]);
    return h;
}

// --- Directories and printers --------------------------------------------------------------------

bool arr_dir_filter(const char* name, const char* exclude) {
    std::string n = name ? name : "";
    if (n == ".") return false;
    util_upper_text(n.data());
    const std::string list = exclude ? exclude : "";
    if (list.empty()) return true;
    size_t from = 0;
    while (true) {
        const size_t comma = list.find(',', from);
        std::string item =
            list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const size_t a = item.find_first_not_of(' ');
        item = a == std::string::npos ? "" : item.substr(a, item.find_last_not_of(' ') - a + 1);
        std::string ext = "." + item.substr(0, 3);
        util_upper_text(ext.data());
        if (item.empty() ? n.find('.') == std::string::npos : n.find(ext) != std::string::npos)
            return false;
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

quax* arr_builtin_dir(quax* pattern, quax* exclude, quax* width) {
    const int32_t cut = val_get_int(width);
    std::string p = text_of(pattern).substr(0, PATH_DOS_MAX);
    const std::string ex = text_of(exclude);
    std::string lowered = p;
    util_lower_text(lowered.data());
    const bool folders = lowered == "subdir";
    if (folders) p.clear();
    if (p.empty()) p = "*.*";
    const size_t last = p.find_last_of("\\/:");
    const std::string name_part = last == std::string::npos ? p : p.substr(last + 1);
    if (!name_part.empty() && name_part.find('.') == std::string::npos) p += ".*";
    quax* h = arr_new();
    if (!h) return nullptr;
    kept_array keep(h);
    int32_t n = 1;
    auto add = [&](std::string line) {
        if (cut > 0 && line.size() > static_cast<size_t>(cut))
            line.resize(static_cast<size_t>(cut));
        append_text(h, &n, line);
        h = keep.check(h);
        return h != nullptr;
    };
    for (const os_dir_entry& e : os_dir_find(p.c_str(), folders ? OS_ATTR_DIRECTORY : 0)) {
        const bool is_dir = (e.attributes & OS_ATTR_DIRECTORY) != 0;
        if (folders && !is_dir) continue;
        if (!arr_dir_filter(e.name.c_str(), ex.c_str())) continue;
        const std::string shown = is_dir ? "[" + e.name + "]" : e.name;
        char tail[64];
        std::snprintf(tail, sizeof tail, " %8lu %02d-%02d-%02d %02d:%02d:%02d",
                      static_cast<unsigned long>(e.size), e.month, e.day, e.year - 1900, e.hour,
                      e.minute, e.second);
        std::string line = shown;
        if (line.size() < 14) line.resize(14, ' ');
        if (!add(line + tail)) return nullptr;
    }
    if (folders) {
        const char current = path_current_drive();
        for (char d = 'A'; d <= 'Z'; d++) {
            if (d == current || !os_drive_exists(d)) continue;
            const char drive[] = {'[', '\xFF', '-', d, '-', '\xFF', ']', 0};
            if (!add(drive)) return nullptr;
        }
    }
    return keep.get();
}

quax* arr_builtin_printers() {
    const std::string list = ini_printers && *ini_printers
                                 ? ini_printers
                                 : "Screen    SCREEN\nFile        FILE\nPrinter     LPT1\n";
    quax* h = arr_new();
    if (!h) return nullptr;
    int32_t n = 1;
    for (size_t from = 0; from < list.size();) {
        size_t end = list.find('\n', from);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(from, end - from);
        const size_t a = line.find_first_not_of(" \t\r");
        line = a == std::string::npos ? "" : line.substr(a, line.find_last_not_of(" \t\r") - a + 1);
        append_text(h, &n, line);
        from = end + 1;
    }
    return h;
}

// --- Built-ins -----------------------------------------------------------------------------------

quax* arr_builtin_ins(quax* array, quax* position, quax* count) {
    return arr_shift(val_get_int(position), array, val_get_int(count));
}

quax* arr_builtin_del(quax* array, quax* position, quax* count) {
    const int32_t n = val_get_int(count);
    // Nothing to remove is no insertion either.
    if (n <= 0) return array && q_is_record(array) ? array : nullptr;
    return arr_shift(val_get_int(position), array, -n);
}

quax* arr_builtin_len(quax* array) {
    return itoq(arr_length(array));
}

quax* arr_builtin_sort(quax* array, quax* command, quax* direction) {
    const std::string cmd = text_of(command), dir = text_of(direction);
    return arr_sort(array, cmd.c_str(), dir.c_str());
}

// Arr:Pick: the pick list over the array, in a box of its own (the window system's menus).
quax* arr_builtin_pick(quax* array, quax* show, quax* title, quax* row, quax* col, quax* rows,
                       quax* first) {
    const char* t = q_is_null(title) ? nullptr : qtos(title);
    const std::string heading = t ? t : "";
    return menu_pick_array(qtoi(row), qtoi(col), qtoi(rows), array, show, heading.c_str(),
                           qtoi(first));
}
