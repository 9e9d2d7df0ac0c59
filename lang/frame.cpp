// The interpreter's frames, blocks and calls (see frame.h).
#include "lang/frame.h"
#include "window/magic.h"
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/store.h"
#include "core/store_seams.h"
#include "core/store_stub.h"
#include "lang/cinterface.h"
#include "lang/eval.h"
#include "lang/event.h"
#include "lang/parse.h"
#include "lang/statement.h"
#include "lang/text.h"

// Seams of other subsystems: the pending key (window/window_stub.cpp), break points
// (lang/break_stub.cpp) and brace expansion of texts (lang/expand_stub.cpp).
int inp_pending_key();
int run_check_break(int flag, quax* line);

quax run_frame = {};
int16_t run_depth = 0;
quax* run_current_line = nullptr;
int32_t run_operand_base = -1;
quax run_pending_block = {};
int16_t run_word_index = 0;
const char* run_line_text = nullptr;
quax run_stored_top = {};
int32_t run_edit_marker[2] = {0, 0};

// Entries 0 and 1 hold the current line and the caller's frame. A new frame starts with count and
// first_operand both at 2, which means no locals and an empty operand stack.
static constexpr uint16_t FRAME_FIRST_LOCAL = 2;
// Must agree with the highest case in the switch of run_call_handler, which needs one cast for
// each argument count.
static constexpr int MAX_ARGUMENTS = 10;

quax* run_word(const char* text) {
    // Interned once: the words are permanent and shared through the string cache.
    return val_intern_word(text);
}

quax run_frame_head_key{};
quax* run_frame_head_found = nullptr;
uint64_t run_frame_head_generation = 0;

// Refills the three remembered values that run_frame_head tests. A null answer is stored too, but
// the test there wants a found head, so a frame that could not be loaded is looked up again at the
// next call.
quax* run_frame_head_lookup() {
    if (q_is_null(&run_frame)) return nullptr;
    quax* head = line_value(&run_frame);
    run_frame_head_key = run_frame;
    run_frame_head_found = head;
    // Read after line_value, so that a change the lookup itself makes to the record cache is
    // already counted and does not spoil the answer just stored.
    run_frame_head_generation = cache_records_generation;
    return head;
}

const char* run_current_line_text() { return run_line_text; }

// The pointer holds only until the record grows, so the pushing functions call frame_room first
// and take the entry afterwards.
static word_entry* frame_entry(quax* head, unsigned i) { return line_entries(line_of(head)) + i; }

// Makes room for one more entry, four at a time. False when the frame cannot grow.
static bool frame_room(quax* head) {
    line_record* r = line_of(head);
    if (r->count < r->capacity) return true;
    return store_grow_record(head, static_cast<uint16_t>(r->capacity + 4)) && r->count < r->capacity;
}

// --- Handlers ------------------------------------------------------------------------------------

// A prepared entry has four bytes for its handler: the handler's place in this table, plus 1.
static std::vector<run_handler> handler_table;

// The same handler gets the same number again, and numbers stay valid because the table only
// grows. The first handler entered sits at place 0 and gets number 1; 0 is kept for a null
// handler.
uint32_t run_handler_id(run_handler h) {
    if (!h) return 0;
    for (size_t i = 0; i < handler_table.size(); i++)
        if (handler_table[i] == h) return static_cast<uint32_t>(i + 1);
    handler_table.push_back(h);
    return static_cast<uint32_t>(handler_table.size());
}

run_handler run_handler_of(uint32_t id) {
    return id >= 1 && id <= handler_table.size() ? handler_table[id - 1] : nullptr;
}

// --- Frames --------------------------------------------------------------------------------------

static void set_job_frame() {
    // The job slot has its own copy of the frame reference, and each_frame reads that copy for the
    // job that is not current. It has to follow each change of run_frame.
    if (job_slot_current) job_slot_current->current_frame = run_frame;
}

