// Statement words (see statement.h).
#include "lang/statement.h"
#include <cctype>
#include <cstring>
#include <string>
#include <vector>
#include "core/cache.h"
#include "core/error.h"
#include "core/job.h"
#include "core/recfile.h"
#include "core/runstate.h"
#include "core/store_seams.h"
#include "lang/class.h"
#include "lang/eval.h"
#include "lang/event.h"
#include "lang/expression.h"
#include "lang/filemap.h"
#include "lang/frame.h"
#include "lang/text.h"
#include "window/window.h"

// The end and step of the For being set up (0 = not given).
static int32_t for_end = 0, for_step = 0;

// The rest of the statement's line, reduced; the value it leaves (a memory copy), or null.
static quax* rest_of_line() {
    expr_reduce(1);
    return run_pop_result();
}
// A line that leaves no value and one whose value resolves to null both count as false.
static bool condition() {
    quax* v = rest_of_line();
    return v && val_resolve(v) != nullptr;
}

// A line without text counts as indent 0, so callers compare only lines that run_next_text_line
// found; a blank line inside a block would otherwise look like its end.
static uint16_t indent_of(quax* line) { return text_line_indent(0, line); }

// Runs the block under the current line, when the next line with text lies deeper than indent.
// False when there is no such block.
static bool run_block_under(uint16_t indent) {
    // With no deeper line the current line stays where it was; after a block has run it is
    // wherever the block walk left it, so callers must set it again before they go on.
    quax* next = run_next_text_line(run_current_line);
    if (!next || indent_of(next) <= indent) return false;
    run_set_line(next);
    run_block(indent_of(next), 0);
    return true;
}

static bool is_else_line(quax* line) {
    return line && line_starts_with("else", run_handler_cast(stmt_builtin_else), line);
}
static bool is_case_line(quax* line) {
    return line && line_starts_with("case", run_handler_cast(stmt_builtin_case), line);
}

// The block walk goes on with the line after the current one, so a line that is still to be run is
// made current by stepping to the one before it.
static void step_back() { run_set_line(text_get_prev(run_current_line)); }

quax* stmt_builtin_if() {
    quax* if_line = run_current_line;
    uint16_t a = indent_of(if_line);
    if (condition()) {
        run_block_under(a);
        if (quax_return_tf || !run_current_line) return nullptr;
        quax* after = run_next_text_line(run_current_line);
        // The Else belongs to this If and is made the current line here, because an Else run as a
        // statement of its own only raises error 301.
        if (after && indent_of(after) == a && is_else_line(after)) run_set_line(after);
        return nullptr;
    }
    // The skip leaves the first line past the block as the current line, or null at the end of the
    // text. An Else found there at the same indent gets its block run; another line has not run
    // yet, so the walk is put one line before it.
    run_skip_block(a);
    quax* reached = run_current_line;
    if (reached && indent_of(reached) == a && is_else_line(reached)) {
        run_block_under(a);
        return nullptr;
    }
    if (reached) step_back();
    else run_set_line(text_get_last(if_line));
    return nullptr;
}

quax* stmt_builtin_else() {
    err_raise(301, "Misplaced 'else'");
    return nullptr;
}

// The loop line again after its block: found by walking back when an edit moved the lines.
static quax* loop_line_again(quax* remembered, uint16_t indent) {
    // Without an edit the remembered line still holds. After one, the walk back passes empty lines
    // and lines deeper than the loop: with the loop at indent 2 and its block at 4, it stops at
    // the first line with text at 2 or less.
    if (!run_edit_marker[job_current & 1]) return remembered;
    quax* l = run_current_line;
    while (l) {
        line_record* r = line_get(l);
        if (r && r->text && r->indent <= indent) break;
        l = text_get_prev(l);
    }
    return l ? l : remembered;
}

