// The tokenizer: outside bytes as one line of source, cut into words with and without number
// recognition, each word then read back through word_get.
#include <cstring>
#include <string>
#include "core/cache.h"
#include "core/memory.h"
#include "core/line.h"
#include "core/value.h"
#include "fuzz/harness.h"
#include "lang/parse.h"
#include "lang/text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start();
    cache_init();
    return 0;
}

static void parse_once(const char* source, bool numbers) {
    quax* line = text_append_line(source, nullptr);
    if (!line) return;
    if (numbers) state_set(numbers_recognised);
    word_parse_line(numbers, line);
    state_clear(numbers_recognised);
    line_record* r = line_of(line);
    if (r->count > 256) std::abort();
    for (int i = 1; i <= r->count; i++) {
        for (char selector : {'v', 'c', 'T', 't'}) (void)word_get(i, selector, line);
    }
    val_free_heap(line);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One line of at most the line buffer; a zero byte ends it, as it ends every C text.
    static char source[TEXT_LINE_BUFFER];
    size_t n = size < sizeof source - 1 ? size : sizeof source - 1;
    std::memcpy(source, data, n);
    source[n] = 0;
    FUZZ_GUARDED({
        parse_once(source, false);
        parse_once(source, true);
    });
    // Values shared through the string cache pile up; a flush now and then lets them go.
    static unsigned runs = 0;
    if (++runs % 512 == 0) FUZZ_GUARDED(mem_flush('r'));
    return 0;
}