// The caller sets run_current_line beforehand, because it is copied into the new frame as that
// frame's line. The frame that was current becomes the new one's "from".
void run_push_frame() {
    run_depth = static_cast<int16_t>(run_depth + 1);
    quax* f = store_new_record(4, LR_FRAME, "Stack", nullptr, nullptr);
    if (!f) return;
    line_record* r = line_of(f);
    word_entry* e = line_entries(r);
    quaxcpy(&e[0].name, run_word("method"));
    quaxcpy(&e[0].value, run_current_line);
    quaxcpy(&e[1].name, run_word("from"));
    // This link is the way back: run_pop_frame restores run_frame from it, and frame_find_local
    // and run_store_frames follow it to the older frames.
    e[1].value = run_frame;
    r->count = r->first_operand = FRAME_FIRST_LOCAL;
    r->line_count = FRAME_FIRST_LOCAL;
    quaxcpy(&run_frame, f);
    set_job_frame();
    if (job_slot_current) job_slot_current->at_method_top = 1;
}

void run_pop_frame() {
    quax* f = run_frame_head();
    if (!f) return;
    // The level is released while run_frame and run_depth still stand for the frame that is
    // ending.
    run_release_level();
    run_depth = static_cast<int16_t>(run_depth - 1);
    int32_t& marker = run_edit_marker[job_current & 1];
    if (marker && marker < run_depth) marker = 0;
    // Copied out first, because the entry lies in the record that store_free_value gives up below.
    quax from = frame_entry(f, 1)->value;
    run_frame = from;
    set_job_frame();
    store_free_value(f);
    // The global still points at the line of the ended frame; this takes the caller's line from
    // its entry 0 instead.
    run_load_line();
    // A return ends one frame, so the flag is dropped here. During an exit it stays set, and the
    // blocks of the outer frames stop as well. A caller that needs the flag later saves it before
    // popping.
    if (!state_has(exit_requested)) quax_return_tf = 0;
}

void run_push_first_frame() {
    run_frame = {};
    run_current_line = nullptr;
    run_depth = 0;
    run_push_frame();
}

// The first frame has a null "from", so popping it leaves run_frame null and ends the loop.
void run_pop_all_frames() {
    while (run_frame_head()) run_pop_frame();
    run_frame = {};
    run_current_line = nullptr;
}

// The class part goes into the entry's name and the value into its value. bind_parameters uses the
// same layout to push a parameter with its name, which later serves as a local. Without a frame,
// or without room, nothing is pushed.
void run_push_operand(uint8_t flags, const quax* value, const quax* class_part) {
    quax* f = run_frame_head();
    if (!f) return;
    // The value may lie in this frame's own entries, which growing moves.
    quax v = value ? *value : quax{}, c = class_part ? *class_part : quax{};
    if (!frame_room(f)) return;
    line_record* r = line_of(f);
    word_entry* e = frame_entry(f, r->count++);
    quaxcpy(&e->value, value ? &v : nullptr);
    quaxcpy(&e->name, class_part ? &c : nullptr);
    // A popped entry keeps its old contents, so column and flags are set anew for the one that
    // reuses it.
    e->column = 0;
    e->flags = flags;
    r->flags |= LR_CHANGED;
}

// Popping just lowers the count; the value stays in its entry until a later push overwrites it.
// The floor at first_operand protects the locals. A null operand is taken off too and gives the
// same nullptr as an empty stack.
static quax* frame_pop(quax* f) {
    if (!f) return nullptr;
    line_record* r = line_of(f);
    if (r->count <= r->first_operand) return nullptr;
    r->count--;
    quax* v = &frame_entry(f, r->count)->value;
    return v->kind == 0 ? nullptr : v;
}

quax* run_pop_operand() { return frame_pop(run_frame_head()); }

quax* run_pop_result() { return qmemptr(run_pop_operand()); }

// The number includes the two fixed entries and the locals, so it is an index that can be compared
// with run_operand_base. A fresh frame gives 2, not 0.
uint16_t run_operand_count() {
    quax* f = run_frame_head();
    return f ? line_of(f)->count : 0;
}

