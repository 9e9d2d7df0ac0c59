// Opening and deleting files in quaxdos: the C run time's open with sharing allowed, and a delete
// that takes only a writable file that can be opened exclusively.
#include "core/fileio.h"
#include "lang/filemap.h"
#include "platform/os/file.h"

// 'r' read only; 'a' or 'w' write only with create; '+' read-write after either, else write only
// with create. No letters: read only. An existing file is never cut.
int fio_open_access(const char* mode, bool) {
    int access = OS_READ;
    bool chosen = false;
    for (const char* p = mode; *p; p++) {
        switch (*p | 0x20) {
        case 'r': access = OS_READ; chosen = true; break;
        case 'a':
        case 'w': access = OS_WRITE | OS_CREATE; chosen = true; break;
        case '+': access = chosen ? (access & OS_CREATE) | OS_READWRITE : OS_WRITE | OS_CREATE; chosen = true; break;
        default: break;
        }
    }
    return access;
}

bool fio_delete(const char* name) {
    char host[4096];
    if (!fio_host_name(name, host, sizeof host)) return false;
    fmap_release_file(host);
    os_clear_error();
    if (!os_file_writable(host)) return false;
    int h = os_file_open(host, OS_READWRITE | OS_DENY_ALL);
    if (h < 0) return false;
    os_file_close(h);
    return os_file_delete(host);
}
