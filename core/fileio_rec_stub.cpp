// Stand-in for the buffered files, the INI switches and the file services that the record files
// use, until the buffered-file layer lands. Weak, so the real definitions replace these when they
// are linked. Names are taken as host paths.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include "core/fileio.h"

// Works straight on host descriptors: each block is one read or write call, and nothing waits in a
// buffer or joins the list of open files. An open file holds a shared flock until it is closed,
// and fio_delete asks for an exclusive one to learn whether the file is busy. A separate lock on
// byte 0 serves multi-user mode, which bit 0x0001 of ini_flags turns on and this default leaves
// off. When they succeed, fio_seek and the block calls keep `position` in step with the
// descriptor.
[[gnu::weak]] uint16_t ini_flags = 0x382;
[[gnu::weak]] char* ini_ram_drive = nullptr;

static bool stub_multiuser() { return (ini_flags & 0x0001) != 0; }

[[gnu::weak]] void fio_name_from_text(char* output, const char* text) {
    output[0] = 0;
    if (!text) return;
    char full[PATH_MAX * 2];
    if (text[0] == '/') std::snprintf(full, sizeof full, "%s", text);
    else {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return;
        std::snprintf(full, sizeof full, "%s/%s", cwd, text);
    }
    // A path of 256 characters or more leaves the output empty, not cut, and fio_host_name takes
    // an empty name as failure.
    if (std::strlen(full) >= FIO_NAME_SIZE) return;
    std::strcpy(output, full);
}

[[gnu::weak]] bool fio_host_name(const char* name, char* host, int capacity) {
    char full[FIO_NAME_SIZE];
    fio_name_from_text(full, name);
    if (!full[0] || static_cast<int>(std::strlen(full)) >= capacity) return false;
    std::strcpy(host, full);
    return true;
}

[[gnu::weak]] buffered_file* fio_open(const char* mode, const char* name) {
    char host[FIO_NAME_SIZE];
    if (!fio_host_name(name, host, sizeof host)) return nullptr;
    bool exists = access(host, F_OK) == 0;
    bool plus = std::strchr(mode, '+') != nullptr;
    int flags = O_CLOEXEC;
    // There is no O_TRUNC, so "w" creates a missing file but keeps the contents of an existing
    // one.
    if (std::strchr(mode, 'w') && !exists) flags |= O_CREAT;
    else if (std::strchr(mode, 'r') && !exists) return nullptr;
    flags |= plus || std::strchr(mode, 'w') ? O_RDWR : O_RDONLY;
    int h = open(host, flags, 0666);
    if (h < 0) return nullptr;
    // A flock belongs to one open, so shared holders coexist, while fio_delete is refused even
    // within the same process.
    if (flock(h, LOCK_SH | LOCK_NB) != 0) {
        close(h);
        return nullptr;
    }
    auto* f = static_cast<buffered_file*>(std::calloc(1, sizeof(buffered_file)));
    f->handle = h;
    std::snprintf(f->name, sizeof f->name, "%s", name);
    f->buffer_size = FIO_BUFFER_SIZE;
    f->buffer = static_cast<uint8_t*>(std::calloc(1, FIO_BUFFER_SIZE));
    return f;
}

[[gnu::weak]] bool fio_close(buffered_file* f) {
    if (!f) return false;
    close(f->handle);
    std::free(f->buffer);
    std::free(f);
    return true;
}

[[gnu::weak]] bool fio_seek(buffered_file* f, int origin, int32_t offset) {
    off_t r = lseek(f->handle, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
    if (r < 0) return false;
    f->position = static_cast<int32_t>(r);
    return true;
}

[[gnu::weak]] const uint8_t* fio_read_block(buffered_file* f, uint32_t length, uint32_t* count) {
    if (count) *count = 0;
    if (length > FIO_BUFFER_SIZE) return nullptr;
    ssize_t got = read(f->handle, f->buffer, length);
    if (got <= 0) return nullptr;
    // A short read is padded: asking for 512 bytes and getting 100 zeroes bytes 100 to 511, so
    // nothing of an earlier block remains there.
    std::memset(f->buffer + got, 0, length - static_cast<uint32_t>(got));
    f->position += static_cast<int32_t>(got);
    if (count) *count = static_cast<uint32_t>(got);
    return f->buffer;
}

[[gnu::weak]] bool fio_write_block(buffered_file* f, uint32_t length, const void* data) {
    if (length > FIO_BUFFER_SIZE) return false;
    ssize_t put = write(f->handle, data, length);
    if (put != static_cast<ssize_t>(length)) return false;
    f->position += static_cast<int32_t>(put);
    return true;
}

[[gnu::weak]] bool fio_resize(buffered_file* f, int32_t size) { return ftruncate(f->handle, size) == 0; }

// Open-file-description locks conflict between two opens in one process and survive the closing of
// another descriptor. F_WRLCK needs a descriptor open for writing.
static bool stub_range(int h, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return fcntl(h, F_OFD_SETLK, &fl) == 0;
}

[[gnu::weak]] bool fio_lock(buffered_file* f) {
    if (!stub_multiuser()) return true;
    // The count rises only once the lock is held, so a failed call needs no fio_unlock.
    if (f->lock_count == 0 && !stub_range(f->handle, F_WRLCK)) return false;
    f->lock_count++;
    return true;
}

[[gnu::weak]] bool fio_unlock(buffered_file* f) {
    if (!stub_multiuser() || f->lock_count <= 0) return true;
    if (--f->lock_count == 0) return stub_range(f->handle, F_UNLCK);
    return true;
}

[[gnu::weak]] int16_t fio_lock_count(buffered_file* f) { return stub_multiuser() ? f->lock_count : 0; }

[[gnu::weak]] bool fio_delete(const char* name) {
    char host[FIO_NAME_SIZE];
    if (!fio_host_name(name, host, sizeof host)) return false;
    int h = open(host, O_RDONLY | O_CLOEXEC);
    if (h < 0) return false;
    bool busy = flock(h, LOCK_EX | LOCK_NB) != 0;
    // The name goes while the exclusive lock is still held, so no fio_open can take its shared
    // lock in between.
    bool ok = !busy && unlink(host) == 0;
    close(h);
    return ok;
}