// Can shorten the stack but not lengthen it, and stops at the locals. With first_operand 4 and
// count 7, a cut to 5 leaves one operand, a cut to 1 leaves count 4, and a cut to 9 changes
// nothing.
void run_cut_operands(uint16_t count) {
    if (quax* f = run_frame_head()) {
        line_record* r = line_of(f);
        if (count < r->count) r->count = count < r->first_operand ? r->first_operand : count;
    }
}

// The local is inserted below the operands, which move up by one. With first_operand 3 and count
// 5, entries 3 and 4 move to 4 and 5, the local takes entry 3, and the two numbers become 4 and 6.
void frame_add_local(quax* name, quax* value) {
    quax* f = run_frame_head();
    if (!f) return;
    quax n = name ? *name : quax{}, v = value ? *value : quax{};
    if (!frame_room(f)) return;
    line_record* r = line_of(f);
    word_entry* at = frame_entry(f, r->first_operand);
    std::memmove(at + 1, at, (r->count - r->first_operand) * sizeof(word_entry));
    // After the move this slot still holds the bytes of the operand that was here; its flags and
    // column must not pass to the local.
    std::memset(at, 0, sizeof *at);
    quaxcpy(&at->value, value ? &v : nullptr);
    quaxcpy(&at->name, name ? &n : nullptr);
    r->count++;
    r->first_operand++;
    r->flags |= LR_CHANGED;
}

// Same length and equal without regard to case.
static bool same_name(quax* a, const char* b, size_t bn) {
    const char* t = qtos(a);
    return t && std::strlen(t) == bn && strncasecmp(t, b, bn) == 0;
}

// Gives back the frame and leaves the entry's index in its cursor. The search runs from the newest
// local down, so a later local hides an earlier one of the same name.
quax* frame_find_local(int walk, quax* name) {
    const char* want = qtos(name);
    if (!want || !*want) return nullptr;
    std::string key(want); // qtos of a number shares one buffer
    for (quax* f = run_frame_head(); f;) {
        line_record* r = line_of(f);
        for (int i = r->first_operand - 1; i >= FRAME_FIRST_LOCAL; i--) {
            if (same_name(&frame_entry(f, i)->name, key.c_str(), key.size())) {
                r->cursor = static_cast<uint16_t>(i);
                return f;
            }
        }
        if (!walk) break;
        f = line_value(&frame_entry(f, 1)->value);
    }
    return nullptr;
}

// Runs after the new frame is pushed, while run_current_line is still the method's header. Word 0
// is the method's name, so parameters start at 1. Values come off the caller's stack from the top:
// with x on top of y, the header's first parameter gets x and the second gets y.
void bind_parameters(quax* caller) {
    quax* header = run_current_line;
    if (!header) return;
    if (!(line_of(header)->flags & LR_PREPARED)) word_parse_line(true, header);
    quax* from = line_value(caller);
    line_record* hr = line_of(header);
    for (int i = 1; i < hr->count; i++) {
        word_entry* w = line_entries(hr) + i;
        const char* t = qtos(&w->value);
        if (!t) continue;
        // A single punctuation character is no parameter name; a bar begins a comment and ends the
        // list.
        if (std::strlen(t) == 1 && !std::isalnum(static_cast<unsigned char>(t[0]))) {
            if (t[0] == '|') break;
            continue;
        }
        quax value{};
        line_record* cr = from ? line_of(from) : nullptr;
        // Operands below run_operand_base belong to an outer expression and are left alone. With
        // base 5 and count 7 two parameters get values, and a third stays null if the outer
        // operands keep the stack from being empty.
        if (cr && cr->count > cr->first_operand && run_operand_base >= 0 &&
            cr->count > run_operand_base) {
            quax* v = frame_pop(from);
            quax* resolved = v ? val_resolve_member("a", v) : nullptr;
            if (resolved) value = *resolved;
        } else if (!cr || cr->count <= cr->first_operand) {
            // With no operands left at all, the block under the calling line becomes the value. It
            // is cleared at once, so later parameters do not receive it again.
            value = run_pending_block;
            run_pending_block = {};
        }
        quax name = w->value;
        run_push_operand(0, &value, &name);
        // The push may allocate, so the header's record is looked up again instead of being kept
        // across it.
        hr = line_of(header);
    }
}

