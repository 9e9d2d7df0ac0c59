// Expressions and operators (see expression.h).
#include "lang/expression.h"
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <string>
#include "core/error.h"
#include "core/memory.h"
#include "core/util.h"
#include "core/runstate.h"
#include "lang/element.h"
#include "lang/eval.h"
#include "lang/frame.h"
#include "lang/statement.h"
#include "lang/array.h"

// Reduces the operands and operators on the current frame's stack to values. Words are pushed from
// right to left, so for an operator at index i the left operand is at i + 1 and the right one at i
// - 1. expr_reduce scans downwards, which is left to right in the text, and hands each operator to
// the routine for its kind. That routine stores a result in one of the entries, if there is one,
// and closes the gap with stack_collapse. Indexes above the gap change with it, so the loops check
// them against the count again.
static word_entry* stack_entry(int i) {
    quax* f = run_frame_head();
    return f ? line_entries(line_of(f)) + i : nullptr;
}
static int stack_count() {
    quax* f = run_frame_head();
    return f ? line_of(f)->count : 0;
}
// Null for an operand, so a text operand that looks like "+" is not taken for an operator.
static const char* op_text(word_entry* e) {
    return e && (e->flags & WE_OPERATOR) && q_is_text(&e->value) ? qtos(&e->value) : nullptr;
}
static bool op_is(word_entry* e, const char* text) {
    const char* t = op_text(e);
    return t && t[0] == text[0] && std::strcmp(t, text) == 0;
}

void word_set_entry(word_entry* e, const quax* value, const quax* class_part) {
    if (!e) return;
    // Both sources are copied before anything is written, as they may lie in the entry being set.
    // Clearing the flags turns a former operator entry into an operand.
    quax v = value ? *value : quax{}, c = class_part ? *class_part : quax{};
    quaxcpy(&e->value, value ? &v : nullptr);
    quaxcpy(&e->name, class_part ? &c : nullptr);
    e->column = 0;
    e->flags = 0;
}

// Removes n entries from `at` on and moves the rest down: of 6 entries, at 2 with n 3 moves entry
// 5 to 2 and leaves 3. An n that reaches past the top is cut, and an `at` outside the stack does
// nothing.
void stack_collapse(int at, int n) {
    quax* f = run_frame_head();
    if (!f || n <= 0) return;
    line_record* r = line_of(f);
    if (at < 0 || at >= r->count) return;
    if (at + n > r->count) n = r->count - at;
    word_entry* e = line_entries(r);
    std::memmove(e + at, e + at + n, (r->count - at - n) * sizeof(word_entry));
    r->count = static_cast<uint16_t>(r->count - n);
}

// Returns v itself when it is no text, is empty or does not read as a number, so a caller can use
// the result without a further test. At most 255 characters are looked at.
quax* val_numeric_text(quax* v) {
    if (!v || !q_is_text(v)) return v;
    const char* t = qtos(v);
    if (!t || !*t) return v;
    char work[256];
    const size_t length = strnlen(t, sizeof work - 1); // cut as a formatted copy would cut it
    std::memcpy(work, t, length);
    work[length] = 0;
    if (val_classify_text(work, false) & SCAN_NOT_NUMBER) return v;
    bool numbers = state_has(numbers_recognised);
    // val_from_text depends on this state, so it is switched on for the one call and switched off
    // again only if it was off before.
    state_set(numbers_recognised);
    quax* n = val_from_text(work);
    if (!numbers) state_clear(numbers_recognised);
    return n ? n : v;
}

// Gives -1, 0 or 1 without regard to case, with null as the empty text. "Ab" against "abc" ends at
// the third character, 0 against c, and gives -1. The bytes are read as unsigned because tolower
// does not accept negative values.
int expr_compare_text(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; x++, y++) {
        int p = std::tolower(*x), q = std::tolower(*y);
        if (p != q || !p) return p < q ? -1 : p > q ? 1 : 0;
    }
}

