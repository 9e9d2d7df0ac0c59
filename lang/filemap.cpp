// Data files and file maps (see filemap.h).
#include "lang/filemap.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include "core/error.h"
#include "core/job.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/release.h"
#include "core/store.h"
#include "core/util.h"
#include "lang/dbase.h"
#include "lang/element.h"
#include "lang/frame.h"
#include "lang/parse.h"
#include "lang/source.h"
#include "lang/statement.h"
#include "lang/text.h"
#include "lang/wordclass.h"
#include "platform/os/path.h"

data_file_record* fmap_records = nullptr;

namespace {

// The types File:Map accepts: any piece of this text.
constexpr const char* MAP_TYPES = "dlm-sdf-fixed-dbase";
constexpr uint32_t LOAD_LINE_MAX = 511;  // characters of a line File:Load keeps
constexpr uint32_t COPY_BLOCK = 512;

std::string arg_text(quax* v) {
    quax* r = val_resolve(v);
    const char* t = r ? qtos(r) : nullptr;
    return t ? t : "";
}

bool same_text(const char* a, const char* b) { return util_compare_text_nocase(a, b) == 0; }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string_view strip(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The record a built-in works on; an unusable name is error 128 as a file that cannot be opened.
data_file_record* record_for(int32_t level, quax* file) {
    std::string name = arg_text(file);
    data_file_record* r = name.empty() ? nullptr : fmap_find_or_create(level, name.c_str());
    if (!r) err_raise(128, "Can't open file", name.c_str());
    return r;
}

void free_fields(data_file_record* r) {
    for (map_field* f = r->first_field; f;) {
        map_field* next = f->next;
        mem_far_free(f->member, "MAPF");
        mem_far_free(f, "QFFF");
        f = next;
    }
    r->first_field = nullptr;
    r->record_length = 0;
}

// A dBase III file read or written by record number needs its header length: it is read once
// from the file's header when the file has bytes (File:Create and File:Append set it too).
bool know_dbase_header(data_file_record* r) {
    if (!fmap_is_dbase(r) || r->header_length || !r->handle || r->handle->size == 0) return true;
    const int32_t at = fio_tell(r->handle);
    if (!dbase_read_header(false, r)) return false;
    return fio_seek(r->handle, 0, at);
}

// The record length that File:Read takes when none is given: the map's, for the formats of
// fixed-length records.
uint32_t map_record_length(const data_file_record* r) {
    if (!r->first_field) return 0;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(r->map_type[0])));
    return c == 'f' || c == 's' || c == '3' ? r->record_length : 0;
}

// The class name kept by a data-file record: a permanent value of its own, stored in the swap file
// when it is long. The interned word is not used: it is the string cache's entry, which method
// searches of the project's file rewrite in place, and a long one that the swap file holds too
// was then freed by a memory flush under the record cache.
quax* class_word(const std::string& name) {
    const auto n = static_cast<uint8_t>(std::min<size_t>(name.size() + 1, 255));
    if (n <= 8) return val_intern_word(name.c_str());
    quax* v = val_alloc(n, QK_TEXT | QK_SUB | QK_INDIRECT, "Map Class", name.substr(0, n - 1).c_str());
    if (!v) return nullptr;
    store_save_at_level(1, v);
    v->kind |= QK_PERMANENT;
    return v;
}

int32_t level_of(quax* level) { return val_get_int(val_resolve(level)); }

} // namespace

fmap_format fmap_format_of(const data_file_record* r) {
    switch (std::tolower(static_cast<unsigned char>(r->map_type[0]))) {
    case 'f':
    case 's': return FMAP_FIXED;
    case '3': return FMAP_DBASE;
    case 'd': return FMAP_DLM;
    default: return FMAP_NONE;
    }
}

// --- Records -------------------------------------------------------------------------------------

data_file_record* fmap_new_record(int32_t level, const char* normalised_name) {
    auto* r = static_cast<data_file_record*>(mem_far_alloc(sizeof(data_file_record), "QFile Alloc", nullptr));
    if (!r) return nullptr;
    std::snprintf(r->name, sizeof r->name, "%s", normalised_name);
    r->ok = 1;
    r->level = level;
    r->job = job_current;
    r->saved_position = -1;
    r->next = fmap_records;
    fmap_records = r;
    return r;
}