// --- Lines and blocks ----------------------------------------------------------------------------

void run_load_line(quax* frame) {
    quax* f = frame ? line_value(frame) : run_frame_head();
    run_current_line = f && line_of(f)->count ? line_value(&frame_entry(f, 0)->value) : nullptr;
}

// Entry 0 and the global must change together: run_load_line rebuilds the global from the entry
// after a pop or a reload. A null line means that the text has ended.
void run_set_line(quax* line) {
    quax* l = line_value(line);
    if (quax* f = run_frame_head()) {
        quaxcpy(&frame_entry(f, 0)->value, l);
        line_of(f)->flags |= LR_CHANGED;
    }
    run_current_line = l;
}

void run_next_line() { run_set_line(text_get_next(run_current_line)); }

uint16_t run_line_indent(uint16_t def) { return text_line_indent(def, run_current_line); }

static bool has_text(quax* line) {
    line_record* r = line_get(line);
    return r && r->text;
}

quax* run_next_text_line(quax* line) {
    for (quax* l = text_get_next(line); l; l = text_get_next(l))
        if (has_text(l)) return l;
    return nullptr;
}

// Goes to the next line with text that is indented no deeper than indent, or to null at the end.
// From indent 2, following lines at 4, 6 and 2 are passed until the one at 2.
void run_skip_block(uint16_t indent) {
    quax* l = run_current_line;
    while ((l = text_get_next(l)))
        if (has_text(l) && text_line_indent(0, l) <= indent) break;
    run_set_line(l);
}

// Lines that are empty or hold only spaces count as comments too, so run_block does not run them.
static bool is_comment(quax* line) {
    const char* t = line_text(line_of(line));
    while (t && *t == ' ') t++;
    return !t || !*t || *t == '|';
}

// Runs the lines of one indentation. Deeper lines are stepped over here; running them is left to
// the statement above them. The loop ends at a shallower line, at the end of the text, or when a
// return, continue or break is flagged.
void run_block(uint16_t min_indent, int line_flag) {
    quax* cur = run_current_line;
    if (cur && q_is_record(cur)) {
        // A block that begins with lines without text begins at its first line with text.
        if (!has_text(cur)) run_set_line(run_next_text_line(cur));
        while (run_current_line && run_line_indent(min_indent) >= min_indent) {
            // Measured before the line runs, because running it can move run_current_line, as a
            // nested run_block does.
            uint16_t d = run_line_indent(min_indent);
            if (!is_comment(run_current_line)) run_line(line_flag);
            job_slot* job = job_slot_current;
            if (quax_return_tf || (job && (job->continue_flag || job->break_flag))) break;
            if (!run_current_line) break;
            run_skip_block(d);
            // The skip stops at indentation d or less, so any difference means a shallower line,
            // which belongs to an outer block.
            if (!run_current_line || run_line_indent(0) != d) break;
        }
    }
    if (min_indent == 0 && (!run_current_line || quax_return_tf) && job_table[0] && job_table[0]->debug) {
        event_fire("end", "trace");
        job_table[0]->debug = 1;
    }
    if (run_current_line) run_set_line(text_get_prev(run_current_line));
}

