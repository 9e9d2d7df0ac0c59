// Line preparation and right-to-left evaluation (see eval.h).
#include "lang/eval.h"
#include <cstring>
#include <string>
#include <strings.h>
#include "core/error.h"
#include "core/job.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/store_seams.h"
#include "lang/expression.h"
#include "lang/parse.h"
#include "lang/statement.h"
#include "lang/text.h"

// Characters marked as operators when they stand alone, and those that may begin a two-character
// operator ending in '='.
static constexpr const char* OPERATOR_CHARS = "[].<=#>*&-+/%?&~!";
static constexpr const char* JOINING_CHARS = "=+-*/%<>&^?!";

// A built-in marked by mark_builtin holds an integer, so this gives null for it and the callers'
// word tests pass over it.
static const char* entry_text(word_entry* e) { return q_is_text(&e->value) ? qtos(&e->value) : nullptr; }

static void set_text(word_entry* e, const char* text, uint8_t flags) {
    quaxcpy(&e->value, stoq(text));
    e->flags = flags;
}

// Closes the gap by moving the entries behind `at` down one place: with 5 entries and at 2,
// entries 3 and 4 become 2 and 3 and the count drops to 4. A loop over the line must step its
// index back afterwards, or it skips the entry that moved into the gap.
static void remove_entry(quax* line, int at) {
    line_record* r = line_of(line);
    word_entry* e = line_entries(r);
    std::memmove(e + at, e + at + 1, (r->count - at - 1) * sizeof(word_entry));
    r->count--;
}

// Needs at >= 1, because the entry in front is rewritten. For the words a < = b, at is 2: entry 1
// becomes "<=", entry 2 goes, and b moves from 3 to 2. The flags are replaced as a whole, so the
// joined operator keeps nothing of the first character's marks.
void join_operator(int at, char c1, char c2, quax* line) {
    const char op[3] = {c1, c2, 0};
    set_text(line_entries(line_of(line)) + at - 1, op, WE_OPERATOR | WE_LITERAL);
    remove_entry(line, at);
}

// Works on a line in either state. A line that still has only its text is parsed first. Once
// prepared, a built-in's word 0 no longer holds its name but the handler id, so it is compared by
// handler; otherwise the text is compared.
bool line_starts_with(const char* name, run_handler h, quax* line) {
    quax* l = line_value(line);
    if (!l) return false;
    line_record* r = line_of(l);
    if (!r->entries && r->text) word_parse_line(true, l);
    word_entry* w = line_entry(l, 0);
    if (!w) return false;
    if (w->flags & WE_BUILTIN) return run_handler_of(static_cast<uint32_t>(q_int(&w->value))) == h;
    const char* t = entry_text(w);
    return t && strcasecmp(t, name) == 0;
}

// The first source that knows a class wins: a class already in out, then class_part, then the name
// of entry 0 of the structure the operand refers to. Text lines and frames are excluded from that
// last step, since their entry 0 does not name a class.
void operand_class(int use_own, quax* operand, const quax* class_part, quax* out) {
    if (!out || !q_is_null(out)) return;
    if (!q_is_null(class_part)) {
        quaxcpy(out, class_part);
        return;
    }
    quax* s = operand && q_is_record(operand) ? val_resolve_member("a", operand) : nullptr;
    line_record* r = s && q_is_record(s) ? line_get(s) : nullptr;
    if (r && r->count && !(r->flags & (LR_TEXT_LINE | LR_FRAME))) {
        quaxcpy(out, &line_entries(r)[0].name);
        return;
    }
    if (use_own && class_part) quaxcpy(out, class_part);
}

// Marks a word as a built-in call: its value takes the handler and the argument count.
static void mark_builtin(word_entry* e, const run_builtin& b) {
    quax v{};
    uint32_t id = run_handler_id(b.handler);
    // Bytes 0 to 3 hold the handler id and bytes 4 and 5 the argument count. As the kind is
    // integer, q_int reads back just the id, which is what line_starts_with relies on.
    std::memcpy(v.data, &id, 4);
    std::memcpy(v.data + 4, &b.argc, 2);
    v.size = 6;
    v.kind = QK_INT;
    e->value = v;
    e->flags |= WE_BUILTIN | WE_LITERAL;
}