data_file_record* fmap_find_or_create(int32_t level, const char* name) {
    char full[FIO_NAME_SIZE];
    fio_name_from_text(full, name);
    if (!full[0]) return nullptr;
    for (data_file_record* r = fmap_records; r; r = r->next)
        if (same_text(r->name, full)) return r;
    return fmap_new_record(level, full);
}

bool fmap_open(const char* first, const char* second, data_file_record* r) {
    if (r->handle) {
        if (same_text(r->mode, first) || same_text(r->mode, second)) return true;
        fmap_close_keep_pos(r);
    }
    for (int attempt = 0; attempt < 2; attempt++) {
        const char* used = first;
        buffered_file* f = fio_open(first, r->name);
        if (!f) f = fio_open(used = second, r->name);
        if (f) {
            r->handle = f;
            std::snprintf(r->mode, sizeof r->mode, "%s", used);
            if (r->saved_position >= 0 && !std::strpbrk(used, "aAwW"))
                fio_seek(f, 0, std::min(r->saved_position, f->size));
            r->saved_position = -1;
            return true;
        }
        // Handles may have run out: give back those of the other data files and try again.
        if (attempt == 0) fmap_close_name(nullptr);
    }
    err_raise(128, "Can't open file", r->name);
    return false;
}

void fmap_close_keep_pos(data_file_record* r) {
    if (!r->handle) return;
    r->saved_position = fio_tell(r->handle);
    fio_close(r->handle);
    r->handle = nullptr;
    r->mode[0] = 0;
}

void fmap_close_name(data_file_record* r) {
    for (data_file_record* x = fmap_records; x; x = x->next)
        if (!r || same_text(x->name, r->name)) fmap_close_keep_pos(x);
}

bool fmap_close_file(const char* name) {
    char full[FIO_NAME_SIZE];
    fio_name_from_text(full, name);
    if (!full[0]) return true;
    for (data_file_record* x = fmap_records; x; x = x->next)
        if (same_text(x->name, full)) fmap_close_keep_pos(x);
    rec_close_by_name(full);
    return true;
}

void fmap_free_record(data_file_record* r) {
    data_file_record** link = &fmap_records;
    while (*link && *link != r) link = &(*link)->next;
    if (!*link) {
        err_raise(20127, "Can't free");
        return;
    }
    *link = r->next;
    fmap_close_keep_pos(r);
    free_fields(r);
    mem_far_free(r, "QFF");
}

void fmap_release_file(const char* name) {
    if (!name || !*name) return;
    // fio_delete hands the host path it is about to delete.
    char full[FIO_NAME_SIZE];
    if (name[0] == '/') {
        if (!path_from_host(name, full, sizeof full)) return;
    } else {
        fio_name_from_text(full, name);
    }
    for (data_file_record* x = fmap_records; x;) {
        data_file_record* next = x->next;
        if (same_text(x->name, full)) fmap_free_record(x);
        x = next;
    }
}

void fmap_close_level() {
    // Every record of the job is looked at: an older record keeps its own level, so the list is
    // not ordered by level and a walk that stopped early would leave files open.
    for (data_file_record* x = fmap_records; x;) {
        data_file_record* next = x->next;
        if (x->job == job_current && x->level >= run_depth) fmap_free_record(x);
        x = next;
    }
}

void fmap_free_all() {
    while (fmap_records) fmap_free_record(fmap_records);
}

// --- Reading and writing records ------------------------------------------------------------------

bool fmap_seek_record(uint32_t length, int32_t index, data_file_record* r) {
    buffered_file* f = r->handle;
    if (!f || index < 0) return false;
    const int32_t base = fmap_is_dbase(r) ? r->header_length : 0;
    if (index == 0) return fio_tell(f) >= base || fio_seek(f, 0, base);
    if (length == 0) return true;
    const int64_t at = base + static_cast<int64_t>(index - 1) * length;
    if (at > INT32_MAX) return false;
    return fio_seek(f, 0, static_cast<int32_t>(at));
}