// Takes either a text, which is first made into a temporary line, or a line record. The return
// value is a memory copy. With result given, it also receives the value left in the entry just
// above the operand stack.
quax* run_eval_text(quax* text, quax* result) {
    if (q_is_null(text)) return nullptr;
    quax* temporary = nullptr;
    quax* line = text;
    if (!q_is_record(text)) {
        temporary = line = text_append_line(qtos(text), nullptr);
        if (!line) return nullptr;
    }
    line = line_value(line);
    if (!line) return nullptr;
    run_current_line = line;
    line->kind |= QK_PERMANENT;
    run_push_frame();
    quax* out = run_line(1);
    // The value may lie in the frame that is popped below, so it is copied first.
    quax kept{};
    quaxcpy(&kept, out);
    if (result) {
        quax* f = run_frame_head();
        line_record* r = f ? line_of(f) : nullptr;
        // frame_pop leaves a popped value in place, so the entry at count still holds the last
        // one. The test against capacity makes sure that this entry exists.
        if (r && r->count < r->capacity) {
            quaxcpy(result, &frame_entry(f, r->count)->value);
            store_save_at_level(1, result);
        }
    }
    // run_pop_frame clears the flag, but a return inside the evaluated text must still reach the
    // caller.
    uint8_t stop = quax_return_tf;
    run_pop_frame();
    quax_return_tf = stop;
    err_report();
    if (temporary) {
        temporary->kind &= static_cast<uint8_t>(~QK_PERMANENT);
        store_free_value(temporary);
    }
    return q_is_null(&kept) ? nullptr : qmemptr(&kept);
}

// Job 0 means the current job, and 1 or 2 select job slot 0 or 1; other numbers run nothing and
// give null. Once start-up is complete, pending stop flags are lifted so that the text can run,
// and are put back afterwards.
quax* quax_builtin_do(quax* text, quax* job) {
    bool exit_bit = state_has(exit_requested);
    uint8_t stop = quax_return_tf, quit = quit_flag;
    if (state_has(startup_complete)) {
        state_clear(exit_requested);
        quax_return_tf = 0;
        quit_flag = 0;
    } else if (exit_bit) {
        return nullptr;
    }
    int32_t n = val_get_int(job);
    quax* out = nullptr;
    if (n >= 0 && n <= 2) {
        int16_t previous = n ? job_select(n - 1) : -1;
        const char* t = qtos(text);
        if (t && *t) {
            char* expanded = magic_expand(true, t);
            quax* v = stoq(expanded ? expanded : t);
            if (expanded) mem_far_free(expanded, "QUAXINT");
            out = run_eval_text(v, nullptr);
        }
        if (n) job_select(previous);
    }
    if (exit_bit) state_set(exit_requested);
    // Joined with "or", so that a stop from before the call and one raised by the text both
    // survive.
    quax_return_tf |= stop;
    quit_flag |= quit;
    return out;
}

// Errors are reported for both jobs, but job 1 is not checked for the break key or for tracing. A
// pending break key comes first, and break points are then not consulted.
void run_line_check(int break_flag) {
    err_report();
    if (job_current == 1) return;
    int key = inp_pending_key();
    bool stop = false;
    if (key != JOB_BREAK_KEY && break_flag)
        stop = run_check_break(0, run_current_line) || (job_slot_current && job_slot_current->debug);
    if (key == JOB_BREAK_KEY) {
        job_handle_break_key();
        return;
    }
    if (stop) {
        // Switched off before the event, so that lines run by its handler do not trigger tracing
        // through this flag in turn.
        if (job_table[0]) job_table[0]->debug = 0;
        event_fire("do", "trace");
        if (job_slot_current) job_slot_current->at_method_top = 1;
    }
}

// --- Calls ---------------------------------------------------------------------------------------

