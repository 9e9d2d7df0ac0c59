// Opening and deleting files in quaxwin.
#include "core/fileio.h"
#include "lang/filemap.h"
#include "platform/os/file.h"

// "r" read; "+" read-write; "a" or "w" write, creating a missing file. Asking for write and
// read-write together ("w+", "a+") is refused on an existing file. An existing file is never cut.
int fio_open_access(const char* mode, bool exists) {
    bool read = false, plus = false, write = false;
    for (const char* p = mode; *p; p++) {
        switch (*p | 0x20) {
        case 'r': read = true; break;
        case '+': plus = true; break;
        case 'a':
        case 'w': write = true; break;
        default: break;
        }
    }
    (void)read;
    if (write && plus) return exists ? -1 : OS_READWRITE | OS_CREATE;
    if (write) return OS_WRITE | OS_CREATE;
    if (plus) return OS_READWRITE;
    return OS_READ;
}

// A missing file gives true; one that some handle holds open is not deleted.
bool fio_delete(const char* name) {
    char host[4096];
    if (!fio_host_name(name, host, sizeof host)) return false;
    fmap_release_file(host);
    os_clear_error();
    if (!os_file_exists(host)) return os_last_error() == 0;
    if (os_file_delete(host)) return true;
    os_clear_error();
    return false;
}