bool fmap_read_record(uint32_t length, data_file_record* r, std::string* data) {
    data->clear();
    buffered_file* f = r->handle;
    if (!f) return false;
    if (length == 0) {
        const char* line = fio_read_line(f);
        if (line) data->assign(line);
        r->ok = line ? 1 : 0;
        return line != nullptr;
    }
    length = std::min(length, FMAP_RECORD_MAX);
    // A record longer than the file's buffer comes in pieces of it.
    while (data->size() < length) {
        const uint32_t want = std::min<uint32_t>(length - static_cast<uint32_t>(data->size()), FIO_BUFFER_SIZE);
        uint32_t got = 0;
        const uint8_t* b = fio_read_block(f, want, &got);
        if (!b || got == 0) break;
        data->append(reinterpret_cast<const char*>(b), got);
        if (got < want) break;
    }
    r->ok = data->empty() ? 0 : 1;
    return !data->empty();
}

bool fmap_write_record(uint32_t length, data_file_record* r, std::string_view data) {
    buffered_file* f = r->handle;
    if (!f) return false;
    if (length == 0) return fio_write_line(f, std::string(data).c_str());
    length = std::min(length, FMAP_RECORD_MAX);
    std::string block(data.substr(0, length));
    block.resize(length, ' ');
    for (size_t at = 0; at < block.size(); at += FIO_BUFFER_SIZE) {
        const size_t n = std::min<size_t>(block.size() - at, FIO_BUFFER_SIZE);
        if (!fio_write_block(f, static_cast<uint32_t>(n), block.data() + at)) return false;
    }
    return true;
}

std::vector<std::string> fmap_split_fields(std::string_view record, const data_file_record* r) {
    std::vector<std::string> out;
    const fmap_format format = fmap_format_of(r);
    if (format == FMAP_FIXED || format == FMAP_DBASE) {
        size_t pos = format == FMAP_DBASE ? 1 : 0; // past the deletion flag
        for (const map_field* f = r->first_field; f && pos < record.size(); f = f->next) {
            const size_t n = f->len > 0 ? static_cast<size_t>(f->len) : 0;
            out.emplace_back(strip(record.substr(pos, n)));
            pos += n;
        }
    } else if (format == FMAP_DLM) {
        size_t pos = 0;
        bool more = true;
        for (const map_field* f = r->first_field; f && more; f = f->next) {
            std::string_view v;
            if (pos < record.size() && record[pos] == '"') {
                const size_t end = record.find("\",", pos + 1);
                if (end == std::string_view::npos) {
                    // The last field: its closing quote is no part of the value.
                    v = record.substr(pos + 1);
                    if (!v.empty() && v.back() == '"') v.remove_suffix(1);
                    more = false;
                } else {
                    v = record.substr(pos + 1, end - pos - 1);
                    pos = end + 2;
                }
            } else {
                const size_t end = pos < record.size() ? record.find(',', pos) : std::string_view::npos;
                v = pos < record.size() ? record.substr(pos, end == std::string_view::npos ? end : end - pos) : "";
                if (end == std::string_view::npos) more = false;
                else pos = end + 1;
            }
            // A field without a length keeps its whole value.
            if (f->len > 0) v = v.substr(0, static_cast<size_t>(f->len));
            out.emplace_back(strip(v));
        }
    }
    return out;
}

std::string fmap_join_fields(const std::vector<std::string>& values, const data_file_record* r) {
    std::string out;
    const fmap_format format = fmap_format_of(r);
    size_t i = 0;
    if (format == FMAP_DBASE) out += ' '; // not deleted
    for (const map_field* f = r->first_field; f; f = f->next, i++) {
        const std::string empty;
        const std::string& v = i < values.size() ? values[i] : empty;
        if (format == FMAP_FIXED || format == FMAP_DBASE) {
            const size_t n = f->len > 0 ? static_cast<size_t>(f->len) : 0;
            std::string cell = v.substr(0, n);
            cell.resize(n, ' ');
            out += cell;
        } else if (format == FMAP_DLM) {
            if (i) out += ',';
            out += '"';
            out += v;
            out += '"';
        }
    }
    return out;
}

quax* fmap_parse_record(const std::string* data, data_file_record* r) {
    if (!r->first_field) return data ? stoq(data->c_str()) : nullptr;
    quax* object = new_structure(&r->class_name);
    if (!object || !data) return object;
    const std::vector<std::string> values = fmap_split_fields(*data, r);
    size_t i = 0;
    for (const map_field* f = r->first_field; f && i < values.size(); f = f->next, i++) {
        quax name{};
        quaxcpy(&name, stoq(f->member));
        element_put(object, &name, stoq(values[i].c_str()));
    }
    return object;
}

