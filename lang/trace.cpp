// Break points and trace (see trace.h).
#include "lang/trace.h"
#include <cstring>
#include "core/error.h"
#include "core/job.h"
#include "core/line.h"
#include "core/runstate.h"
#include "core/store_seams.h"
#include "lang/frame.h"
#include "lang/text.h"

quax trace_line_points[TRACE_MOST_POINTS];
int trace_line_count = 0;
int16_t trace_level_points[TRACE_MOST_POINTS];
int trace_level_count = 0;

namespace {

uint16_t point_line(const quax* p) {
    uint16_t n;
    std::memcpy(&n, p->data + 4, 2);
    return n;
}

void set_point_line(quax* p, uint16_t n) { std::memcpy(p->data + 4, &n, 2); }

// The point a line value names, in the table's form. A stored line's reference names its text
// already; a line held only in memory points to itself, so its text is named by its top line.
bool line_point(quax* line, quax* out) {
    if (q_is_null(line) || !q_is_record(line)) return false;
    quaxcpy(out, line);
    if (line_in_memory(line)) {
        quax* top = text_get_top(line);
        if (!top) return false;
        q_set_far(out, far_of(top));
    }
    return true;
}

// Two points of one text: the same first four bytes and the same file, both stored or both held
// in memory (a record number and a top line's place may have the same four bytes).
bool same_text(const quax* a, const quax* b) {
    return std::memcmp(a->data, b->data, 4) == 0 && std::memcmp(a->data + 6, b->data + 6, 2) == 0 &&
           ((a->kind ^ b->kind) & QK_INDIRECT) == 0;
}

// Closes the gap at entry i: the later entries move down one place.
void remove_line_point(int i) {
    std::memmove(&trace_line_points[i], &trace_line_points[i + 1],
                 sizeof(quax) * static_cast<size_t>(trace_line_count - i - 1));
    trace_line_count--;
}

} // namespace

int trace_lines(char mode, int n, quax* line) {
    quax p;
    if (!line_point(line, &p)) return 0;
    const uint16_t at = point_line(&p);
    int found = 0;
    for (int i = 0; i < trace_line_count;) {
        quax* e = &trace_line_points[i];
        const uint16_t ln = point_line(e);
        if (same_text(e, &p)) {
            switch (mode) {
            case 'c':
                if (ln == at) return 1;
                break;
            case 'a':
                if (ln >= at) {
                    // A break point the shift would carry before the line lay on a deleted line:
                    // it goes, rather than stop at a line nobody chose.
                    const int32_t moved = int32_t{ln} + n;
                    if (moved < at || moved > 0xFFFF) {
                        remove_line_point(i);
                        continue;
                    }
                    set_point_line(e, static_cast<uint16_t>(moved));
                }
                break;
            case 'd':
                if (at == 0 || ln == at) {
                    remove_line_point(i);
                    found = 1;
                    continue; // the entry moved into this place is examined too
                }
                break;
            }
        }
        i++;
    }
    return found;
}

int trace_levels(char mode, int16_t level) {
    int found = 0;
    for (int i = 0; i < trace_level_count;) {
        if (trace_level_points[i] >= level) {
            if (mode == 'c') return 1;
            std::memmove(&trace_level_points[i], &trace_level_points[i + 1],
                         sizeof(int16_t) * static_cast<size_t>(trace_level_count - i - 1));
            trace_level_count--;
            found = 1;
            continue;
        }
        i++;
    }
    return found;
}

void trace_clear() { trace_line_count = trace_level_count = 0; }

int run_check_break(int flag, quax* line) {
    if (q_is_null(line)) return 0;
    if (trace_line_count && trace_lines('c', 0, line)) return 1;
    return flag == 0 && trace_level_count && trace_levels('c', run_depth);
}

void run_shift_break_lines(int n, quax* line) {
    if (n && trace_line_count) trace_lines('a', n, line);
}

void run_remove_break_points(quax* line) {
    if (trace_line_count) trace_lines('d', 0, line);
}

// --- The built-ins -------------------------------------------------------------------------------

quax* trace_builtin_on() {
    state_set(trace_on);
    if (job_table[0]) job_table[0]->debug = 1;
    return nullptr;
}

quax* trace_builtin_off() {
    state_clear(trace_on);
    if (job_table[0]) job_table[0]->debug = 0;
    return nullptr;
}

// The value given, or null; a level is read as a signed 16-bit depth.
static int16_t level_of(quax* v) {
    int32_t n = val_get_int(v);
    return static_cast<int16_t>(n < -32768 ? -32768 : n > 32767 ? 32767 : n);
}

int trace_add(quax* point) {
    if (q_is_null(point)) return 0;
    if (q_is_record(point)) {
        quax p;
        if (!line_point(point, &p)) return 0;
        // A point already there answers true whether or not the table is full, so a toggle
        // (add, and delete when present) works on a full table too.
        if (trace_lines('c', 0, point)) return 1;
        if (trace_line_count >= TRACE_MOST_POINTS) {
            err_raise(720, "Too many break points");
            return -1;
        }
        quaxcpy(&trace_line_points[trace_line_count++], &p);
        return 0;
    }
    const int16_t level = level_of(point);
    if (trace_levels('c', level)) return 1;
    if (trace_level_count >= TRACE_MOST_POINTS) {
        err_raise(720, "Too many break points");
        return -1;
    }
    trace_level_points[trace_level_count++] = level;
    return 0;
}

quax* trace_builtin_add(quax* pt) { return trace_add(qmemptr(pt)) == 1 ? val_true() : nullptr; }

quax* trace_builtin_del(quax* pt) {
    quax* v = qmemptr(pt);
    if (q_is_null(v)) return nullptr;
    if (q_is_record(v)) trace_lines('d', 0, v);
    else trace_levels('d', level_of(v));
    return nullptr;
}

// Runs a text in the debugger's job, as Quax:Do with the job number 2 does.
static void run_in_debugger(const char* text) {
    quax job{};
    val_set_int(2, &job);
    quax_builtin_do(stoq(text), &job);
}

quax* trace_builtin_do() {
    if (quax_return_tf) return nullptr;
    trace_builtin_off();
    run_in_debugger("Debugger:Screen");
    return nullptr;
}

quax* trace_builtin_end() {
    if (!quax_return_tf) run_in_debugger("Win:Del");
    return nullptr;
}
