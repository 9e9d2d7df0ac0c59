// The C interface of translated methods (see cinterface.h).
#include "lang/cinterface.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>
#include "core/error.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/store_stub.h"
#include "lang/expression.h"
#include "lang/frame.h"
#include "lang/statement.h"
#include "lang/text.h"

static constexpr int MAX_MATH_VALUES = 10;

extern "C" {
extern quax* qescptr;
extern quax* qkeyptr;
}

// The frames qfnc pushed, newest last, by job and depth: qbye pops only a frame of its own, so a
// method that leaves before its prologue (the return flag was set) never pops an interpreted
// caller's frame. A frame is known by its depth, not its address: a memory flush stores the
// frames and loads them again elsewhere. A kind bit in the frame value cannot mark them either,
// since here 0x80 marks a value that is itself a heap value.
struct qfnc_frame {
    int16_t job;
    int16_t depth;
};
static std::vector<qfnc_frame> qfnc_frames;

// The anchors of translated locals, by job and frame depth: a cell that names the frame held in
// memory at that depth. A variable qnew makes is a reference to a member of its anchor's frame, not
// of the frame itself, because a memory flush stores the frames and loads them again elsewhere:
// then only the anchors are pointed at the frames as loaded. The C variables are never written
// after qnew, so a variable whose block or function has ended is no one's concern.
static std::vector<quax*> qnew_anchors[2];

static void point_anchor(quax* anchor, quax* frame) {
    quax v{};
    q_set_far(&v, far_of(frame));
    v.size = QS_RECORD;
    v.kind = QK_RECORD | QK_INDIRECT;
    std::memcpy(anchor, &v, sizeof v);
}

// The anchor of the current frame, made when there is none, pointed at the frame.
static quax* frame_anchor(quax* frame) {
    std::vector<quax*>& anchors = qnew_anchors[job_current & 1];
    const auto depth = static_cast<size_t>(run_depth < 0 ? 0 : run_depth);
    if (anchors.size() <= depth) anchors.resize(depth + 1, nullptr);
    if (!anchors[depth]) anchors[depth] = static_cast<quax*>(mem_far_alloc(sizeof(quax), "Local Anchor", nullptr));
    if (anchors[depth]) point_anchor(anchors[depth], frame);
    return anchors[depth];
}

// The anchors of the current job's frames at depth and above go: their frames have.
static void drop_anchors_from(int16_t depth) {
    std::vector<quax*>& anchors = qnew_anchors[job_current & 1];
    const auto from = static_cast<size_t>(depth < 0 ? 0 : depth);
    while (anchors.size() > from) {
        mem_far_free(anchors.back(), "LAN");
        anchors.pop_back();
    }
}

void cif_frames_reloaded() {
    std::vector<quax*>& anchors = qnew_anchors[job_current & 1];
    size_t lowest = 0;
    while (lowest < anchors.size() && !anchors[lowest]) lowest++;
    quax* f = run_frame_head();
    for (int32_t d = run_depth; f && d >= 0 && static_cast<size_t>(d) >= lowest; d--) {
        if (static_cast<size_t>(d) < anchors.size() && anchors[d]) point_anchor(anchors[d], f);
        if (static_cast<size_t>(d) == lowest) break;
        line_record* r = line_of(f);
        f = r->count > 1 ? line_value(&line_entries(r)[1].value) : nullptr;
    }
}

// The words translated code compares keys with.
static void set_key_words() {
    if (qescptr) return;
    qescptr = val_word(std_esc_key);
    qkeyptr = val_word(std_key);
}