std::string fmap_format_record(quax* object, data_file_record* r) {
    quax* o = val_resolve(object);
    if (!r->first_field) {
        const char* t = o ? qtos(o) : nullptr;
        return t ? t : "";
    }
    std::vector<std::string> values;
    for (const map_field* f = r->first_field; f; f = f->next) {
        quax* v = o ? class_get_value(o, f->member) : nullptr;
        const char* t = v ? qtos(val_resolve(v)) : nullptr;
        values.emplace_back(t ? t : "");
    }
    return fmap_join_fields(values, r);
}

quax* fmap_copy_file(const char* source, const char* destination) {
    data_file_record* from = fmap_find_or_create(run_depth, source ? source : "");
    data_file_record* to = fmap_find_or_create(run_depth, destination ? destination : "");
    // Copying a file onto itself would cut it before it is read.
    if (!from || !to || from == to) return nullptr;
    if (!fmap_open("rb", "r+b", from) || !fio_seek(from->handle, 0, 0)) return nullptr;
    if (!fmap_open("wb", "w+b", to) || !fio_seek(to->handle, 0, 0)) return nullptr;
    uint32_t got = 0;
    bool ok = true;
    while (const uint8_t* b = fio_read_block(from->handle, COPY_BLOCK, &got))
        if (!(ok = fio_write_block(to->handle, got, b))) break;
    // Opening never cuts a file: what lay beyond the copy goes now.
    ok = ok && fio_resize(to->handle, fio_tell(to->handle));
    return ok ? val_true() : nullptr;
}

// --- Built-ins -----------------------------------------------------------------------------------

quax* file_builtin_map(quax* file, quax* level, quax* type, quax* class_name, quax* map) {
    const std::string t = arg_text(type);
    if (!util_find_text_nocase(MAP_TYPES, t.c_str())) {
        err_raise(10312, "Illegal file map type", t.c_str());
        return nullptr;
    }
    quax* line = val_resolve(map);
    if (!line || !q_is_record(line)) {
        err_raise(10312, "Missing file map for", arg_text(file).c_str());
        return nullptr;
    }
    data_file_record* r = record_for(level_of(level), file);
    if (!r) return nullptr;
    const std::string c = lower(arg_text(class_name));
    r->class_name = {};
    if (!c.empty()) quaxcpy(&r->class_name, class_word(c));
    std::snprintf(r->map_type, sizeof r->map_type, "%.5s", t.c_str());
    if (same_text(r->map_type, "dbase")) r->map_type[0] = '3';
    free_fields(r);
    r->header_length = 0;
    uint32_t length = fmap_is_dbase(r) ? 1 : 0; // a dBase III record's deletion flag
    map_field** tail = &r->first_field;
    const uint16_t indent = text_line_indent(0, line);
    for (quax* l = line; l; l = text_get_next(l)) {
        line_record* lr = line_get(l);
        const char* text = lr ? line_text(lr) : nullptr;
        const char* p = text ? text : "";
        while (*p == ' ') p++;
        if (!*p) continue;
        const uint16_t at = text_line_indent(0, l);
        if (at < indent) break;
        if (at > indent || *p == '|') continue;
        std::string member(p, std::strcspn(p, " "));
        // The line's words give the field's elements by name (dname:NAME len:20).
        word_parse_line(false, line_value(l));
        auto* f = static_cast<map_field*>(mem_far_alloc(sizeof(map_field), "Map Field", nullptr));
        if (!f) break;
        f->member = static_cast<char*>(mem_far_alloc(static_cast<uint32_t>(member.size() + 1), "MAPF", member.c_str()));
        const std::string dname = arg_text(class_get_value(l, "dname"));
        std::snprintf(f->dname, sizeof f->dname, "%.10s", dname.c_str());
        const std::string dtype = arg_text(class_get_value(l, "dtype"));
        f->dtype[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(dtype.empty() ? 0 : dtype[0])));
        f->len = static_cast<int16_t>(std::clamp(val_get_int(class_get_value(l, "len")), 0, 0x7FFF));
        f->dec = static_cast<int16_t>(std::clamp(val_get_int(class_get_value(l, "dec")), 0, 0x7FFF));
        *tail = f;
        tail = &f->next;
        length += static_cast<uint32_t>(f->len);
    }
    r->record_length = static_cast<uint16_t>(std::min<uint32_t>(length, 0xFFFF));
    return val_true();
}