// --- Binary arithmetic ---------------------------------------------------------------------------

static bool is_number(quax* v) { return v && (v->kind & QK_NUMBER) && !q_is_text(v) && !q_is_record(v); }
// Null takes part in arithmetic as zero, so a variable without a value can be counted up.
static bool int_or_null(quax* v) { return !v || q_is_int(v); }
static bool number_or_null(quax* v) { return !v || is_number(v); }

// Results of numbers are made in one scratch value, not on the heap: the caller copies the result
// into its entry at once, and a loop that counts makes no garbage.
static quax arith_result;
// Zero is represented by null: 3 - 3 and a false comparison both give a null pointer, which
// word_set_entry stores as a null value. As the scratch value is shared, a result must be copied
// before the next one is made.
static quax* int_value(int32_t n) { return n ? val_set_int(n, &arith_result) : nullptr; }
static quax* double_value(double d) {
    val_set_double(d, &arith_result);
    return q_is_null(&arith_result) ? nullptr : &arith_result;
}
static quax* from_bool(bool b) { return int_value(b ? 1 : 0); }

static quax* int_arith(const char* op, int32_t a, int32_t b) {
    const int64_t x = a, y = b;
    // 2147483647 + 1 gives the low half -2147483648, which differs from the double 2147483648, so
    // the double is returned. 7 / 2 gives 3 against 3.5 and becomes 3.5, while 6 / 2 stays the
    // integer 3.
    auto wide = [](int64_t exact, double d) {
        // The 32-bit result unless the exact one does not fit or has a fraction: then the double.
        int32_t low = static_cast<int32_t>(static_cast<uint32_t>(exact));
        return d != 0.0 && d != static_cast<double>(low) ? double_value(d) : int_value(low);
    };
    char c = op[0];
    bool two = op[1] != 0;
    if (!two) {
        switch (c) {
        case '+': return wide(x + y, static_cast<double>(x) + static_cast<double>(y));
        case '-': return wide(x - y, static_cast<double>(x) - static_cast<double>(y));
        case '*': return wide(x * y, static_cast<double>(x) * static_cast<double>(y));
        case '/': return y == 0 ? nullptr : wide(x / y, static_cast<double>(x) / static_cast<double>(y));
        // Worked out in 64 bits, so the lowest integer with the divisor -1 does not overflow.
        // Division and remainder by zero give null.
        case '%': return y == 0 ? nullptr : int_value(static_cast<int32_t>(x % y));
        case '&': return int_value(a & b);
        // The bitwise or is written ?, since a | in a line starts a comment. ~ between two
        // operands is the exclusive or.
        case '?': return int_value(a | b);
        case '~': return int_value(a ^ b);
        case '<': return from_bool(a < b);
        case '>': return from_bool(a > b);
        }
        return nullptr;
    }
    if (std::strcmp(op, "<=") == 0) return from_bool(a <= b);
    if (std::strcmp(op, ">=") == 0) return from_bool(a >= b);
    if (std::strcmp(op, "==") == 0) return from_bool(a == b);
    if (std::strcmp(op, "!=") == 0) return from_bool(a != b);
    if (std::strcmp(op, "&&") == 0) return from_bool(a && b);
    if (std::strcmp(op, "??") == 0) return from_bool(a || b);
    return nullptr;
}

static int32_t truncate_int(double d) {
    // The limits lie one beyond the integer range because fractions are cut: -2147483648.5 still
    // fits. Values outside saturate, and a NaN, which fails each comparison, gives 0.
    if (!(d > -2147483649.0 && d < 2147483648.0)) return d < 0 ? INT32_MIN : d > 0 ? INT32_MAX : 0;
    return static_cast<int32_t>(d);
}