// Each call tests the condition once and runs the block at most once. The repetition comes from
// leaving the current line just before the While line, so that the block walk runs the statement
// again and reduces the condition afresh.
quax* stmt_builtin_while() {
    if (!condition()) return nullptr;
    uint16_t a = indent_of(run_current_line);
    int hold = run_hold_line(run_current_line);
    run_block_under(a);
    job_slot* job = job_slot_current;
    // After Return or Break the current line is not moved back, which is what ends the loop.
    if (!quax_return_tf && !(job && job->break_flag)) {
        quax* again = loop_line_again(run_held_line(hold), a);
        run_set_line(again);
        step_back();
    }
    run_release_line(hold);
    // Both flags are used up here, so that they do not act on a loop around this one.
    if (job) job->break_flag = job->continue_flag = 0;
    return nullptr;
}

// A step of 0 is tested like a negative one.
extern "C" int qfortest(int32_t value, int32_t end, int32_t step) {
    return step > 0 ? value <= end : value >= end;
}

// Thru and Step only leave their numbers in for_end and for_step; they must have run before
// stmt_builtin_for, which takes them over.
quax* stmt_builtin_thru() {
    for_end = val_get_int(run_pop_operand());
    return nullptr;
}
quax* stmt_builtin_step() {
    for_step = val_get_int(run_pop_operand());
    return nullptr;
}
quax* stmt_builtin_to() {
    err_raise(301, "Use \"thru\", not \"to\"");
    return nullptr;
}

// The slot of a local of the current frame, or null.
static quax* local_slot(quax* name) {
    quax* f = frame_find_local(0, name);
    if (!f) return nullptr;
    line_record* r = line_of(f);
    return &line_entries(r)[r->cursor].value;
}

quax* stmt_builtin_for(quax* variable, quax* equals, quax* start) {
    // The numbers are taken and cleared before any check or block, so neither a refused For nor
    // one nested in the block inherits them. A missing or zero Step becomes 1, a missing Thru
    // gives the end 0.
    const int64_t end = for_end, step = for_step ? for_step : 1;
    for_end = for_step = 0;
    const char* eq = qtos(equals);
    if (!eq || std::strcmp(eq, "=") != 0) {
        err_raise(302, "Bad syntax for \"=\"", "in For function");
        return nullptr;
    }
    // The name is kept as a text of its own, since the variable's word can be made again from it
    // after a flush and error messages need it after the block has run.
    std::string name = qtos(variable) ? qtos(variable) : "";
    quax var = variable ? *variable : quax{};
    if (!local_slot(&var)) {
        err_raise(304, "Missing value", name.c_str(), "in For function");
        return nullptr;
    }
    // The counter is wider than its values, so a bound at the limit of 32 bits still ends.
    int64_t counter = val_get_int(start);
    uint16_t a = indent_of(run_current_line);
    int hold = run_hold_line(run_current_line);
    int32_t flushes = cache_flush_count;
    job_slot* job = job_slot_current;
    for (;;) {
        // A memory flush in the block may have freed the loop variable's word.
        if (flushes != cache_flush_count) {
            flushes = cache_flush_count;
            if (quax* w = stoq(name.c_str())) var = *w;
        }
        // The slot is looked up anew in each round and not kept across the block, which may have
        // changed the frame's locals.
        quax* slot = local_slot(&var);
        if (!slot) {
            err_raise(304, "Lost value", name.c_str(), "in For function");
            break;
        }
        quax n{};
        val_set_int(static_cast<int32_t>(counter), &n);
        // The variable is set before the test, so after a full run it holds the first value past
        // the end: 1 thru 3 runs the block with 1, 2 and 3 and leaves 4. The count itself is kept
        // in counter, so an assignment to the variable in the block does not change the number of
        // rounds.
        qcpy(slot, &n);
        if (!(step > 0 ? counter <= end : counter >= end)) break;
        // run_block_under searches from the current line, so the loop line must be current before
        // each round.
        run_set_line(run_held_line(hold));
        run_block_under(a);
        if (quax_return_tf || (job && job->break_flag)) {
            if (job) job->break_flag = 0;
            run_release_line(hold);
            return nullptr;
        }
        // After an edit the loop line may be another one than was held, so the hold is renewed for
        // the next round.
        run_set_line(loop_line_again(run_held_line(hold), a));
        run_rehold_line(hold, run_current_line);
        if (job) job->continue_flag = 0;
        counter += step;
    }
    run_set_line(run_held_line(hold));
    run_release_line(hold);
    return nullptr;
}

