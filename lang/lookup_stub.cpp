// Stand-in for the built-in table and the method finder as the interpreter asks them, until the
// table of the classes lands: a small list of built-ins (the statement words, Quax:Do and the
// Event words, and whatever a test adds) and of method texts, matched by name without regard to
// case; anything else goes to the method finder.
#include <string>
#include <strings.h>
#include <vector>
#include "lang/event.h"
#include "lang/frame.h"
#include "lang/statement.h"

quax* method_find(quax* class_value, quax* method);

namespace {
struct stub_builtin {
    std::string cls, method;
    int argc;
    run_handler h;
};
struct stub_method {
    std::string cls, method;
    quax* text;
};
template <typename F> run_handler h(F f) { return run_handler_cast(f); }

std::vector<stub_builtin>& builtins() {
    static std::vector<stub_builtin> table = {
        {"", "if", 0, h(stmt_if)},          {"", "else", 0, h(stmt_else)},
        {"", "while", 0, h(stmt_while)},    {"", "for", 3, h(stmt_for)},
        {"", "thru", 0, h(stmt_thru)},      {"", "step", 0, h(stmt_step)},
        {"", "to", 0, h(stmt_to)},          {"", "switch", 0, h(stmt_switch)},
        {"", "case", 0, h(stmt_case)},      {"", "return", 0, h(stmt_return)},
        {"", "break", 0, h(stmt_break)},    {"", "continue", 0, h(stmt_continue)},
        {"", "here", 0, h(stmt_here)},      {"", "ok", 0, h(stmt_true)},
        {"", "true", 0, h(stmt_true)},      {"", "false", 0, h(stmt_null)},
        {"", "null", 0, h(stmt_null)},      {"", "new", 0, h(stmt_new)},
        {"quax", "print", 1, h(stmt_print)}, {"quax", "say", 1, h(stmt_say)},
        {"quax", "show", 2, h(stmt_show)},  {"quax", "do", 2, h(run_builtin_do)},
        {"event", "add", 3, h(event_builtin_add)}, {"event", "del", 1, h(event_builtin_del)},
        {"event", "do", 2, h(event_builtin_do)},
    };
    return table;
}
std::vector<stub_method>& methods() {
    static std::vector<stub_method> table;
    return table;
}
std::string text_of(quax* v) {
    const char* t = q_is_null(v) ? nullptr : qtos(v);
    return t ? t : "";
}
bool same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }
} // namespace

void run_stub_define(const char* class_name, const char* method, int argc, run_handler handler) {
    builtins().push_back({class_name ? class_name : "", method, argc, handler});
}

void run_stub_method(const char* class_name, const char* method, quax* text) {
    methods().push_back({class_name ? class_name : "quax", method, text});
}

int run_builtin_find(quax* class_value, quax* method, run_builtin* out) {
    if (q_is_null(method) || !q_is_text(method)) return 0;
    std::string c = text_of(class_value), m = text_of(method);
    for (const stub_builtin& b : builtins())
        if (same(b.cls, c) && same(b.method, m)) {
            if (out) *out = {b.h, static_cast<int16_t>(b.argc)};
            return 1;
        }
    return 0;
}

quax* run_method_find(quax* class_value, quax* method) {
    if (q_is_null(method)) return nullptr;
    std::string c = text_of(class_value), m = text_of(method);
    if (c.empty()) c = "quax";
    // The newest definition of a method wins.
    for (auto s = methods().rbegin(); s != methods().rend(); ++s)
        if (same(s->cls, c) && same(s->method, m)) return s->text;
    return method_find(class_value, method);
}