quax* run_call_handler(run_handler h, int argc) {
    if (!h) return nullptr;
    if (argc <= 0) return reinterpret_cast<quax* (*)()>(h)();
    quax* a[MAX_ARGUMENTS] = {};
    bool own[MAX_ARGUMENTS] = {};
    quax* f = run_frame_head();
    for (int i = 0; i < argc; i++) {
        line_record* r = f ? line_of(f) : nullptr;
        quax* v = nullptr;
        bool copied = false;
        // The pending block can only fill the last argument, and only when the operand stack is
        // empty.
        if (i == argc - 1 && !q_is_null(&run_pending_block) && r && r->count <= r->first_operand) {
            v = qmemptr(&run_pending_block);
        } else if (r && r->count > r->first_operand && run_operand_base >= 0 &&
                   r->count > run_operand_base) {
            // The entry is reused by the next push; the handler gets a copy of its own.
            v = run_pop_operand();
            if (v && i < MAX_ARGUMENTS) {
                v = static_cast<quax*>(mem_near_alloc(sizeof(quax), "Quax Vars", v));
                copied = v != nullptr;
            }
        }
        // With more than ten arguments the surplus is still popped, so the stack is left as after
        // a normal call before the error is raised.
        if (i < MAX_ARGUMENTS) {
            a[i] = v;
            own[i] = copied;
        }
    }
    using q = quax*;
    quax* out = nullptr;
    switch (argc) {
    case 1: out = reinterpret_cast<q (*)(q)>(h)(a[0]); break;
    case 2: out = reinterpret_cast<q (*)(q, q)>(h)(a[0], a[1]); break;
    case 3: out = reinterpret_cast<q (*)(q, q, q)>(h)(a[0], a[1], a[2]); break;
    case 4: out = reinterpret_cast<q (*)(q, q, q, q)>(h)(a[0], a[1], a[2], a[3]); break;
    case 5: out = reinterpret_cast<q (*)(q, q, q, q, q)>(h)(a[0], a[1], a[2], a[3], a[4]); break;
    case 6: out = reinterpret_cast<q (*)(q, q, q, q, q, q)>(h)(a[0], a[1], a[2], a[3], a[4], a[5]); break;
    case 7:
        out = reinterpret_cast<q (*)(q, q, q, q, q, q, q)>(h)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        break;
    case 8:
        out = reinterpret_cast<q (*)(q, q, q, q, q, q, q, q)>(h)(a[0], a[1], a[2], a[3], a[4], a[5],
                                                                 a[6], a[7]);
        break;
    case 9:
        out = reinterpret_cast<q (*)(q, q, q, q, q, q, q, q, q)>(h)(a[0], a[1], a[2], a[3], a[4],
                                                                    a[5], a[6], a[7], a[8]);
        break;
    case 10:
        out = reinterpret_cast<q (*)(q, q, q, q, q, q, q, q, q, q)>(h)(a[0], a[1], a[2], a[3], a[4],
                                                                       a[5], a[6], a[7], a[8], a[9]);
        break;
    default: err_raise(333, "Too many parameters (limit 10) in function call"); break;
    }
    for (int i = 0; i < argc && i < MAX_ARGUMENTS; i++) {
        // Missing arguments and the block were not copied by the allocation above, so they are not
        // released here.
        if (!own[i]) continue;
        // A handler may give back one of its arguments: it becomes a value of its own first.
        if (out == a[i]) out = qmemptr(out);
        mem_near_free(a[i], "Quax Vars");
    }
    return out;
}

// A prepared entry packs the call into its value: the handler's number, and the argument count in
// two bytes at offset 4. memcpy reads the count without relying on alignment.
quax* call_builtin(const word_entry* e) {
    if (!e) return nullptr;
    uint16_t argc;
    std::memcpy(&argc, e->value.data + 4, 2);
    return run_call_handler(run_handler_of(static_cast<uint32_t>(q_int(&e->value))), argc);
}

// A null class, one without text, and "quax" in either case all count as the same default class.
static bool is_default_class(quax* c) {
    const char* t = qtos(c);
    return q_is_null(c) || !t || strcasecmp(t, "quax") == 0;
}

static bool same_class(quax* a, quax* b) {
    if (is_default_class(a) || is_default_class(b)) return is_default_class(a) && is_default_class(b);
    const char* x = qtos(a);
    // Kept as a copy, because qtos of a number uses one shared buffer that the second qtos would
    // overwrite.
    std::string s = x ? x : "";
    (void)x;
    const char* y = qtos(b);
    return y && strcasecmp(s.c_str(), y) == 0;
}