static quax* double_arith(const char* op, double a, double b) {
    if (!op[1]) {
        switch (op[0]) {
        case '+': return double_value(a + b);
        case '-': return double_value(a - b);
        case '*': return double_value(a * b);
        case '/': return b == 0.0 ? nullptr : double_value(a / b);
        case '<': return double_value(a < b ? 1.0 : 0.0);
        case '>': return double_value(a > b ? 1.0 : 0.0);
        // Remainder and the bit operators work on the whole parts.
        case '%': case '&': case '?': case '~': return int_arith(op, truncate_int(a), truncate_int(b));
        }
        return nullptr;
    }
    if (std::strcmp(op, "<=") == 0) return from_bool(a <= b);
    if (std::strcmp(op, ">=") == 0) return from_bool(a >= b);
    if (std::strcmp(op, "==") == 0) return from_bool(a == b);
    if (std::strcmp(op, "!=") == 0) return from_bool(a != b);
    if (std::strcmp(op, "&&") == 0) return from_bool(a != 0.0 && b != 0.0);
    if (std::strcmp(op, "??") == 0) return from_bool(a != 0.0 || b != 0.0);
    return nullptr;
}

static double number_of(quax* v) { return !v ? 0.0 : q_is_int(v) ? q_int(v) : q_double(v); }

// Two structures are equal when their entries from entry 1 on are the same bytes.
static int compare_records(quax* a, quax* b) {
    // Entry 0 is left out, so the name of the class does not matter. Structures that differ are
    // ordered by their address, so a < or > between them says nothing about their contents.
    line_record* x = a ? line_get(a) : nullptr;
    line_record* y = b ? line_get(b) : nullptr;
    if (x && y && x->count == y->count && x->count > 1 && x->entries && y->entries &&
        std::memcmp(line_entries(x) + 1, line_entries(y) + 1, (x->count - 1) * sizeof(word_entry)) == 0)
        return 0;
    if (x == y) return 0;
    return x < y ? -1 : 1;
}

static uint32_t text_length_of(quax* v) {
    // The size of a text value includes its closing zero, and zero bytes inside the text count
    // towards the length, which strlen would miss.
    if (v && q_is_text(v)) return v->size ? v->size - 1u : 0;
    const char* t = val_get_text(v);
    return t ? static_cast<uint32_t>(std::strlen(t)) : 0;
}

static quax* text_arith(const char* op, quax* a, quax* b) {
    const char* tb = val_get_text(b);
    std::string left = val_get_text(a) ? val_get_text(a) : "";
    std::string right = tb ? tb : "";
    if (std::strcmp(op, "+") == 0) {
        uint32_t la = text_length_of(a), lb = text_length_of(b);
        std::string joined = left.substr(0, std::min<size_t>(la, left.size()));
        joined.resize(la, '\0');
        std::string r2 = right.substr(0, std::min<size_t>(lb, right.size()));
        r2.resize(lb, '\0');
        joined += r2;
        // A text with a zero byte inside must be made with its length given, because stoq takes no
        // length and would end at that byte.
        if (std::strlen(joined.c_str()) != joined.size())
            return spadtoq(static_cast<int16_t>(joined.size()), 0, joined.data());
        return stoq(joined.c_str());
    }
    if (std::strcmp(op, "&&") == 0) return from_bool(a && b);
    if (std::strcmp(op, "??") == 0) return from_bool(a || b);
    int c;
    // Structures are compared as such only when neither side yields a text and each is a structure
    // or null. Otherwise the texts decide, without regard to case: "abc" == "ABC" is true.
    bool records = (!a || q_is_record(a)) && (!b || q_is_record(b));
    if (left.empty() && right.empty() && records) c = compare_records(a, b);
    else c = expr_compare_text(left.c_str(), right.c_str());
    if (std::strcmp(op, "==") == 0) return from_bool(c == 0);
    if (std::strcmp(op, "!=") == 0) return from_bool(c != 0);
    if (std::strcmp(op, "<") == 0) return from_bool(c < 0);
    if (std::strcmp(op, ">") == 0) return from_bool(c > 0);
    if (std::strcmp(op, "<=") == 0) return from_bool(c <= 0);
    if (std::strcmp(op, ">=") == 0) return from_bool(c >= 0);
    return nullptr;
}

