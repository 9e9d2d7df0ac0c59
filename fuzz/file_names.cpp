// The file name reader: outside bytes as the name a program gives a file command, normalised to a
// full DOS path and mapped to the host. Names are only looked up, never created.
#include <strings.h>
#include <cstring>
#include "fuzz/harness.h"
#include "platform/os/path.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char text[1024];
    size_t n = size < sizeof text - 1 ? size : sizeof text - 1;
    std::memcpy(text, data, n);
    text[n] = 0;
    char full[FIO_NAME_SIZE], host[4096], back[PATH_DOS_SIZE];
    fio_name_from_text(full, text);
    size_t length = std::strlen(full);
    if (length > PATH_DOS_MAX) std::abort(); // refused, never longer than a path
    if (!length) return 0;
    if (full[1] != ':' || full[2] != '\\') std::abort(); // a full path with its drive
    // What maps to the host maps back to the same full path, but for case, which the host keeps.
    if (path_to_host(full, host, sizeof host) && path_from_host(host, back, sizeof back) &&
        strcasecmp(back, full) != 0)
        std::abort();
    return 0;
}
