// The number reader of values: outside bytes as a word with numbers recognised, and as the text
// that val_get_int and val_get_double read. A word taken as an integer must read back as itself.
// (A word with an exponent or a point is read whole only with numbers recognised: "12E+1" is
// 120 as a number, 12 as a text.)
#include <cmath>
#include <cstring>
#include "core/cache.h"
#include "core/memory.h"
#include "core/value.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start();
    cache_init();
    return 0;
}

// A word of 255 characters or more becomes a one-line text of its own, which nothing shares.
static void free_if_line(quax* v) {
    if (v && q_is_record(v) && v->size == QS_RECORD) val_free_heap(v);
}

static void check_word(const char* word, quax* v, quax* t) {
    int32_t from_text = val_get_int(t);
    (void)val_get_double(t);
    if (!v) return;
    char* text = qtos(v); // every value has a text; a number's is written into a static buffer
    if ((v->kind & QK_NUMBER) && std::strlen(text) >= 66) std::abort();
    if (q_is_int(v)) {
        int32_t n = q_int(v);
        // Without an exponent the word's integer is the same by either path.
        if (!std::strpbrk(word, "eE.") && n != from_text) std::abort();
        quax* again = stoq(text);
        if (val_get_int(again) != n) std::abort();
    } else if (q_is_double(v)) {
        double d = q_double(v);
        if (d == 0.0) std::abort(); // zero is null
        (void)val_get_int(v);
    }
}

static void read_word(const char* word) {
    state_set(numbers_recognised);
    quax* v = val_from_text(word);
    state_clear(numbers_recognised);
    quax* t = stoq(word); // the same word as a plain text
    check_word(word, v, t);
    free_if_line(v);
    free_if_line(t);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char word[512];
    size_t n = size < sizeof word - 1 ? size : sizeof word - 1;
    std::memcpy(word, data, n);
    word[n] = 0;
    FUZZ_GUARDED(read_word(word));
    static unsigned runs = 0;
    if (++runs % 512 == 0) FUZZ_GUARDED(mem_flush('r'));
    return 0;
}