quax* expr_arith(const char* op, quax* left, quax* right) {
    if (!op || !*op) return nullptr;
    quax* a = val_resolve(left);
    quax* b = val_resolve(right);
    // For + and the comparing and logical operators a text becomes a number only when the other
    // side is one; for the rest it is always tried. So "3" * "4" is 12, "3" + "4" is "34" and 3 +
    // "4" is 7. A text that is no number stays a text, and then "x" * 2 gives null.
    bool plain = !std::strchr("+><?&=!", op[0]);
    if (plain || is_number(a)) b = val_numeric_text(b);
    if (plain || is_number(b)) a = val_numeric_text(a);
    if (int_or_null(a) && int_or_null(b)) return int_arith(op, a ? q_int(a) : 0, b ? q_int(b) : 0);
    if (number_or_null(a) && number_or_null(b)) return double_arith(op, number_of(a), number_of(b));
    return text_arith(op, a, b);
}

void expr_binary(int at) {
    word_entry* e = stack_entry(at);
    const char* t = op_text(e);
    if (!t) return;
    std::string op = t;
    quax* out = expr_arith(op.c_str(), &stack_entry(at + 1)->value, &stack_entry(at - 1)->value);
    // The result takes the right operand's place, and the operator and left operand go. For 7 - 2
    // the stack is 2, -, 7 with at 1: entry 0 becomes 5 and entries 1 and 2 are removed.
    word_set_entry(stack_entry(at - 1), out, nullptr);
    stack_collapse(at, 2);
}

// The entry of the current window's structure that a destination names, or null.
static word_entry* window_member(quax* dest) {
    quax* w = win_current_structure();
    quax* wrec = w ? line_value(w) : nullptr;
    if (!wrec || !q_is_record(dest) || dest->size <= QS_RECORD) return nullptr;
    quax* slot = val_resolve_member("cna", dest);
    // val_resolve_member leaves the structure it found the member in behind in val_member_holder.
    // It must be the window's own, or the new value has no place in the window.
    if (!slot || val_member_holder != wrec) return nullptr;
    line_record* r = line_of(wrec);
    for (int i = 0; i < r->count; i++)
        if (&line_entries(r)[i].value == slot) return line_entries(r) + i;
    return nullptr;
}

void expr_assign(int at) {
    word_entry* dest = stack_entry(at + 1);
    quax value = stack_entry(at - 1)->value;
    // The reference is copied before the assignment, as window_member still needs to know which
    // member was named.
    quax target = dest->value;
    qcpy(&dest->value, &value);
    // A member of the current window's structure: the window shows the new value.
    if (word_entry* member = window_member(&target)) win_set_member(member, &value);
    // Destination, operator and value all go, so an assignment leaves no value on the stack.
    stack_collapse(at - 1, 3);
}

// --- Member access and subscripts ----------------------------------------------------------------

void expr_member(int at) {
    word_entry* left = stack_entry(at + 1);
    word_entry* right = stack_entry(at - 1);
    // Into array element blocks too: the element a subscript names («a[i]->name») is the
    // structure, not the array that holds it.
    quax* s = val_resolve_member("a", &left->value);
    quax* rec = s && q_is_record(s) ? val_get_record(s) : nullptr;
    if (rec) {
        quax sref = *s;
        if (q_is_heap(s)) quaxcpy(&sref, s);
        word_entry* el = element_get(rec, &right->value, &right->name);
        // Looking up an element can append it and so move records, so the entry is fetched again
        // rather than used through the old pointer.
        right = stack_entry(at - 1);
        if (!el) {
            right->value = {};
        } else if (!quax_return_tf) {
            line_record* r = line_of(rec);
            // The element is named by its place plus one, not by its address: the third entry,
            // index 2, becomes member 3. Without a class written with the member, the class of the
            // element's value is taken.
            int index = static_cast<int>(el - line_entries(r));
            if (q_is_null(&right->name)) {
                quax cls{};
                operand_class(0, &el->value, nullptr, &cls);
                if (!q_is_null(&cls)) right->name = cls;
            }
            val_make_member_ref(static_cast<uint8_t>(index + 1), &sref, &right->value);
        }
    } else {
        right->value = {};
    }
    // The member's word was marked literal. Without flags it is an ordinary operand, the reference
    // that stands for the whole of a->b.
    right->flags = 0;
    stack_collapse(at, 2);
}