// Finds the method, runs it, and pushes its result on the caller's stack; after an error nothing
// is pushed. The method may be given as a name or as a line of its text.
void call_method(quax* class_value, quax* method, word_entry* e) {
    quax cls = class_value && class_value->kind ? *class_value : *val_word(std_quax);
    quax name = method ? *method : quax{};
    quax* text = nullptr;
    if (q_is_record(&name)) {
        quax* header = text_get_top(&name);
        line_record* hr = line_get(header);
        if (hr && !hr->entries) word_parse_line(true, header);
        word_entry* w0 = header ? line_entry(header, 0) : nullptr;
        if (!w0 || !q_is_text(&w0->value)) {
            err_raise(10901, "Lost name, now", w0 ? qtos(&w0->value) : nullptr);
            return;
        }
        // The given text is used directly only if its class matches; otherwise just its name is
        // kept and searched for in the class asked for.
        if (same_class(&w0->name, &cls)) text = header;
        name = w0->value;
    }
    if (!text) {
        quax c = cls;
        // At most two rounds: the class itself, then the default class, each with built-ins before
        // methods. For class "Person" that is Person's built-in, Person's method, the default
        // built-in, the default method, then error 720.
        for (;;) {
            run_builtin b{};
            if (run_builtin_find(&c, &name, &b)) {
                quax* out = run_call_handler(b.handler, b.argc);
                run_push_operand(0, out, &c);
                return;
            }
            if ((text = run_method_find(&c, &name))) break;
            if (is_default_class(&c)) {
                std::string first = qtos(&cls) ? qtos(&cls) : "quax";
                err_raise(720, "Can't find method", first.c_str(), ":", qtos(&name));
                return;
            }
            c = *val_word(std_quax);
        }
    }
    quax* header = line_value(text);
    if (!header) return;
    // The entry now holds the text that was found. A call made with that value starts from the
    // record and skips the search when the class matches.
    if (e) quaxcpy(&e->value, header);
    // Copied because run_push_frame replaces run_frame, and the arguments still have to be popped
    // from the caller.
    quax caller = run_frame;
    run_current_line = header;
    run_push_frame();
    bind_parameters(&caller);
    if (quax* f = run_frame_head()) {
        line_record* r = line_of(f);
        // The parameters were pushed as operands; raising first_operand above them makes them
        // locals. With two parameters count is 4, so first_operand goes from 2 to 4 and entries 2
        // and 3 can no longer be popped.
        r->first_operand = r->count;
        r->line_count = r->count;
    }
    run_next_line();
    run_block(0, 0);
    quax ret = job_slot_current ? job_slot_current->return_value : quax{};
    run_pop_frame();
    // Pushed after the pop, so that the result lands on the caller's stack and not in the frame
    // that is going away.
    run_push_operand(0, &ret, &cls);
    if (job_slot_current) job_slot_current->return_value = {};
    if (!state_has(exit_requested)) quax_return_tf = 0;
}

int run_builtin_find(quax* class_value, quax* method, run_builtin* out) {
    if (q_is_null(method) || !q_is_text(method)) return 0;
    builtin_hit hit{};
    if (!builtin_lookup(q_is_null(class_value) ? nullptr : class_value, method, &hit)) return 0;
    if (out) *out = {hit.handler, hit.count};
    return 1;
}

// --- Storing frames ------------------------------------------------------------------------------

static std::vector<quax> run_held;

int run_hold_line(quax* line) {
    run_held.push_back({});
    quaxcpy(&run_held.back(), line_value(line));
    return static_cast<int>(run_held.size()) - 1;
}

void run_rehold_line(int hold, quax* line) {
    if (hold >= 0 && hold < static_cast<int>(run_held.size())) quaxcpy(&run_held[hold], line_value(line));
}

quax* run_held_line(int hold) {
    if (hold < 0 || hold >= static_cast<int>(run_held.size())) return nullptr;
    return line_value(&run_held[hold]);
}

// Drops this hold and all taken after it, which is why they are released newest first.
void run_release_line(int hold) {
    if (hold >= 0 && hold < static_cast<int>(run_held.size())) run_held.resize(hold);
}

