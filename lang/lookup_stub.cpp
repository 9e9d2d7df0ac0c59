// Stand-in for method texts in the data files as the interpreter asks for them, until the store
// lands: methods registered here as texts held in memory (newest first) are found by class and
// name without regard to case; any other is asked of the method finder.
#include <string>
#include <strings.h>
#include <vector>
#include "lang/class.h"
#include "lang/frame.h"

namespace {
struct stub_method {
    std::string cls, method;
    quax* text;
};
std::vector<stub_method>& methods() {
    static std::vector<stub_method> table;
    return table;
}
} // namespace

void run_stub_method(const char* class_name, const char* method, quax* text) {
    methods().push_back({class_name ? class_name : "quax", method, text});
}

quax* run_method_find(quax* class_value, quax* method) {
    if (q_is_null(method)) return nullptr;
    std::string c = val_text_string(class_value), m = val_text_string(method);
    if (c.empty()) c = "quax";
    for (auto s = methods().rbegin(); s != methods().rend(); ++s)
        if (strcasecmp(s->cls.c_str(), c.c_str()) == 0 && strcasecmp(s->method.c_str(), m.c_str()) == 0)
            return s->text;
    return method_find(class_value, method);
}
