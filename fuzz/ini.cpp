// The INI reader: outside bytes as an INI file, read through the line reader into the flags,
// the printer list and the colour schemes.
#include <cstring>
#include "core/ini.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_scratch(data, size);
    FUZZ_GUARDED(ini_load(fuzz::scratch_name().c_str()));
    // What was read must hold together: every scheme name and line style ends inside its field.
    for (int i = 0; i < ini_scheme_count; i++) {
        const window_type& w = ini_schemes[i];
        if (!std::memchr(w.name, 0, sizeof w.name) || !std::memchr(w.line_style, 0, sizeof w.line_style))
            std::abort();
    }
    ini_free();
    return 0;
}