// Saves the chain from the newest frame to the oldest, then clears the live references and keeps
// one to the top frame for run_reload_frames. The job's file number is 1 meanwhile and is restored
// at the end.
void run_store_frames() {
    quax* top = run_frame_head();
    // No frames: none may come back either, from a reference left by an earlier store.
    if (!top) {
        run_stored_top = {};
        return;
    }
    job_slot* job = job_slot_current;
    int16_t file = job ? job->file_number : 0;
    if (job) job->file_number = 1;
    state_set(storing_frames);
    for (quax* f = top; f;) {
        store_save_value(f);
        quax* from = &frame_entry(f, 1)->value;
        f = q_is_null(from) ? nullptr : val_get_record(from);
    }
    // Held lines become references to their records, as the frames' own lines do.
    for (quax& h : run_held) store_prepare_value(1, &h, nullptr, nullptr);
    quaxcpy(&run_stored_top, top);
    run_frame = {};
    run_current_line = nullptr;
    if (job) job->current_frame = {};
    state_clear(storing_frames);
    if (job) job->file_number = file;
}

// Only the top frame is fetched here; older ones are reached later through "from". The job slot
// and current line are set before cif_frames_reloaded, which can then rely on them.
void run_reload_frames() {
    if (q_is_null(&run_stored_top)) return;
    quax* f = val_get_record(&run_stored_top);
    if (f) quaxcpy(&run_frame, f);
    set_job_frame();
    run_load_line();
    cif_frames_reloaded();
}

// Frames of one job, newest first: for the current job its live chain, else its stored frame.
template <typename F> static int each_frame(int job, F f) {
    quax* head = job == job_current ? run_frame_head()
                 : job_table[job]   ? line_value(&job_table[job]->current_frame)
                                    : nullptr;
    // The limit ends the walk even if the chain of frames should run in a circle. A nonzero answer
    // from f ends it early.
    for (int k = 0; head && k < 4096; k++) {
        if (int r = f(head, k)) return r;
        head = line_value(&frame_entry(head, 1)->value);
    }
    return 0;
}

// If either line is in memory, the top lines are compared. Otherwise block and file of the stored
// records decide and the line part is ignored, so two lines of one text match.
static bool same_text(quax* a, quax* b) {
    if (!a || !b) return false;
    if (line_in_memory(a) || line_in_memory(b)) return text_get_top(a) == text_get_top(b);
    record_address x = q_addr(a), y = q_addr(b);
    return (a->kind & QK_IDENTITY) == (b->kind & QK_IDENTITY) && x.block == y.block && x.file == y.file;
}

int run_scan_frame_lines(char mode, int n, quax* line) {
    quax* target = line_value(line);
    if (!target) return 0;
    uint16_t at = text_line_number(target);
    for (int job = 0; job < 2; job++) {
        int r = each_frame(job, [&](quax* f, int k) -> int {
            quax* cur = line_value(&frame_entry(f, 0)->value);
            if (!same_text(cur, target)) return 0;
            switch (mode) {
            case 'c': return text_line_number(cur) == at ? job + 1 : 0;
            case 'k': return text_line_number(cur) == at && !(job == 0 && k == 0) ? job + 1 : 0;
            case 'w': return 1;
            case 'i':
                if (text_line_number(cur) >= at) {
                    quax* moved = text_get_line(static_cast<uint16_t>(text_line_number(cur) + n), cur);
                    if (moved) quaxcpy(&frame_entry(f, 0)->value, moved);
                    line_of(f)->flags |= LR_CHANGED;
                    int32_t depth = job == job_current ? run_depth : job_table[job]->depth;
                    int32_t& marker = run_edit_marker[job];
                    if (marker == 0 || marker >= depth) marker = depth;
                }
                return 0;
            }
            return 0;
        });
        if (r) return r;
    }
    // Entry 0 may have been changed without run_set_line, so the global is brought back in step
    // with it.
    if (mode == 'i') run_load_line();
    return 0;
}