void expr_subscript(int at) {
    quax* f = run_frame_head();
    if (!f) return;
    line_record* r = line_of(f);
    // For a[i] the stack from `at` upwards is ], i, [, a, so a simple index has its opening
    // bracket at + 2. Anything else has an index expression to be worked out first. Inner
    // subscripts lie higher on the stack and are already reduced, so the next [ belongs to this ].
    int open = at + 2;
    if (!op_is(stack_entry(open), "[")) {
        open = -1;
        for (int i = at + 1; i < r->count; i++)
            if (op_is(stack_entry(i), "[")) {
                open = i;
                break;
            }
        if (open < 0) {
            err_raise(602, "Illegal brackets for array");
            word_set_entry(stack_entry(at), nullptr, nullptr);
            stack_collapse(at + 1, std::min(3, r->count - at - 1));
            return;
        }
        // Reduce the index expression between "]" and "[" on its own.
        uint16_t first = r->first_operand, count = r->count;
        int32_t base = run_operand_base;
        // For a[i + 1] with at 0 the stack is ], 1, +, i, [, a and open is 4. The frame is
        // narrowed to entries 1 to 3, which reduce to one, so the count falls from 4 to 2. The
        // entries from 4 on then move down to 2, and the full count becomes 6 - 2 = 4.
        r->first_operand = static_cast<uint16_t>(at + 1);
        r->count = static_cast<uint16_t>(open);
        run_operand_base = -1;
        expr_reduce(0);
        r = line_of(run_frame_head());
        int removed = open - r->count;
        if (removed > 0) {
            word_entry* e = line_entries(r);
            std::memmove(e + r->count, e + open, (count - open) * sizeof(word_entry));
        }
        r->count = static_cast<uint16_t>(count - removed);
        r->first_operand = first;
        run_operand_base = base;
    }
    quax result{}, cls{};
    if (op_is(stack_entry(at + 2), "[") && at + 3 < r->count) {
        word_entry* array = stack_entry(at + 3);
        quax* held = val_resolve_member("cna", &array->value);
        quax* slot = val_last_member;
        // The array's class is the name of the entry that holds it, found by comparing addresses
        // in the holder. It is passed on with the element.
        if (slot && q_is_null(&cls)) {
            for (int i = 0; val_member_holder && i < line_of(val_member_holder)->count; i++)
                if (&line_entries(line_of(val_member_holder))[i].value == slot) {
                    cls = line_entries(line_of(val_member_holder))[i].name;
                    break;
                }
        }
        quax index_value = stack_entry(at + 1)->value;
        quax* ix = val_resolve_member("na", &index_value);
        int32_t index = val_get_int(ix);
        quax* rec = held && q_is_record(held) ? val_get_record(held) : nullptr;
        // A member that holds no structure yet becomes an array on first use: a new record with
        // just its entry 0 is stored in it.
        if (!rec && slot) {
            rec = store_new_record(4, 0, "Array Alloc", nullptr, nullptr);
            if (rec) {
                rec->kind |= QK_SUB;
                line_record* ar = line_of(rec);
                ar->count = 1;
                quaxcpy(&line_entries(ar)[0].name, val_word(std_quax));
                quax ref{};
                quaxcpy(&ref, rec);
                qcpy(slot, &ref);
            }
        }
        if (rec) {
            // p goes in as the index and comes back as the place within holder, which need not be
            // the array's own record.
            int32_t p = index;
            quax* holder = arr_locate_element(&p, rec, nullptr);
            line_record* hr = holder ? line_get(holder) : nullptr;
            if (hr && p >= 0 && p < LINE_MAX_ENTRIES) {
                if (hr->count <= p) {
                    // Grows a few entries beyond the need, at most to 256. The capacity is checked
                    // again before the count is raised, because growing can fail; the result then
                    // stays null.
                    if (hr->capacity < p + 1) store_grow_record(holder, static_cast<uint16_t>(std::min(p + 5, 256)));
                    hr = line_get(holder);
                    if (hr->capacity >= p + 1) hr->count = static_cast<uint16_t>(p + 1);
                }
                if (hr->count > p) {
                    word_entry* el = line_entries(hr) + p;
                    if (q_is_null(&el->name)) quaxcpy(&el->name, ix);
                    quax href{};
                    quaxcpy(&href, line_value(holder));
                    val_make_member_ref(static_cast<uint8_t>(p + 1), &href, &result);
                }
            }
        }
    } else {
        err_raise(604, "Missing [ in array");
    }
    // The result replaces the ], and the index, [ and array above it are removed. After an error
    // there may be fewer than three, so the number is limited to what is there.
    word_set_entry(stack_entry(at), &result, &cls);
    r = line_of(run_frame_head());
    stack_collapse(at + 1, std::min(3, r->count - at - 1));
}