quax* file_builtin_read(quax* file, quax* level, quax* length, quax* number) {
    data_file_record* r = record_for(level_of(level), file);
    if (!r) return nullptr;
    uint32_t len = static_cast<uint32_t>(std::max(0, val_get_int(val_resolve(length))));
    if (!fmap_open(len ? "r+b" : "rt", len ? "w+b" : "r+t", r)) return nullptr;
    if (!know_dbase_header(r)) return nullptr;
    if (len == 0) len = map_record_length(r);
    std::string data;
    const bool have = fmap_seek_record(len, val_get_int(val_resolve(number)), r) && fmap_read_record(len, r, &data);
    if (!have) r->ok = 0;
    return fmap_parse_record(have ? &data : nullptr, r);
}

quax* file_builtin_write(quax* file, quax* level, quax* object, quax* length, quax* number) {
    data_file_record* r = record_for(level_of(level), file);
    if (!r) return val_true();
    uint32_t len = static_cast<uint32_t>(std::max(0, val_get_int(val_resolve(length))));
    // A line with CR LF in a dBase III file would break every record after it.
    if (len == 0 && fmap_is_dbase(r)) len = r->record_length;
    if (!fmap_open(len ? "r+b" : "at", len ? "w+b" : "a+t", r)) return val_true();
    if (!know_dbase_header(r)) return val_true();
    if (len ? !fmap_seek_record(len, val_get_int(val_resolve(number)), r) : !fio_seek(r->handle, 2, 0))
        return val_true();
    fmap_write_record(len, r, fmap_format_record(object, r));
    return val_true();
}

quax* file_builtin_ok(quax* file) {
    data_file_record* r = record_for(run_depth, file);
    return r && r->ok ? val_true() : nullptr;
}

quax* file_builtin_moveto(quax* file, quax* level, quax* where) {
    data_file_record* r = record_for(level_of(level), file);
    if (!r || !fmap_open("r+b", "w+b", r)) return nullptr;
    const std::string w = arg_text(where);
    const bool begin = !w.empty() && (w[0] == 'b' || w[0] == 'B');
    fio_seek(r->handle, begin ? 0 : 2, 0);
    return val_true();
}

quax* file_builtin_append(quax* file) {
    data_file_record* r = record_for(run_depth, file);
    if (!r || !fmap_open("r+b", "w+b", r)) return nullptr;
    const bool dbase = fmap_is_dbase(r);
    if (dbase && !dbase_read_header(false, r)) return nullptr;
    const uint32_t len = r->record_length;
    if (len == 0) return nullptr; // no record length: nothing to count, nothing appended
    buffered_file* f = r->handle;
    if (!fio_seek(f, 2, 0)) return nullptr;
    const int32_t end = fio_tell(f);
    const int32_t n = end > r->header_length ? (end - r->header_length) / static_cast<int32_t>(len) : 0;
    // A dBase III file may end in an end-of-file byte: the new record goes over it.
    const int32_t at = r->header_length + n * static_cast<int32_t>(len);
    if (dbase && at != end && !fio_seek(f, 0, at)) return nullptr;
    if (!fmap_write_record(len, r, fmap_format_record(nullptr, r))) return nullptr;
    // The header counts the record only once it is there.
    if (dbase && !dbase_read_header(true, r)) return nullptr;
    return itoq(n);
}

quax* file_builtin_create(quax* file) {
    data_file_record* r = record_for(run_depth, file);
    if (!r) return nullptr;
    fmap_close_name(r);
    for (data_file_record* x = fmap_records; x; x = x->next)
        if (same_text(x->name, r->name)) x->saved_position = -1;
    // Cut in place rather than deleted: the record and its map stay, and a file that cannot be
    // emptied is a failure, not an old file with a new header written over its start.
    if (!fmap_open("r+b", "w+b", r) || !fio_resize(r->handle, 0) || !fio_seek(r->handle, 0, 0)) return nullptr;
    r->header_length = 0;
    if (fmap_is_dbase(r)) {
        if (!dbase_write_header(r)) return nullptr;
        r->header_length = static_cast<uint16_t>(fio_tell(r->handle));
    }
    return val_true();
}