void prepare_line(int line_flag, quax* line) {
    quax* l = line_value(line);
    if (!l) return;
    line_record* r = line_of(l);
    if (r->flags & LR_PREPARED) return;
    word_drop_entries(l);
    r = line_of(l);
    if (!r->entries) word_parse_line(true, l);
    r = line_of(l);
    // Set before the words are looked at, so a line that raises the parenthesis error below still
    // counts as prepared and is not worked through again on its next run.
    r->flags |= LR_PREPARED;
    bool new_mode = false, for_mode = false, classless = false;
    char previous = 0;
    int balance = 0;
    for (int i = 0; i < r->count; i++) {
        word_entry* e = line_entries(r) + i;
        const char* t = entry_text(e);
        if (!t) {
            previous = 0;
            continue;
        }
        size_t n = std::strlen(t);
        // After New as the first word, the rest of the line is data: its words become literals and
        // are never looked up as calls or variables. A lone | still ends the line as a comment.
        if (new_mode) {
            e->flags |= WE_LITERAL;
            if (n == 1 && t[0] == '|') {
                r->count = static_cast<uint16_t>(i);
                break;
            }
            continue;
        }
        // The first word after For, with or without an opening parenthesis before it, is the loop
        // variable. It is marked literal so that evaluation pushes its name and does not look up
        // its value.
        if (for_mode && !(n == 1 && t[0] == '(')) {
            e->flags |= WE_LITERAL;
            for_mode = false;
            continue;
        }
        // The spelled-out forms become the operators the reducer knows. A word already marked
        // literal keeps its text, so a literal "and" stays a word.
        if (!(e->flags & WE_LITERAL) && ((n == 3 && strcasecmp(t, "and") == 0) ||
                                         (n == 2 && strcasecmp(t, "or") == 0))) {
            set_text(e, n == 3 ? "&&" : "??", WE_OPERATOR | WE_LITERAL);
            previous = 0;
            continue;
        }
        if (e->flags & WE_LITERAL) {
            previous = 0;
            continue;
        }
        if (n >= 2) {
            previous = 0;
            // A word in braces is run as a text when it is evaluated.
            if (t[0] == '{') continue;
            word_entry* next = i + 1 < r->count ? e + 1 : nullptr;
            run_builtin b{};
            if (run_builtin_find(&e->name, &e->value, &b)) {
                mark_builtin(e, b);
                // In a line with a built-in that has no class, a lone = further right is taken as
                // a comparison and turned into "==". For clears the mark again below, so the =
                // after its loop variable stays as it is.
                if (q_is_null(&e->name)) classless = true;
                if (i == 0) {
                    if (b.handler == run_handler_cast(stmt_builtin_new)) new_mode = true;
                    else if (b.handler == run_handler_cast(stmt_builtin_for)) {
                        for_mode = true;
                        classless = false;
                    }
                }
                continue;
            }
            // The order of the lookups decides what a word means. With a class of its own, a
            // method comes before a local. Without one, a built-in of the next word's class comes
            // first, then a local. What is left is marked as a method call even when no method is
            // found yet.
            quax* text = nullptr;
            if (!q_is_null(&e->name)) {
                text = run_method_find(&e->name, &e->value);
                if (!text && frame_find_local(line_flag, &e->value)) continue;
            } else if (next && !q_is_null(&next->name) && run_builtin_find(&next->name, &e->value, &b)) {
                mark_builtin(e, b);
                continue;
            } else if (frame_find_local(line_flag, &e->value)) {
                // A local of two or more letters ("New total", a parameter "who") is read as the
                // variable; it shadows a method of the same name.
                continue;
            }
            e->flags |= WE_METHOD | WE_LITERAL;
            if (!text) {
                quax* cls = !q_is_null(&e->name) ? &e->name : next ? &next->name : nullptr;
                text = run_method_find(cls, &e->value);
            }
            // With the method's text in the entry, later runs need no lookup. If nothing was
            // found, the entry keeps the method's name.
            if (text) quaxcpy(&e->value, line_value(text));
            continue;
        }
        // One character.
        char c = t[0];
        if (std::strchr(OPERATOR_CHARS, c)) e->flags |= WE_OPERATOR | WE_LITERAL;
        // Round and square brackets share one count, and a comment cut off at | no longer takes
        // part in it. Opening ones subtract and closing ones add, so f(a[1]) goes -1, -2, -1, 0.
        if (c == '(' || c == '[') balance--;
        if (c == ')' || c == ']') balance++;
        if (c == ',' || c == '.' || c == ';') {
            // The index steps back because the following word now stands at this place. Clearing
            // previous keeps characters on both sides of a separator from being joined.
            remove_entry(l, i--);
            previous = 0;
            continue;
        }
        if (c == '|') {
            r->count = static_cast<uint16_t>(i);
            break;
        }
        bool joined = false;
        // The character before decides: after < this makes "<=", after another = it makes "==".
        // With nothing to join, = stays an assignment unless a classless built-in came earlier in
        // the line.
        if (c == '=') {
            if (previous) {
                join_operator(i--, previous, '=', l);
                joined = true;
            } else if (classless) {
                set_text(e, "==", WE_OPERATOR | WE_LITERAL);
            }
        } else if ((c == '?' || c == '&' || c == '+' || c == '-') && previous == c) {
            join_operator(i--, c, c, l);
            joined = true;
        } else if (c == '>' && previous == '-') {
            join_operator(i--, '-', '>', l);
            // The index now stands on the joined arrow, so i + 1 is the word behind it. It names a
            // member and is marked literal, or evaluation would look for a local of that name.
            if (i + 1 < r->count) line_entries(r)[i + 1].flags |= WE_LITERAL;
            joined = true;
        } else if (c == '>' && previous == '<') {
            join_operator(i--, '!', '=', l);
            joined = true;
        }
        // A joined operator cannot join again: of three = in a row the first two become "==" and
        // the third starts afresh.
        if (joined) previous = 0;
        else previous = std::strchr(JOINING_CHARS, c) ? c : 0;
    }
    if (balance != 0) err_raise(716, "Mismatched parentheses in", line_text(r));
}