// The result may be v itself, not a copy: for a value that is no text, for a QK_SUB value, and
// when no text can be made.
quax* val_lower_copy(quax* v) {
    if (!v || !q_is_text(v) || (v->kind & QK_SUB)) return v;
    const char* t = qtos(v);
    if (!t) return v;
    std::string s = t;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    quax* out = stoq(s.c_str());
    return out ? out : v;
}

// Lowered here as the Switch value is in stmt_builtin_switch, so "Red" matches "RED".
quax* stmt_builtin_case() {
    quax* v = val_lower_copy(rest_of_line());
    if (v) store_save_at_level(1, v);
    return v;
}

// A null switch_value means a Switch without a value: a Case then matches by its own value, when
// one of the first four data bytes is not 0.
static bool case_matches(quax* switch_value, quax* case_value) {
    if (switch_value) return val_equal(switch_value, case_value);
    if (!case_value) return false;
    uint8_t zero[4] = {};
    return std::memcmp(case_value->data, zero, 4) != 0;
}

// A word follows "Switch" on its line (before any comment): the line names a value, and the
// Case lines are compared with it even when it is null, as 0 is.
static bool names_value(quax* line) {
    // Entry 0 is the Switch word itself, so entry 1 is the first word after it.
    quax* l = line_value(line);
    word_entry* w = l ? line_entry(l, 1) : nullptr;
    if (!w) return false;
    const char* t = q_is_text(&w->value) ? qtos(&w->value) : nullptr;
    return !(t && std::strcmp(t, "|") == 0);
}

// Case lines are run one after another until the first match, so later ones are never evaluated.
// An Else is taken as soon as it is reached, and Cases below it are not tried.
quax* stmt_builtin_switch() {
    quax* sw = run_current_line;
    uint16_t d = indent_of(sw);
    quax* v = rest_of_line();
    quax value{};
    // Copied, because running the Case lines produces further values while this one is still
    // needed.
    if (v) quaxcpy(&value, val_lower_copy(v));
    bool has_value = v != nullptr || names_value(sw);
    quax* l = run_next_text_line(sw);
    // The first line under the Switch sets the indent of its Case and Else lines; deeper lines are
    // their blocks and are passed over.
    int case_indent = l && indent_of(l) > d ? indent_of(l) : -1;
    for (; l && indent_of(l) > d; l = run_next_text_line(l)) {
        if (indent_of(l) != case_indent) continue;
        if (is_case_line(l)) {
            run_set_line(l);
            quax* cv = run_line(0);
            if (quax_return_tf) return nullptr;
            if (!case_matches(has_value ? &value : nullptr, cv)) continue;
            // Case lines directly below one another share the block under the last: with "case 1",
            // "case 2" and then a block, a match on 1 runs the block under "case 2" without
            // evaluating that line.
            quax* m = l;
            while (quax* n = run_next_text_line(m)) {
                if (indent_of(n) != case_indent || !is_case_line(n)) break;
                m = n;
            }
            run_set_line(m);
            run_block_under(static_cast<uint16_t>(case_indent));
            break;
        }
        if (is_else_line(l)) {
            run_set_line(l);
            run_block_under(static_cast<uint16_t>(case_indent));
            break;
        }
    }
    if (quax_return_tf) return nullptr;
    // Whatever ran, the skip starts from the Switch line, so the rest of its Cases is passed over
    // as one block.
    run_set_line(sw);
    run_skip_block(d);
    if (run_current_line) step_back();
    else run_set_line(text_get_last(sw));
    return nullptr;
}

