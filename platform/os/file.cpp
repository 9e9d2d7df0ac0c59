// DOS file services on POSIX (see file.h).
#include "platform/os/file.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static int os_error = 0;

static bool fail() {
    os_error = errno ? errno : EIO;
    return false;
}

int os_last_error() { return os_error; }
void os_clear_error() { os_error = 0; }
const char* os_error_text(int code) { return std::strerror(code); }

int os_file_open(const char* host_path, int mode) {
    os_error = 0;
    int flags = O_CLOEXEC;
    switch (mode & OS_ACCESS_MASK) {
    case OS_WRITE: flags |= O_WRONLY; break;
    case OS_READWRITE: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (mode & OS_CREATE) flags |= O_CREAT;
    int h = ::open(host_path, flags, 0666);
    if (h < 0) return fail(), -1;
    struct stat st;
    if (::fstat(h, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(h);
        os_error = EISDIR;
        return -1;
    }
    // The share mode: deny none holds a shared whole-file lock, deny all an exclusive one.
    if (::flock(h, ((mode & OS_DENY_ALL) ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        int e = errno == EWOULDBLOCK ? EACCES : errno;
        ::close(h);
        os_error = e;
        return -1;
    }
    return h;
}

bool os_file_close(int handle) {
    os_error = 0;
    return ::close(handle) == 0 || fail();
}

int32_t os_file_read(int handle, void* data, uint32_t length) {
    os_error = 0;
    auto* p = static_cast<uint8_t*>(data);
    uint32_t done = 0;
    while (done < length) {
        ssize_t n = ::read(handle, p + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(), -1;
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t os_file_write(int handle, const void* data, uint32_t length) {
    os_error = 0;
    auto* p = static_cast<const uint8_t*>(data);
    uint32_t done = 0;
    while (done < length) {
        ssize_t n = ::write(handle, p + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(), -1;
        }
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t os_file_seek(int handle, int32_t offset, int origin) {
    os_error = 0;
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    off_t r = ::lseek(handle, offset, whence);
    if (r < 0) return fail(), -1;
    if (r > INT32_MAX) {
        os_error = EOVERFLOW;
        return -1;
    }
    return static_cast<int32_t>(r);
}

int32_t os_file_size(int handle) {
    os_error = 0;
    struct stat st;
    if (::fstat(handle, &st) != 0) return fail(), -1;
    if (st.st_size > INT32_MAX) {
        os_error = EOVERFLOW;
        return -1;
    }
    return static_cast<int32_t>(st.st_size);
}

bool os_file_resize(int handle, int32_t length) {
    os_error = 0;
    if (length < 0) {
        os_error = EINVAL;
        return false;
    }
    return ::ftruncate(handle, length) == 0 || fail();
}

static bool range_lock(int handle, int32_t offset, int32_t length, short type) {
    os_error = 0;
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    fl.l_pid = 0; // required for open-file-description locks
    if (::fcntl(handle, F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EAGAIN) errno = EACCES;
    return fail();
}

// A handle opened for reading only cannot hold a write lock here, as it can under DOS; it takes
// a read lock, which still keeps every writer's lock off the range.
bool os_file_lock(int handle, int32_t offset, int32_t length) {
    int mode = ::fcntl(handle, F_GETFL);
    return range_lock(handle, offset, length, mode >= 0 && (mode & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK);
}
bool os_file_unlock(int handle, int32_t offset, int32_t length) {
    return range_lock(handle, offset, length, F_UNLCK);
}

bool os_file_commit(int handle) {
    os_error = 0;
    return ::fsync(handle) == 0 || errno == EINVAL || fail(); // EINVAL: a device cannot sync
}

bool os_file_delete(const char* host_path) {
    os_error = 0;
    int h = ::open(host_path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (h < 0) return fail();
    if (::flock(h, LOCK_EX | LOCK_NB) != 0) {
        ::close(h);
        os_error = EACCES; // held open by a handle of this or another program
        return false;
    }
    bool ok = ::unlink(host_path) == 0 || fail();
    int e = os_error;
    ::close(h);
    os_error = e;
    return ok;
}

bool os_file_exists(const char* host_path) {
    os_error = 0;
    struct stat st;
    if (::stat(host_path, &st) == 0) return true;
    if (errno != ENOENT && errno != ENOTDIR) fail();
    return false;
}

bool os_file_writable(const char* host_path) {
    os_error = 0;
    return ::access(host_path, W_OK) == 0 || fail();
}