// --- Prefix operators ----------------------------------------------------------------------------

static bool prefix_text(const char* t) {
    if (!t || !std::strchr("-+!~", t[0])) return false;
    return !t[1] || (t[1] == t[0] && !t[2]);
}

void expr_unary() {
    quax* f = run_frame_head();
    if (!f) return;
    // Stops above first_operand, since the operand of a prefix operator lies one entry below it.
    for (int i = line_of(f)->count - 1; i > line_of(f)->first_operand; i--) {
        line_record* r = line_of(run_frame_head());
        if (i >= r->count) continue;
        word_entry* e = stack_entry(i);
        const char* t = op_text(e);
        if (!prefix_text(t)) continue;
        bool doubled = t[1] != 0;
        // Prefix or binary is a matter of the words alone: an operand to the left makes it binary.
        bool prefix = doubled || i == r->count - 1 || (stack_entry(i + 1)->flags & WE_OPERATOR);
        if (!prefix) continue;
        char c = t[0];
        word_entry* operand = stack_entry(i - 1);
        quax* v = val_resolve_member(doubled ? "cna" : "ca", &operand->value);
        // Taken at once, because the next resolve may set val_last_member anew. It points to the
        // variable itself, which ++ and -- write to.
        quax* slot = val_last_member;
        if (!slot) {
            err_raise(605, "Illegal unary operation");
            stack_collapse(i, 1);
            return;
        }
        v = val_numeric_text(val_resolve(v));
        quax* out;
        if (v && q_is_double(v)) {
            double d = q_double(v);
            switch (doubled ? (c == '+' ? 'i' : c == '-' ? 'd' : '=') : c) {
            case 'i': d += 1.0; break;
            case 'd': d -= 1.0; break;
            case '!': d = d == 0.0 ? 1.0 : 0.0; break;
            case '-': d = -d; break;
            case '~': d = static_cast<double>(~truncate_int(d)); break;
            }
            out = double_value(d);
        } else {
            // Counted as unsigned so that it wraps without undefined overflow: ++ on 2147483647
            // gives -2147483648. A null or missing value counts as 0.
            uint32_t n = static_cast<uint32_t>(v ? val_get_int(v) : 0);
            switch (doubled ? (c == '+' ? 'i' : c == '-' ? 'd' : '=') : c) {
            case 'i': n += 1; break;
            case 'd': n -= 1; break;
            case '!': n = n == 0 ? 1 : 0; break;
            case '-': n = 0u - n; break;
            case '~': n = ~n; break;
            }
            out = int_value(static_cast<int32_t>(n));
        }
        operand = stack_entry(i - 1);
        operand->flags = 0;
        if (doubled) {
            quax copy = out ? *out : quax{};
            quaxcpy(slot, out ? &copy : nullptr);
            // The new value went into the variable, and operator and operand both leave the stack,
            // so ++ and -- give no value. Two entries are gone, hence the extra step of the index.
            stack_collapse(i - 1, 2);
            i--;
        } else {
            word_set_entry(operand, out, nullptr);
            stack_collapse(i, 1);
        }
    }
}