// Re-reads the current line after a call (a statement may have moved it) and prepares it.
static quax* reread_line(int line_flag) {
    quax* l = run_current_line;
    if (l && !(line_of(l)->flags & LR_PREPARED)) prepare_line(line_flag, l);
    return l;
}

static bool is_new_line(quax* l) { return line_starts_with("new", run_handler_cast(stmt_builtin_new), l); }

// The first following line with text becomes the pending block when it lies deeper.
static void find_pending_block() {
    quax* next = run_next_text_line(run_current_line);
    if (next && text_line_indent(0, next) > text_line_indent(0, run_current_line)) {
        quaxcpy(&run_pending_block, next);
        store_save_at_level(1, &run_pending_block);
    } else {
        run_pending_block = {};
    }
}

// Walks the words from right to left, pushing operands and running calls as they are met, so a
// call finds its arguments already on the stack. A closing parenthesis starts a nested run that
// stops at the opening one. Index is shared by reference, so the outer run goes on with the word
// left of the group.
void eval_line(int line_flag, int& index) {
    run_operand_base = -1;
    bool operator_seen = false, call_made = false, at_paren = false;
    int32_t group_base = -1;
    quax* line = run_current_line;
    while (index > 0 && line) {
        if (quax_return_tf) break;
        index--;
        run_word_index = static_cast<int16_t>(index);
        word_entry* e = line_entry(line, index);
        if (!e) break;
        const char* t = entry_text(e);
        if (t && !(e->flags & WE_LITERAL)) {
            if (t[0] == '(' && !t[1]) {
                at_paren = true;
                break;
            }
            if (t[0] == ')' && !t[1]) {
                quax* f = run_frame_head();
                if (!f) break;
                uint16_t saved = line_of(f)->first_operand;
                uint16_t start = line_of(f)->count;
                // Raising first_operand to the present count hides the outer operands from the
                // group, so its reduction cannot reach them. The old value goes back after the
                // nested run, through a frame head that is fetched again.
                line_of(f)->first_operand = start;
                eval_line(line_flag, index);
                line = reread_line(line_flag);
                if ((f = run_frame_head())) line_of(f)->first_operand = saved;
                group_base = start;
                continue;
            }
            if (t[0] == '{') {
                // The text is copied because running it may change or move the line that t points
                // into.
                std::string inner(t + 1);
                quax* out = run_eval_text(stoq(inner.c_str()), nullptr);
                line = reread_line(line_flag);
                run_push_operand(0, out, nullptr);
                group_base = -1;
                continue;
            }
            quax* holder = frame_find_local(line_flag, &e->value);
            if (!holder) {
                std::string word = t;
                err_raise(711, "What is", word.c_str(), "?");
                group_base = -1;
                continue;
            }
            quax ref{}, cls{};
            uint16_t at = line_of(holder)->cursor;
            // Member numbers count from one while the frame's cursor counts from zero: a local in
            // entry 3 becomes member 4. The operand is a reference to the variable and not its
            // value, so an assignment can write through it.
            val_make_member_ref(static_cast<uint8_t>(at + 1), holder, &ref);
            operand_class(0, &ref, nullptr, &cls);
            run_push_operand(0, &ref, &cls);
            group_base = -1;
            continue;
        }
        if (e->flags & (WE_BUILTIN | WE_METHOD)) {
            // Limits the reduction to a group standing directly right of the call. In f(a) + b the
            // stack is b, +, a and the group starts at 2, so a stays alone and + b waits for the
            // result of f. In f a + b there is no group, the base is -1, and a + b is added up
            // before f runs.
            run_operand_base = group_base;
            group_base = -1;
            if (operator_seen) expr_reduce(0);
            quax cls{};
            if (quax* f = run_frame_head()) {
                line_record* r = line_of(f);
                // As words are pushed from the right, the top of the stack is the first argument.
                // Its class becomes the class of the call.
                if (r->count > r->first_operand) {
                    word_entry* top = line_entries(r) + r->count - 1;
                    operand_class(1, &top->value, &top->name, &cls);
                }
            }
            find_pending_block();
            if (e->flags & WE_BUILTIN) {
                if (job_slot_current && job_slot_current->at_method_top == 1 && !is_new_line(line))
                    job_slot_current->at_method_top = 0;
                // A copy, because the call may change the line and with it the entry.
                word_entry call = *e;
                quax* out = call_builtin(&call);
                if (q_is_null(&cls) && out && q_is_record(out)) operand_class(0, out, nullptr, &cls);
                run_push_operand(0, out, &cls);
            } else {
                // A class written with the method wins over the class of the first argument.
                quax mcls = q_is_null(&e->name) ? cls : e->name;
                quax method = e->value;
                // The entry caches the method's text; a call that changed the line leaves it be.
                call_method(&mcls, &method, run_current_line == line ? e : nullptr);
            }
            call_made = true;
            if (state_has(exit_requested)) break;
            if (index > 0) line = reread_line(line_flag);
            run_operand_base = -1;
            continue;
        }
        run_push_operand(e->flags, &e->value, &e->name);
        if (e->flags & WE_OPERATOR) operator_seen = true;
        group_base = -1;
    }
    // The full reduction, with comparisons, logic and assignment, comes once the walk is over. An
    // expression counts as a call, so a line such as a = 1 raises no error 712.
    if (operator_seen) {
        expr_reduce(1);
        call_made = true;
    }
    // A method line that ran neither a call nor an operator did nothing, which is an error unless
    // its text is just the word start. Groups are left out by at_paren, and texts by line_flag.
    // The operands it pushed are then dropped.
    if (line_flag == 0 && !quax_return_tf && !at_paren && index == 0 && !call_made) {
        const char* text = line ? line_text(line_of(line)) : nullptr;
        const char* s = text;
        while (s && *s == ' ') s++;
        if (!s || strcasecmp(s, "start") != 0) err_raise(712, "Don't know how to", text);
        if (quax* f = run_frame_head()) line_of(f)->count = line_of(f)->first_operand;
    }
}