quax* file_builtin_load(quax* file) {
    data_file_record* r = record_for(run_depth, file);
    if (!r || !fmap_open("rt", "r+t", r) || !fio_seek(r->handle, 0, 0)) return nullptr;
    auto* buffer = static_cast<uint8_t*>(mem_far_alloc(CLASS_BUFFER_SIZE, "File Load", nullptr));
    if (!buffer) return nullptr;
    // The lines go into pages of the swap file as the source reader stores a method: each page
    // the record head, the lines with CR LF and a NUL; page 0's head counts the lines - 1.
    quax text{};
    uint16_t page = 0;
    int32_t lines = 0, in_pages = 0;
    uint32_t length = CLASS_PAGE_HEAD;
    bool ok = true;
    auto flush = [&] {
        if (!ok || length <= CLASS_PAGE_HEAD) return;
        buffer[length] = 0;
        if (page == 0) {
            q_set_addr(&text, record_address{0, 0, 1});
            text.size = QS_RECORD;
            text.kind = QK_RECORD;
            ok = class_write_page(0, static_cast<uint16_t>(length), 0, lines - 1, buffer, &text);
        } else {
            record_address first = q_addr(&text);
            first.line = 0;
            ok = class_write_page(page, static_cast<uint16_t>(length), 0, lines - 1, buffer, &text);
            if (ok) store_update_page_header(0, lines - in_pages, &first, first.block);
        }
        in_pages = lines;
        qfarheapcheck(0);
    };
    while (char* line = fio_read_line(r->handle)) {
        const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(std::strlen(line)), LOAD_LINE_MAX);
        if (n + length >= CLASS_PAGE_LIMIT) {
            flush();
            length = CLASS_PAGE_HEAD;
            record_address a = q_addr(&text);
            a.line = static_cast<uint16_t>(lines);
            q_set_addr(&text, a);
            page++;
        }
        std::memcpy(buffer + length, line, n);
        length += n;
        buffer[length++] = '\r';
        buffer[length++] = '\n';
        lines++;
    }
    flush();
    mem_far_free(buffer, "FLB");
    fmap_close_keep_pos(r);
    if (!ok || lines == 0) return nullptr;
    record_address a = q_addr(&text);
    a.line = 0;
    q_set_addr(&text, a);
    return qmemptr(&text);
}

quax* file_builtin_save(quax* file, quax* text) {
    if (q_is_null(val_resolve(file))) return nullptr;
    quax* top = text_get_top(val_resolve(text));
    if (!top) return nullptr;
    data_file_record* r = record_for(run_depth, file);
    if (!r || !fmap_open("wt", "w+t", r) || !fio_seek(r->handle, 0, 0)) return nullptr;
    bool ok = true;
    if (q_is_record(top)) {
        // Stored (in the swap file when it is held in memory) and read back page by page, with a
        // memory check after each: a long text never has to fit in the record cache line by line.
        if (line_in_memory(top)) store_save_at_level(1, top);
        else store_save_value(top);
    }
    if (!q_is_record(top)) {
        ok = fio_write_line(r->handle, qtos(top));
    } else if (line_in_memory(top)) { // no swap file to store it in: the lines as they are
        for (quax* l = top; l && ok; l = text_get_next(l)) {
            line_record* lr = line_get(l);
            const char* s = lr ? line_text(lr) : nullptr;
            ok = fio_write_line(r->handle, s ? s : "");
        }
    } else {
        quax counter = *top;
        record_address a = q_addr(&counter);
        a.line = 0;
        q_set_addr(&counter, a);
        while (ok) {
            store_read_next_page(&counter, rec_record_buffer);
            if (counter.kind == 0) break;
            std::string page = reinterpret_cast<char*>(rec_record_buffer) + CLASS_PAGE_HEAD;
            if (page.size() >= 2 && page.compare(page.size() - 2, 2, "\r\n") == 0) page.resize(page.size() - 2);
            ok = fio_write_line(r->handle, page.c_str());
            qfarheapcheck(0);
        }
    }
    // Opening never cuts a file: a longer old content would stay behind the new lines.
    ok = ok && fio_flush(r->handle) && fio_resize(r->handle, fio_tell(r->handle));
    fmap_close_keep_pos(r);
    return ok ? val_true() : nullptr;
}