quax* stmt_builtin_return() {
    quax* v = rest_of_line();
    if (v && (v->kind & (QK_INDIRECT | QK_RECORD)) == (QK_INDIRECT | QK_RECORD)) {
        store_save_at_level(1, v);
        v->kind &= static_cast<uint8_t>(~QK_STORED);
    }
    if (job_slot_current) quaxcpy(&job_slot_current->return_value, v);
    // If, While, For and Switch test this flag after running a block and return without setting
    // the current line, so it stays null up through all nested blocks.
    quax_return_tf = 1;
    run_set_line(nullptr);
    return v;
}

// The flag is cleared by the While or For it ends. Switch neither tests nor clears it, so a Break
// in a Case block reaches the loop around the Switch.
quax* stmt_builtin_break() {
    if (job_slot_current) job_slot_current->break_flag = 1;
    return nullptr;
}
quax* stmt_builtin_continue() {
    if (job_slot_current) job_slot_current->continue_flag = 1;
    return nullptr;
}
quax* stmt_builtin_here() { return itoq(run_depth); }
quax* stmt_builtin_true() { return val_true(); }
quax* stmt_builtin_null() { return nullptr; }

quax* quax_builtin_print(quax* v) { return qmemptr(v); }

quax* quax_builtin_say(quax* v) {
    win_say(qtos(v));
    return nullptr;
}

quax* quax_builtin_show(quax* v, quax* label) {
    std::string out;
    const char* l = qtos(label);
    // The label is copied before the value is converted, since the text of a number lies in a
    // buffer that the next conversion overwrites. Label "n" with the value 5 gives "n:5 ".
    if (l) out = std::string(l) + ":";
    quax* r = val_resolve(v);
    const char* t = r && !q_is_record(r) ? qtos(r) : nullptr;
    if (t) {
        while (*t == ' ') t++;
        out += t;
    } else {
        line_record* s = r && q_is_record(r) ? line_get(r) : nullptr;
        out += s && s->count > 1 ? "(Structure)" : "(Null)";
    }
    out += " ";
    win_say(out.c_str());
    return val_true();
}

// Entry 0 takes the class's definition line as value and its name as name. When the class is null
// or not found, the name is the word std_quax and the value is not set. Gives null when no record
// could be made.
quax* new_structure(quax* class_name) {
    quax* s = store_new_record(2, 0, "New", nullptr, nullptr);
    if (!s) return nullptr;
    line_record* r = line_of(s);
    r->count = 2;
    quax* line = q_is_null(class_name) ? nullptr : class_find(1, class_name);
    word_entry* e = line_entries(r);
    if (line) {
        quaxcpy(&e[0].value, line);
        quaxcpy(&e[0].name, class_name);
    } else {
        quaxcpy(&e[0].name, val_word(std_quax));
    }
    return s;
}

quax* stmt_builtin_new() {
    // All operands are copied off the frame first, down to first_operand, before any local is
    // added to it.
    std::vector<word_entry> words;
    while (quax* f = run_frame_head()) {
        line_record* r = line_of(f);
        if (r->count <= r->first_operand) break;
        words.push_back(line_entries(r)[--r->count]);
    }
    for (word_entry& w : words) {
        const char* t = qtos(&w.value);
        if (!t || !q_is_text(&w.value)) continue;
        if (std::strcmp(t, "|") == 0) break;
        // Only a word that begins with a letter or an underscore declares a local; other words are
        // passed over.
        if (!std::isalpha(static_cast<unsigned char>(t[0])) && t[0] != '_') continue;
        if (!job_slot_current || job_slot_current->at_method_top != 1) {
            std::string name = t;
            err_raise(720, "New", name.c_str(), "is not at method top");
            return nullptr;
        }
        quax name = w.value;
        // The name part of the operand gives the class of the structure, its value the name of the
        // local.
        quax* s = new_structure(&w.name);
        quax ref{};
        quaxcpy(&ref, s);
        frame_add_local(&name, &ref);
    }
    run_cut_operands(0);
    return val_true();
}

// Windows and data files are released by run_depth, so this must run while run_depth still stands
// at the level that ends.
void run_release_level() {
    win_close_level(run_depth);
    event_release();
    fmap_close_level();
    rec_leave_level(run_depth);
}

void run_release_levels() { run_release_level(); }