// --- The reducer ---------------------------------------------------------------------------------

struct pass {
    const char* ops[7];
    bool partial; // made in mode 0 too
};
static constexpr pass passes[] = {
    {{"*", "/", "%"}, true},
    {{"+", "-"}, true},
    {{"<", ">", "<=", ">=", "==", "!="}, false},
    {{"&", "~", "?"}, true},
    {{"&&", "??"}, false},
    {{"="}, true},
};

static bool in_pass(const pass& p, const char* t) {
    // Unused places in the table are null and are skipped.
    for (const char* o : p.ops)
        if (o && o[0] == t[0] && std::strcmp(o, t) == 0) return true;
    return false;
}

void expr_reduce(int mode) {
    quax* f = run_frame_head();
    if (!f) return;
    int base = line_of(f)->first_operand;
    // A group's base from eval_line narrows the range further in mode 0, so operands pushed before
    // the group stay untouched.
    if (mode == 0 && run_operand_base >= 0 && run_operand_base > base) base = run_operand_base;
    auto remaining = [&] { return stack_count() - base; };
    if (remaining() < 2) return;
    // An operator on top is the leftmost word and has no left operand. In mode 0 just the prefix
    // operators are then worked out, and binary ones stay for a later reduction.
    if (mode == 0 && stack_entry(stack_count() - 1)->flags & WE_OPERATOR) {
        expr_unary();
        return;
    }
    // Members and subscripts bind tightest and go first. One step can remove several entries, so
    // an index beyond the new count is passed over.
    for (int i = stack_count() - 2; i >= base && remaining() > 1; i--) {
        if (quax_return_tf || i >= stack_count()) continue;
        word_entry* e = stack_entry(i);
        if (op_is(e, "->") && i >= base + 1) expr_member(i);
        else if (op_is(e, "]")) expr_subscript(i);
    }
    if (remaining() < 2) return;
    expr_unary();
    bool for_line = line_starts_with("for", run_handler_cast(stmt_builtin_for), run_current_line);
    // The order of the passes is the precedence. For 2 + 3 * 4 the stack is 4, *, 3, +, 2: the
    // first pass makes it 12, +, 2 and the second 14. Within a pass the left operator goes first,
    // so 10 - 3 - 2 is 7 - 2 = 5.
    for (int p = 0; p < 6; p++) {
        const pass& ps = passes[p];
        // Comparisons and logic are not worked out for the arguments of a call. In f a < b the
        // call gets a, and its result is compared with b in the full reduction at the end of the
        // line.
        if (mode == 0 && !ps.partial) continue;
        // In a For line the = stays on the stack unassigned.
        if (p == 5 && for_line) continue;
        for (int i = stack_count() - 2; i > base && remaining() > 1; i--) {
            if (quax_return_tf) return;
            if (i >= stack_count() - 1) continue;
            const char* t = op_text(stack_entry(i));
            if (!t || !in_pass(ps, t)) continue;
            // A binary operator needs an operand on each side.
            if ((stack_entry(i + 1)->flags & WE_OPERATOR) || (stack_entry(i - 1)->flags & WE_OPERATOR)) continue;
            if (p == 5) expr_assign(i);
            else expr_binary(i);
            // The entry below now holds the result of a binary operator and cannot be an operator
            // itself, so it is skipped.
            i--;
        }
        if (remaining() < 2) return;
    }
}