extern "C" void qfnc(const char* class_name, const char* method, ...) {
    set_key_words();
    char work[256];
    std::snprintf(work, sizeof work, "%s:%s", class_name ? class_name : "", method ? method : "");
    run_current_line = text_append_line(work, nullptr);
    run_push_frame();
    va_list ap;
    va_start(ap, method);
    while (const char* name = va_arg(ap, const char*)) {
        quax** address = va_arg(ap, quax**);
        quax* v = address ? *address : nullptr;
        run_push_operand(0, v, val_from_text(name));
    }
    va_end(ap);
    if (quax* f = run_frame_head()) {
        line_record* r = line_of(f);
        r->first_operand = r->count;
        r->line_count = r->count;
        qfnc_frames.push_back({job_current, run_depth});
    }
    run_line_check(0);
}

extern "C" quax* qbye(quax* v) {
    job_slot* job = job_slot_current;
    // A method that an error stopped gives its caller null, whatever its Return says.
    if (job) quaxcpy(&job->return_value, quax_return_tf ? nullptr : qmemptr(v));
    quax* f = run_frame_head();
    // Frames popped by an unwinding (an exit, a new start) are forgotten.
    while (!qfnc_frames.empty() && qfnc_frames.back().job == job_current &&
           qfnc_frames.back().depth > run_depth)
        qfnc_frames.pop_back();
    drop_anchors_from(static_cast<int16_t>(run_depth + 1));
    if (f && !qfnc_frames.empty() && qfnc_frames.back().job == job_current &&
        qfnc_frames.back().depth == run_depth) {
        qfnc_frames.pop_back();
        drop_anchors_from(run_depth);
        quax* line = line_value(&line_entries(line_of(f))[0].value);
        run_pop_frame();
        store_free_value(line);
    }
    qfarheapcheck(0);
    run_line_check(0);
    return job ? &job->return_value : nullptr;
}

// The class of the first argument when it is a structure with entries, else the default class.
static quax* class_of_first(quax* first) {
    quax* s = first && q_is_record(first) ? val_resolve_member("a", first) : nullptr;
    line_record* r = s && q_is_record(s) ? line_get(s) : nullptr;
    if (r && r->count && !(r->flags & LR_TEXT_LINE)) return &line_entries(r)[0].name;
    return val_word(std_quax);
}

// Translated code has no line loop. Its operator chains are where an error that a call of an
// earlier statement raised is reported (and stops the method chain), as the interpreter reports
// it before the next line; a call of a method reports it on entering that method (qfnc). True
// while the stop flag is set.
static bool stopped_after_report() {
    if (state_has(error_pending)) err_report();
    return quax_return_tf;
}

extern "C" quax* qcall_values(const char* class_name, const char* method, quax* const* values, int count) {
    if (quax_return_tf) return nullptr;
    quax* m = val_intern_word(method);
    quax cls{};
    if (class_name && *class_name) quaxcpy(&cls, val_intern_word(class_name));
    std::vector<quax> held(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) quaxcpy(&held[i], values[i]);
    uint16_t entry = run_operand_count();
    for (int i = count - 1; i >= 0; i--) run_push_operand(0, &held[i], nullptr);
    if (q_is_null(&cls)) quaxcpy(&cls, class_of_first(count ? &held[0] : nullptr));
    run_pending_block = {};
    int32_t base = run_operand_base;
    run_operand_base = 0;
    quax* out = nullptr;
    run_builtin b{};
    // A call without a class takes a classless built-in first ("here", "null"), as a prepared
    // line does.
    if ((!class_name || !*class_name) && run_builtin_find(nullptr, m, &b)) {
        out = run_call_handler(b.handler, b.argc);
    } else if (run_builtin_find(&cls, m, &b)) {
        out = run_call_handler(b.handler, b.argc);
    } else {
        // A reference to the word: a long name's heap value holds its characters after its head.
        quax name{};
        if (m) quaxcpy(&name, m);
        call_method(&cls, &name, nullptr);
        out = run_pop_result();
    }
    run_operand_base = base;
    run_cut_operands(entry);
    // A method leaves its value in the job's return slot, which the next call overwrites: the
    // caller gets a value of its own, so «qmath(qcall(..), "+", qcall(..), EOL)» sees both.
    if (job_slot_current && out == &job_slot_current->return_value) out = qmemptr(out);
    return out;
}