quax* run_line(int line_flag) {
    if (state_has(exit_requested)) return nullptr;
    quax* l = run_current_line;
    if (!l || !q_is_record(l)) return nullptr;
    // The current line is read again after this check and after the line check below, and a null
    // there ends the run. A line that was exchanged meanwhile is prepared before it is evaluated.
    qfarheapcheck(0);
    l = run_current_line;
    if (!l) return nullptr;
    if (!(line_of(l)->flags & LR_PREPARED)) prepare_line(line_flag, l);
    if (line_flag == 0 && !is_new_line(l)) {
        run_line_check(1);
        l = run_current_line;
        if (!l) return nullptr;
        if (!(line_of(l)->flags & LR_PREPARED)) prepare_line(line_flag, l);
    }
    quax result{};
    line_record* r = line_of(l);
    if (r->count) {
        // The text errors name is this line's while it runs, and the caller's again afterwards:
        // a line that has ended may be freed, and nothing may keep pointing into it.
        const char* outer_text = run_line_text;
        run_line_text = line_text(r);
        int index = r->count;
        eval_line(line_flag, index);
        run_line_text = outer_text;
        // The result is taken off before the operands are cut back to first_operand below. During
        // a return the cut is left out, and the operands stay on the frame.
        quaxcpy(&result, run_pop_operand());
        if (state_has(exit_requested)) result = {};
    }
    if (!quax_return_tf) {
        if (quax* f = run_frame_head()) line_of(f)->count = line_of(f)->first_operand;
    }
    return q_is_null(&result) ? nullptr : qmemptr(&result);
}
