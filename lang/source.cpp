// Source files: reading, storing and writing methods; the loaded-file list; the method built-ins;
// the project's file and its run (see source.h).
#include "lang/source.h"
#include <cstdio>
#include <cstring>
#include "core/cache.h"
#include "core/error.h"
#include "core/fileio.h"
#include "core/index.h"
#include "core/job.h"
#include "core/line.h"
#include "core/load.h"
#include "core/memory.h"
#include "core/release.h"
#include "core/runstate.h"
#include "core/store.h"
#include "core/util.h"
#include "lang/builtin.h"
#include "lang/cinterface.h"
#include "lang/class.h"
#include "lang/cmdline.h"
#include "lang/element.h"
#include "lang/filecmd.h"
#include "lang/filemap.h"
#include "lang/source_seams.h"
#include "lang/text.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "window/window.h"

// Moves method texts between source files and the method index of a data file. Reading cuts a file
// into one text per method, stores its pages and enters it under class and method name; writing
// walks the index and rebuilds the file. The list headed here ties the two together: an entry
// holds a source path, the data file its methods went to and whether it must be written back. The
// index calls work on the job's current data file, so code that visits several files switches the
// job file, selects it, and restores the old one afterwards.
loaded_file_entry* class_loaded_files = nullptr;

// Names are lowered A-Z only, the way class and method names are.
static std::string lower_az(std::string s) {
    // Bytes outside A-Z stay as they are, so accented letters in a name are compared in the form
    // they were typed.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// --- The loaded-file list ------------------------------------------------------------------------

loaded_file_entry* class_add_loaded_file(const char* path) {
    auto* e = static_cast<loaded_file_entry*>(mem_near_alloc(sizeof(loaded_file_entry), "Class Dir", nullptr));
    if (!e) return nullptr;
    std::memset(e, 0, sizeof *e);
    util_copy_text_max(e->path, path, sizeof e->path);
    util_copy_text_max(e->base, class_base_name(path).c_str(), sizeof e->base);
    // The data file current at this moment becomes the owner of the source: class_write_files
    // switches to this number before it collects the methods. The data file must therefore be
    // opened before its source is listed.
    e->file_number = rec_job_file();
    // The project's own source (file 2) is written back at the end, so a missing one is created.
    e->changed = e->file_number == 2;
    // New entries go to the front, so the last entry of the list is the source loaded first;
    // class_mark_class_changed relies on that order.
    e->next = class_loaded_files;
    class_loaded_files = e;
    return e;
}

// The head is moved on before an entry is freed, so the list stays whole at each step and ends as
// null. Change marks not yet written are lost with the entries.
void class_free_file_list() {
    while (loaded_file_entry* e = class_loaded_files) {
        class_loaded_files = e->next;
        mem_near_free(e, "CD");
    }
}

// The record files call this when every file is closed.
void rec_free_loaded_sources() { class_free_file_list(); }

// Looks for the source whose base name equals the class name, ignoring case. An empty or unmatched
// name falls to the last entry: with "a" loaded before "b", a change to class "x" marks "a", so
// the method is still written somewhere. With an empty list nothing is marked.
void class_mark_class_changed(std::string_view class_name) {
    loaded_file_entry* last = nullptr;
    for (loaded_file_entry* e = class_loaded_files; e; e = e->next) {
        last = e;
        std::string base = e->base;
        if (!class_name.empty() && base.size() == class_name.size() &&
            util_compare_text_nocase(base.c_str(), std::string(class_name).c_str()) == 0) {
            e->changed = 1;
            return;
        }
    }
    if (last) last->changed = 1;
}

// The class name stands in the header, and the header is the top line, so a change in a line
// further down is first followed up to its top. A record with no top above it is taken as the top
// itself; records that are not text lines are ignored.
void class_mark_file_changed(quax* record) {
    line_record* r = line_get(record);
    if (!r || !(r->flags & LR_TEXT_LINE)) return;
    quax* top = line_top(r);
    line_record* t = top ? line_of(top) : r;
    const char* text = line_text(t);
    std::string cls, method;
    class_parse_header(text ? text : "", &cls, &method);
    class_mark_class_changed(cls);
}

// --- Headers -------------------------------------------------------------------------------------

size_t class_skip_token(std::string_view text, size_t pos) {
    // A quoted part counts as one step, so spaces, colons and brackets inside it cannot end or
    // split a name. A quote that is not closed counts as a single ordinary character.
    if (pos < text.size() && text[pos] == '"') {
        size_t close = text.find('"', pos + 1);
        if (close != std::string_view::npos) return close + 1;
    }
    return pos + 1;
}

// Gives the form in which names are used as index keys: quotes removed, cut to 79 characters, A-Z
// lowered. With an unclosed quote the rest of the token is the name.
std::string class_token_word(std::string_view token) {
    if (!token.empty() && token[0] == '"') {
        token.remove_prefix(1);
        size_t close = token.find('"');
        if (close != std::string_view::npos) token = token.substr(0, close);
    }
    return lower_az(std::string(token.substr(0, 79)));
}

// Splits the first word of a header at its first colon outside quotes. For "a b":run(x), quotes
// included, the colon is found at 5 and the word ends at 9, giving class a b, method run and
// word_end 9. Without a colon the class is empty and the whole word is the method. The result is
// false when no method name is left, as in foo: with nothing after it; the out strings are set
// even then.
bool class_parse_header(std::string_view header, std::string* class_name, std::string* method,
                        size_t* word_end) {
    size_t i = 0;
    while (i < header.size() && header[i] == ' ') i = class_skip_token(header, i);
    size_t start = i, colon = std::string_view::npos;
    while (i < header.size() && header[i] != ' ' && header[i] != '(' && header[i] != '\r') {
        if (header[i] == ':' && colon == std::string_view::npos) colon = i;
        i = class_skip_token(header, i);
    }
    i = std::min(i, header.size());
    if (word_end) *word_end = i;
    if (colon != std::string_view::npos) {
        *class_name = class_token_word(header.substr(start, colon - start));
        *method = class_token_word(header.substr(colon + 1, i - colon - 1));
    } else {
        class_name->clear();
        *method = class_token_word(header.substr(start, i - start));
    }
    return !method->empty();
}

// --- The method index ----------------------------------------------------------------------------

quax class_inline_name(std::string_view s) {
    quax q{};
    // At most seven bytes fit, and the size counts the closing NUL that the zeroed value already
    // supplies: "start" gives size 6, "startup1" is cut to "startup" with size 8. Names sharing
    // seven letters get the same value, so a full name has to be compared as well.
    size_t n = std::min<size_t>(s.size(), 7);
    std::memcpy(q.data, s.data(), n);
    q.size = static_cast<uint8_t>(n + 1);
    q.kind = QK_TEXT;
    return q;
}

// A method without a class is filed under the word std_quax, so an empty name turns into that
// word. The value may be freed by a memory flush; make it again after a call that can cause one.
static quax* name_word(const std::string& name) {
    if (name.empty()) return val_word(std_quax);
    return val_from_text(name.c_str());
}

// Copies the characters out, so the result stays usable when the value is later freed. A value
// without text gives an empty string.
static std::string value_text(quax* v) {
    quax* r = val_resolve(v);
    const char* t = r ? val_get_text(r) : nullptr;
    return t ? t : "";
}

static bool same_name(quax* v, const std::string& name) {
    std::string t = value_text(v);
    return t.size() == name.size() && util_compare_text_nocase(t.c_str(), name.c_str()) == 0;
}

// Looks up one method by three key parts: class, shortened name, full name. The shortened name
// alone would confuse long names with a common beginning. On success the entry is left in e, where
// callers read its ptr and can pass it on to entry_delete.
static quax* method_search(index_entry* e, quax* cls, quax* method) {
    quax att = class_inline_name(value_text(method));
    idx_clear_entry(e);
    return idx_search(IDX_METHOD, CLASS_INDEX_PRIORITY, e, cls, &att, nullptr, method, nullptr, IDX_EXACT, 3);
}

// The key parts must be built exactly as in method_search, or the entry could not be found again.
static bool method_insert(quax* cls, quax* method, quax* ptr) {
    index_entry e;
    idx_clear_entry(&e);
    quax att = class_inline_name(value_text(method));
    return idx_insert(IDX_METHOD, CLASS_INDEX_PRIORITY, &e, cls, &att, nullptr, method, ptr) != nullptr;
}

// Deletes the entry a search found, by its whole key.
static bool entry_delete(index_entry* found) {
    // The delete gets a working copy as its entry, because the key parts it is given point into
    // the found one.
    index_entry e = *found;
    return idx_delete(IDX_METHOD, CLASS_INDEX_PRIORITY, &e, &found->obj, &found->att, nullptr, &found->val,
                      &found->ptr) != nullptr;
}

// A marker is an entry whose ptr is the word std_quax instead of a text: it records that a name
// exists. An entry already under the name is kept, so a marker cannot displace a real method or
// class text.
static void class_add_marker(quax* obj, quax* att_word, quax* val) {
    index_entry e;
    if (method_search(&e, obj, att_word)) return;
    method_insert(obj, val, val_word(std_quax));
}

static void class_remove_marker(quax* obj, quax* att_word, quax* val) {
    (void)val;
    index_entry e;
    // The test of ptr protects real texts: an entry under the same name that refers to a record is
    // left in place.
    if (method_search(&e, obj, att_word) && val_equal(&e.ptr, val_word(std_quax))) entry_delete(&e);
}

// The result may point to a static value that the next call overwrites, so copy it if it must
// last. A null class means the methods without a class; a marker counts as not found.
quax* class_find_in_index(quax* class_value, quax* method_value) {
    static quax found;
    if (q_is_null(method_value)) return nullptr;
    index_entry e;
    if (!method_search(&e, class_value ? class_value : val_word(std_quax), method_value)) return nullptr;
    if (!(e.ptr.kind & QK_RECORD)) return nullptr; // a marker
    found = e.ptr;
    // The loaded text when it can be had (owned by the record cache), else the reference.
    quax* loaded = val_resolve(&found);
    return loaded ? loaded : &found;
}

// The header of a method text held in a record: the characters of its top line.
static const char* record_header(quax* text) {
    line_record* r = line_get(text);
    if (!r) return nullptr;
    if (quax* top = line_top(r)) r = line_of(top);
    return line_text(r);
}

// The page writer works on a resident value: a heap copy of the text's reference stands in for
// the call, and the reference takes the address it was given. False when nothing was written.
bool class_write_page(uint16_t page, uint16_t length, uint16_t flags, int32_t lines, uint8_t* buffer,
                       quax* text) {
    quax* t = val_alloc(QS_RECORD, QK_RECORD, "Class Text", nullptr);
    if (!t) return false;
    std::memset(q_payload(t), 0, QS_RECORD);
    std::memcpy(t->data, text->data, sizeof t->data);
    store_write_text_page(page, length, flags, lines, buffer, t);
    // Success is judged by the address: the copy must still hold it inline and its block must not
    // be 0. Otherwise the caller's reference is left untouched.
    const bool written = !(t->kind & QK_INDIRECT) && q_addr(t).block != 0;
    if (written) std::memcpy(text->data, t->data, sizeof t->data);
    val_free_heap(t);
    return written;
}

// Drops empty lines from the end but keeps the last line end. Lines end in CR LF, so two CRs two
// bytes apart at the end mean an empty last line. Seven bytes of text, "a" and three line ends,
// shrink to five and then three, where the length test stops the loop; lines falls by 2.
void class_trim_page(const uint8_t* buffer, uint16_t* length, int32_t* lines) {
    while (*length >= CLASS_PAGE_HEAD + 4 && buffer[*length - 4] == '\r' && buffer[*length - 2] == '\r') {
        *length = static_cast<uint16_t>(*length - 2);
        *lines -= 1;
    }
}

// Works in two ways. With a buffer, a page just read is written to the store first, and a first
// page then gives the header to index. Without one, the text is already stored, and page, length
// and lines are not used. Both then share the index step, which enters or deletes the method and
// keeps the markers in line. In buffer mode lines is the number of the last line, counted from 0
// over the whole text, and buffer needs a spare byte at length for the NUL.
void class_store_method(uint16_t page, uint16_t length, int32_t lines, quax* text, uint8_t* buffer,
                        bool show, bool del) {
    std::string header;
    if (buffer) {
        // A page with nothing after its head is ignored; this is how the first flush of
        // class_read_blocks, made before any line was collected, has no effect.
        if (length <= CLASS_PAGE_HEAD) return;
        class_trim_page(buffer, &length, &lines);
        buffer[length] = 0;
        record_address a = q_addr(text);
        if (!q_is_null(text) && a.line != 0) {
            // A further page of a method: the first page's header counts its lines too.
            if (!class_write_page(page, length, 0, lines, buffer, text)) return;
            record_address first = a;
            first.line = 0;
            // The line word holds the lines that came before this page, so the difference is what
            // this page adds. With 300 lines before it and 120 in it, lines is 419 and 419 + 1 -
            // 300 gives 120. The return skips the index, where the method was entered with its
            // first page.
            store_update_page_header(0, lines + 1 - a.line, &first, first.block);
            return;
        }
        if (q_is_null(text)) {
            *text = quax{};
            q_set_addr(text, record_address{0, 0, rec_job_file()});
            text->size = QS_RECORD;
            text->kind = QK_RECORD;
        }
        if (!class_write_page(0, length, LR_PAGE_COPY, lines, buffer, text)) {
            *text = quax{};
            return;
        }
        buffer[length] = 0;
        header = reinterpret_cast<char*>(buffer) + CLASS_PAGE_HEAD;
    } else {
        if (!text || !(text->kind & QK_RECORD)) return;
        class_mark_file_changed(text);
        const char* h = record_header(text);
        header = h ? h : "";
    }
    header = header.substr(0, header.find_first_of("\r\n"));
    std::string cls_name, method_name;
    size_t word_end = 0;
    bool named = class_parse_header(header, &cls_name, &method_name, &word_end);
    if (show) win_write_line(header.substr(0, word_end).c_str());
    // Without a method name there is no key, so the text gets no index entry.
    if (!named) return;
    quax* cls = name_word(cls_name);
    quax* method = name_word(method_name);
    // A text under class "class" is itself the entry that a marker would stand for, so markers are
    // made and removed for other classes alone.
    const bool is_class = cls_name == "class";
    index_entry e;
    if (del) {
        if (!method_search(&e, cls, method) || !entry_delete(&e))
            err_raise(101, "Could not delete method", header.c_str());
        if (!is_class) {
            class_remove_marker(val_word(std_quax), method, method);
            class_remove_marker(val_word(std_class), cls, cls);
        }
    } else {
        if (method_search(&e, cls, method)) {
            // The old reference is kept aside because the entry in e is deleted below, while the
            // old text is still needed after that.
            quax old = e.ptr;
            if (val_equal(&old, text)) {
                // Already this text.
            } else if ((old.kind & QK_RECORD) && !buffer) {
                // The index entry is not rewritten here: it goes on holding the old reference, and
                // the text is moved there.
                store_move_text(text, &old);
            } else {
                // A text read from a file was written at an address of its own, so the entry is
                // replaced. The old text is deleted last, when the index no longer refers to it.
                if (!entry_delete(&e)) err_raise(101, "Could not delete method", header.c_str());
                method_insert(cls, method, text);
                if ((old.kind & QK_RECORD) && !(old.kind & (QK_INDIRECT | QK_STORED))) store_delete_text(&old);
            }
        } else {
            method_insert(cls, method, text);
        }
        // Moving the text runs the memory check, and a flush frees the words: they are made again.
        cls = name_word(cls_name);
        method = name_word(method_name);
        if (!is_class) {
            // One marker lists the method name under std_quax, the other the class name under
            // std_class. The second lets method_builtin_arr list a class that has methods but no
            // declaration text.
            class_add_marker(val_word(std_quax), method, method);
            class_add_marker(val_word(std_class), cls, cls);
        }
    }
    // What was remembered of the method index is out of date now.
    method_forget_cached();
}

// --- Reading -------------------------------------------------------------------------------------

void class_read_blocks(buffered_file* f, uint8_t* buffer, class_page_store store, void* context) {
    quax text{};
    uint16_t page = 0;
    int32_t lines = 0;
    uint32_t length = CLASS_PAGE_HEAD;
    buffer[length] = 0;
    auto flush = [&] {
        store(context, page, static_cast<uint16_t>(length), lines - 1, &text, buffer);
    };
    while (char* line = fio_read_line(f)) {
        // Lines starting with a bar are dropped here and do not reach the store, so writing the
        // file back leaves them out.
        if (line[0] == '|') continue;
        size_t n = std::strlen(line);
        // Longer lines are cut, and the rest is lost.
        if (n > CLASS_LINE_MAX) n = CLASS_LINE_MAX;
        if (n > 0 && line[0] != ' ') {
            flush();
            text = quax{};
            page = 0;
            lines = 0;
            length = CLASS_PAGE_HEAD;
            buffer[length] = 0;
            qfarheapcheck(0);
        }
        // The test leaves out the line end: a line may finish at CLASS_PAGE_LIMIT - 1 and still
        // gets CR, LF and a NUL, so the buffer must be at least two bytes larger than the limit.
        if (n + length >= CLASS_PAGE_LIMIT) {
            flush();
            length = CLASS_PAGE_HEAD;
            // A text whose first page is stored: its line word counts the lines stored so far.
            record_address a = q_addr(&text);
            a.line = static_cast<uint16_t>(lines);
            q_set_addr(&text, a);
            page++;
            qfarheapcheck(0);
        }
        std::memcpy(buffer + length, line, n);
        length += static_cast<uint32_t>(n);
        buffer[length++] = '\r';
        buffer[length++] = '\n';
        buffer[length] = 0;
        lines++;
    }
    // The last method has no following header to push it out, so it is flushed here.
    flush();
}

static void store_page(void*, uint16_t page, uint16_t length, int32_t lines, quax* text, uint8_t* buffer) {
    class_store_method(page, length, lines, text, buffer, true, false);
}

// The full upper-case path of a name, with the default extension ".q".
static std::string source_path(const char* name) {
    char full[FIO_NAME_SIZE];
    util_file_path(full, name, ".q");
    return full;
}

bool class_read_file(const char* name) {
    std::string lowered = lower_az(name ? name : "");
    std::string path = source_path(lowered.c_str());
    // Listed before the file is opened, so the entry remains even when reading fails and a
    // project's missing source can still be created by a later write.
    class_add_loaded_file(path.c_str());
    buffered_file* f = path.empty() ? nullptr : fio_open("r", path.c_str());
    if (!f) {
        err_raise(106, "Can't read", path.empty() ? lowered.c_str() : path.c_str());
        return false;
    }
    win_open_message(("Reading \"" + path + "\"").c_str());
    auto* buffer = static_cast<uint8_t*>(mem_far_alloc(CLASS_BUFFER_SIZE, "CFL", nullptr));
    if (!buffer) {
        fio_close(f);
        win_close_message();
        return false;
    }
    class_read_blocks(f, buffer, store_page, nullptr);
    fio_close(f);
    mem_far_free(buffer, "FLB");
    mem_flush('r');
    win_close_message();
    return true;
}

// --- Writing -------------------------------------------------------------------------------------

// Writes one stored method text and the empty line after it; false when the file refused a line.
static bool class_write_method(buffered_file* f, quax* text) {
    if (!text || !(text->kind & QK_RECORD)) return true;
    store_save_value(text);
    // Reading moves the reference from page to page, so a copy is advanced and the caller's stays
    // put. Its line word is set to 0 to begin at the first page; kind 0 in the copy signals the
    // end.
    quax counter = *text;
    record_address a = q_addr(&counter);
    a.line = 0;
    q_set_addr(&counter, a);
    uint8_t* buffer = rec_record_buffer;
    bool ok = true, first = true;
    for (;;) {
        store_read_next_page(&counter, buffer);
        if (counter.kind == 0 || !buffer) break;
        // The page is copied out of the shared record buffer before other calls are made.
        std::string page = reinterpret_cast<char*>(buffer) + CLASS_PAGE_HEAD;
        if (first) {
            std::string cls, method;
            size_t end = 0;
            class_parse_header(page.substr(0, page.find_first_of("\r\n")), &cls, &method, &end);
            win_write_line(page.substr(0, end).c_str());
            first = false;
        }
        // fio_write_line adds a line end itself; keeping the page's own would put an empty line
        // between two pages.
        if (page.size() >= 2 && page.compare(page.size() - 2, 2, "\r\n") == 0) page.resize(page.size() - 2);
        // The write stands before ok in the condition, so later pages are still written after a
        // failure and the failure is remembered.
        ok = fio_write_line(f, page.c_str()) && ok;
        qfarheapcheck(0);
    }
    return fio_write_line(f, "") && ok;
}

// Walks the method entries that match obj (and att, val) over the match length, in index order.
template <typename F> static void walk_index(quax* obj, quax* att, quax* val, int16_t match, F each) {
    // This entry is both the match given to the callback and the position from which IDX_NEXT goes
    // on, so a callback must not change its keys. Returning false ends the walk.
    index_entry e;
    idx_clear_entry(&e);
    for (quax* p = idx_search(IDX_METHOD, CLASS_INDEX_PRIORITY, &e, obj, att, nullptr, val, nullptr, IDX_EXACT, match);
         p; p = idx_search(IDX_METHOD, CLASS_INDEX_PRIORITY, &e, obj, att, nullptr, val, nullptr, IDX_NEXT, match))
        if (!each(e)) return;
}

// Writes the methods of the data file in the order of a source file: the file's own class
// declaration, its class's method "start", then every other method.
static bool write_methods(buffered_file* f, const std::string& base) {
    bool ok = true;
    quax att = class_inline_name(base);
    walk_index(val_word(std_class), &att, nullptr, 2, [&](index_entry& e) {
        ok = class_write_method(f, &e.ptr) && ok;
        return true;
    });
    index_entry s;
    quax* cls = name_word(base);
    quax* start = val_from_text("start");
    if (method_search(&s, cls, start)) ok = class_write_method(f, &s.ptr) && ok;
    // A match length of 0 visits all entries of the data file. The two written above are left out,
    // and markers add nothing, since class_write_method writes records alone.
    walk_index(nullptr, nullptr, nullptr, 0, [&](index_entry& e) {
        bool own_start = same_name(&e.obj, base) && same_name(&e.val, "start");
        bool own_class = same_name(&e.obj, "class") && same_name(&e.val, base);
        if (!own_start && !own_class) ok = class_write_method(f, &e.ptr) && ok;
        return true;
    });
    return ok;
}

static bool host_of(const std::string& dos, std::string* host) {
    char h[4096];
    if (!fio_host_name(dos.c_str(), h, sizeof h)) return false;
    *host = h;
    return true;
}

// A name beside the file that no file has yet: "PROJ.Q~", "PROJ.Q~1", ...
static std::string fresh_name(const std::string& path) {
    // Tries the plain "~" and then 1 to 99. If all are taken the result is empty, which
    // write_source_file reports as a file it can't write.
    for (int n = 0; n < 100; n++) {
        std::string name = path + "~" + (n ? std::to_string(n) : "");
        if (!class_file_exists(name.c_str())) return name;
    }
    return {};
}

// The file is written whole under a new name, the old one becomes its ".bak" and the new one takes
// its place. Every failure leaves the old file where it was.
static bool write_source_file(loaded_file_entry* entry) {
    std::string path = entry->path, temp = fresh_name(path);
    std::string host, temp_host;
    buffered_file* f = temp.empty() ? nullptr : fio_open("w", temp.c_str());
    if (!f || !host_of(path, &host) || !host_of(temp, &temp_host)) {
        if (f) fio_close(f);
        err_raise(108, "Can't write to", path.c_str());
        return false;
    }
    bool ok = write_methods(f, entry->base);
    // The file is closed even after a failed write, and a failing close counts as a failed write,
    // so an incomplete file does not replace the old one.
    ok = fio_close(f) && ok;
    if (!ok) {
        std::remove(temp_host.c_str());
        err_raise(108, "Can't write to", path.c_str());
        return false;
    }
    // The old file becomes the backup; when that fails (error 130) the new one replaces it all
    // the same, as it is whole.
    std::string bak;
    // bak is filled in only when the backup was made. If it stays empty, the old file is still
    // under its own name and there is nothing to put back should the rename fail.
    if (os_file_exists(host.c_str()) && util_backup_file(path.c_str())) {
        char b[FIO_NAME_SIZE];
        util_build_path(path.c_str(), nullptr, b, ".bak", nullptr);
        host_of(b, &bak);
    }
    if (!os_file_rename(temp_host.c_str(), host.c_str())) {
        // The source goes back to its own name: it is never left only as its backup.
        if (!bak.empty()) os_file_rename(bak.c_str(), host.c_str());
        std::remove(temp_host.c_str());
        err_raise(108, "Can't write to", path.c_str());
        return false;
    }
    return true;
}

// False also means that nothing was marked as changed. The first failure ends the loop; that file
// and those after it keep their marks, so a later call tries them again.
bool class_write_files() {
    bool any = false;
    for (loaded_file_entry* e = class_loaded_files; e; e = e->next) any = any || e->changed;
    if (!any) return false;
    win_open_message("WRITE CLASS");
    int16_t file = rec_job_file();
    bool ok = true;
    for (loaded_file_entry* e = class_loaded_files; e && ok; e = e->next) {
        if (!e->changed) continue;
        // write_methods reads the index of the current data file, so the owner of this source has
        // to be selected first.
        rec_set_job_file(e->file_number);
        rec_select_current();
        ok = write_source_file(e);
        if (ok) e->changed = 0;
    }
    rec_set_job_file(file);
    rec_select_current();
    win_close_message();
    return ok;
}

// --- The project's file --------------------------------------------------------------------------

static quax* current_file_name() {
    // File numbers below 2 are not project files and give null.
    extent* e = rec_get_current_file();
    if (!e || e->number < 2) return nullptr;
    return val_from_text(e->name);
}

quax* class_open_project(const char* name, int32_t level) {
    if (!name || !name[0]) return current_file_name();
    std::string given = name;
    // The directory of the name becomes the current one; the name is then taken in it.
    size_t cut = given.find_last_of("\\/:");
    if (cut != std::string::npos) {
        // The separator is left off unless it carries meaning: "c:\work\proj.q" gives "c:\work",
        // while "c:proj" gives "c:" and "\proj" gives "\".
        std::string dir = given.substr(0, cut + (given[cut] == ':' || cut == 0 ? 1 : 0));
        char full[FIO_NAME_SIZE];
        fio_name_from_text(full, dir.c_str());
        if (full[0]) path_chdir(full);
        given = given.substr(cut + 1);
    }
    given = lower_az(given);
    bool has_dot = class_extension_at(given) != std::string::npos;
    char data[FIO_NAME_SIZE], source[FIO_NAME_SIZE];
    fio_name_from_text(data, class_data_name(given).c_str());
    util_file_path(source, given.c_str(), ".q");
    if (!data[0] || !source[0]) {
        err_raise(105, "Cannot open file", name);
        return current_file_name();
    }
    // A bare name opens nothing when neither file exists, so a mistyped name does not create a
    // project. A name with an extension is taken as meant and goes on.
    if (!has_dot && !class_file_exists(source) && !class_file_exists(data)) return current_file_name();
    fmap_close_file(source);
    // This has to come before the source is read or listed, since class_add_loaded_file stores the
    // current job file as owner.
    if (rec_use_file(static_cast<int16_t>(level), false, data) != 1) return current_file_name();
    // The name given was the data file itself, so there is no separate source to read or list.
    if (rec_same_name(source, data)) return current_file_name();
    // The source is read when the data file is missing or older than it.
    if (!util_not_newer(source, data)) class_read_file(source);
    else class_add_loaded_file(source);
    return current_file_name();
}

std::string class_project_name(const char* data_file) { return class_base_name(data_file ? data_file : ""); }

void class_run_project() {
    if (quit_flag) return;
    // When the job has no project file but one was opened, the file numbered 2 is made current.
    // Its name is copied first, so the call does not depend on the extent staying unchanged.
    if (rec_job_file() < 2 && rec_file_counter() > 1) {
        for (extent* e = rec_extents; e; e = e->next)
            if (e->number == 2) {
                std::string name = e->name;
                rec_set_job_file(2);
                rec_use_file(1, false, name.c_str());
                break;
            }
    }
    if (rec_job_file() <= 1) return;
    extent* current = rec_get_current_file();
    if (!current) return;
    // The project's base name is also the class whose method "start" is run.
    std::string base = lower_az(class_project_name(current->name));
    // A value already in the global is kept.
    if (q_is_null(val_resolve(global_get("debugfile")))) global_set_text("debugfile", base.c_str());
    qcall_values(base.c_str(), "start", nullptr, 0);
    if (job_slot_current) {
        // The job slot's last key and return value are cleared, so nothing from the run is left in
        // them.
        job_slot_current->last_key = quax{};
        job_slot_current->return_value = quax{};
    }
}

// --- Built-ins -----------------------------------------------------------------------------------

quax* class_builtin_read(quax* name) { return class_read_file(qtos(name)) ? val_true() : nullptr; }

quax* class_builtin_write() { return class_write_files() ? val_true() : nullptr; }

quax* quax_builtin_file(quax* name, quax* level) {
    // Levels 0 and 1 belong to the system: a program opens its files at a level of its own.
    uint32_t at = static_cast<uint32_t>(val_get_int(level));
    // A level of 0 or 1 or a missing name makes the call a plain query for the current file.
    if (at <= 1 || q_is_null(name)) return current_file_name();
    return class_open_project(qtos(name), static_cast<int32_t>(at));
}

// Adding and deleting share this path: find the top line, save it so the store has the present
// text, mark its source, then update the index. A value without a top line changes nothing and
// still gives true.
static quax* method_change(quax* text, bool del) {
    quax* top = text_get_top(text);
    if (!top) return val_true();
    store_save_value(top);
    class_mark_file_changed(top);
    line_record* r = line_get(top);
    class_store_method(0, 0, r ? r->line_count : 0, top, nullptr, false, del);
    return val_true();
}

quax* method_builtin_add(quax* text) { return method_change(text, false); }

quax* method_builtin_del(quax* text) { return method_change(text, true); }

quax* method_builtin_arr(quax* class_value) {
    quax* array = arr_new();
    std::string cls = q_is_null(class_value) ? "" : value_text(class_value);
    // No class name, or "class" itself, asks for the list of classes; these are the entries under
    // "class", markers included. Another name lists that class's methods after a first element
    // such as "Class Foo".
    bool classes = cls.empty() || util_compare_text_nocase(cls.c_str(), "class") == 0;
    if (classes) cls = "class";
    int32_t n = 1;
    auto append = [&](const std::string& s) {
        std::string t = s;
        util_capitalize_words(t.data());
        // A text as it stands: the names keep their capitals.
        if (quax* slot = arr_get_element(n++, array)) qcpy(slot, stoq(t.c_str()));
    };
    if (!classes) append("Class " + cls);
    cls = lower_az(cls);
    int16_t file = rec_job_file();
    quax obj = class_inline_name(cls);
    // The search needs the full class name, so one of more than seven characters is passed as a
    // text value instead of the shortened inline one.
    quax* obj_value = cls.size() > 7 ? val_from_text(cls.c_str()) : &obj;
    // Each loaded source may belong to another data file with an index of its own, so the job file
    // is switched for every step and put back after the loop.
    for (loaded_file_entry* e = class_loaded_files; e; e = e->next) {
        rec_set_job_file(e->file_number);
        rec_select_current();
        walk_index(obj_value, nullptr, nullptr, 1, [&](index_entry& x) {
            append(value_text(&x.val));
            return true;
        });
    }
    rec_set_job_file(file);
    rec_select_current();
    return array;
}

quax* method_builtin_find(quax* class_value, quax* method) {
    // Index keys hold lowered names, so both arguments are brought to that form before the lookup;
    // a null one stays null.
    auto lowered = [](quax* v) -> quax* {
        if (q_is_null(v)) return nullptr;
        return val_from_text(lower_az(value_text(v)).c_str());
    };
    return method_find(lowered(class_value), lowered(method));
}
