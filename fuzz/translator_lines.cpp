// The translator: outside bytes as the lines of a method, each translated as a statement with the
// statement forms' templates and one template of the user's kind. Nothing is written; what is
// looked for is a crash, an overrun or a hang on lines that make no sense.
#include <cstring>
#include <string>
#include <vector>
#include "core/cache.h"
#include "core/line.h"
#include "core/memory.h"
#include "fuzz/harness.h"
#include "lang/builtin.h"
#include "lang/text.h"
#include "tools/translate.h"

static translator_state state;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start();
    cache_init();
    qinterpreterload();
    for (const char* name : {"new", "return", "if", "while", "for", "thru", "step", "switch", "case"})
        state.templates.push_back({name, "*", true});
    state.templates.push_back({"else", "else", true});
    state.templates.push_back({"here", "f(%q, %n, %s, %x, %%)%", true});
    return 0;
}

static void translate_lines(const char* source) {
    quax* top = nullptr;
    std::vector<quax*> lines;
    for (const char* p = source; *p;) {
        const char* end = std::strchr(p, '\n');
        std::string line(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
        quax* l = text_append_line(line.c_str(), top);
        if (!top) top = l;
        if (l) lines.push_back(l);
        if (!end) break;
        p = end + 1;
    }
    trn = &state;
    state.variables.push_back({"", "a", "a", 1});
    state.variables.push_back({"", "n", "n", 2});
    for (quax* l = top; l; l = text_get_next(trn_current())) {
        trn_set_current(l);
        trn_statement();
    }
    trn_set_current(nullptr);
    trn_free_variables();
    trn_free_switches();
    trn = nullptr;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) val_free_heap(*it);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char source[TEXT_LINE_BUFFER];
    size_t n = size < sizeof source - 1 ? size : sizeof source - 1;
    std::memcpy(source, data, n);
    source[n] = 0;
    FUZZ_GUARDED(translate_lines(source));
    static unsigned runs = 0;
    if (++runs % 512 == 0) FUZZ_GUARDED(mem_flush('r'));
    return 0;
}