extern "C" quax* qmath_values(quax* const* values, const char* const* ops, int count) {
    if (stopped_after_report()) return nullptr;
    if (count > MAX_MATH_VALUES) {
        err_raise(333, "Too many ops");
        count = MAX_MATH_VALUES;
    }
    quax* f = run_frame_head();
    if (!f || count <= 0) return nullptr;
    uint16_t entry = line_of(f)->count, first = line_of(f)->first_operand;
    // The expression is reduced on its own, above whatever the frame holds.
    line_of(f)->first_operand = entry;
    std::vector<quax> held(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) quaxcpy(&held[i], values[i]);
    for (int i = count - 1; i >= 0; i--) {
        bool after_bracket = i > 0 && ops[i - 1] && std::strcmp(ops[i - 1], "]") == 0;
        if (!(after_bracket && q_is_null(&held[i]))) run_push_operand(0, &held[i], nullptr);
        if (i > 0 && ops[i - 1]) run_push_operand(WE_OPERATOR | WE_LITERAL, stoq(ops[i - 1]), nullptr);
    }
    int32_t base = run_operand_base;
    run_operand_base = -1;
    expr_reduce(1);
    run_operand_base = base;
    quax* out = run_pop_result();
    if ((f = run_frame_head())) {
        line_of(f)->count = entry;
        line_of(f)->first_operand = first;
    }
    return out;
}

extern "C" quax* qmath_unary(const char* op, quax* v) {
    if (quax_return_tf) return nullptr;
    int32_t n = val_get_int(qmemptr(v));
    if (op && std::strcmp(op, "++") == 0) {
        qcpy(v, itoq(static_cast<int32_t>(static_cast<uint32_t>(n) + 1u)));
        return v;
    }
    if (op && std::strcmp(op, "--") == 0) {
        qcpy(v, itoq(static_cast<int32_t>(static_cast<uint32_t>(n) - 1u)));
        return v;
    }
    if (op && std::strcmp(op, "-") == 0) return itoq(static_cast<int32_t>(0u - static_cast<uint32_t>(n)));
    return itoq(n);
}

// Adds a local to the current frame and makes the C variable a reference to it.
static void add_local_ref(quax* variable, const char* name, quax* value) {
    quax ref{};
    if (value) quaxcpy(&ref, value);
    frame_add_local(val_from_text(name), &ref);
    quax* f = run_frame_head();
    if (!f || !variable) return;
    quax frame{};
    if (quax* anchor = frame_anchor(f)) {
        frame.size = QS_RECORD;
        frame.kind = QK_RECORD | QK_INDIRECT;
        q_set_far(&frame, far_of(anchor));
    } else {
        quaxcpy(&frame, f);
    }
    val_make_member_ref(static_cast<uint8_t>(line_of(f)->first_operand), &frame, variable);
}

extern "C" void qnewc(quax* variable, const char* name, const char* class_name) {
    quax* cls = class_name && *class_name ? val_from_text(class_name) : nullptr;
    add_local_ref(variable, name, new_structure(cls));
}

extern "C" void qnew(quax* variable, const char* name) { qnewc(variable, name, ""); }

extern "C" void qtextalloc(quax* value, const char** lines) {
    quax* top = nullptr;
    for (int i = 0; lines && lines[i]; i++) {
        quax* line = text_append_line(lines[i], top);
        if (!top) top = line;
    }
    if (top) {
        record_address a = q_addr(top);
        a.file = 1;
        q_set_addr(top, a);
    }
    add_local_ref(value, "_qtext", top);
}

extern "C" void qtextfree(quax*) {}

extern "C" int32_t qtoi32(quax* v) { return val_get_int(v); }

// The globals and constants translated code names (include/quax.h).
extern "C" {
quax qswitchvalue{};

const char* qspacestr = " ";
quax* qescptr = nullptr;
quax* qkeyptr = nullptr;
}
