// The line reader of buffered files: outside bytes read line by line (LF, CR, CR LF, Ctrl-Z,
// tabs), then again as blocks after a seek.
#include <cstring>
#include <string>
#include <vector>
#include "fuzz/harness.h"

// The lines a file of visible characters, CRs and LFs must give: a run of CRs and one LF after it
// end a line; a line longer than the buffer less its terminator comes in pieces of that length.
// Null when the bytes hold anything else (tabs and blanks change the text; Ctrl-Z ends it).
static bool expected_lines(const uint8_t* data, size_t size, std::vector<std::string>* out) {
    for (size_t i = 0; i < size; i++)
        if (data[i] != '\r' && data[i] != '\n' && (data[i] < 0x21 || data[i] > 0x7E)) return false;
    const size_t piece = FIO_BUFFER_SIZE - 1;
    size_t i = 0;
    while (i < size) {
        size_t start = i;
        while (i < size && data[i] != '\r' && data[i] != '\n' && i - start < piece) i++;
        out->emplace_back(reinterpret_cast<const char*>(data + start), i - start);
        if (i - start == piece) continue;
        while (i < size && data[i] == '\r') i++;
        if (i < size && data[i] == '\n') i++;
    }
    return true;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_scratch(data, size);
    static std::vector<std::string> want; // static: the guarded body keeps nothing to destroy
    want.clear();
    bool model = expected_lines(data, size, &want);
    FUZZ_GUARDED({
        buffered_file* f = fio_open("r", fuzz::scratch_name().c_str());
        if (!f) std::abort();
        size_t lines = 0;
        while (char* line = fio_read_line(f)) {
            if (model && (lines >= want.size() || want[lines] != line)) std::abort();
            // A line is never longer than the line buffer, and never holds a line end.
            size_t n = std::strlen(line);
            if (n >= FIO_LINE_SIZE || std::memchr(line, '\r', n) || std::memchr(line, '\n', n)) std::abort();
            if (++lines > size + 1) std::abort(); // each line takes at least one byte, the last none
        }
        if (model && lines != want.size()) std::abort();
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
