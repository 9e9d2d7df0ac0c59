// The line reader of buffered files: outside bytes read line by line (LF, CR, CR LF, Ctrl-Z,
// tabs), then again as blocks after a seek.
#include <cstring>
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_scratch(data, size);
    FUZZ_GUARDED({
        buffered_file* f = fio_open("r", fuzz::scratch_name().c_str());
        if (!f) std::abort();
        size_t lines = 0;
        while (char* line = fio_read_line(f)) {
            // A line is never longer than the line buffer, and never holds a line end.
            size_t n = std::strlen(line);
            if (n >= FIO_LINE_SIZE || std::memchr(line, '\r', n) || std::memchr(line, '\n', n)) std::abort();
            if (++lines > size + 1) std::abort(); // each line takes at least one byte, the last none
        }
        // Blocks: every byte comes back, in order, and nothing past the end.
        if (!fio_seek(f, 0, 0)) std::abort();
        size_t at = 0;
        uint32_t count = 0;
        while (const uint8_t* block = fio_read_block(f, FIO_BUFFER_SIZE, &count)) {
            if (count == 0 || at + count > size || std::memcmp(block, data + at, count) != 0) std::abort();
            at += count;
        }
        if (at != size) std::abort();
        fio_close(f);
    });
    return 0;
}
