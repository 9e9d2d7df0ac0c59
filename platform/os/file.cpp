// DOS file services on POSIX (see file.h).
#include "platform/os/file.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Each public call wraps one or more POSIX calls, starts by clearing this shared error and leaves
// a host error number in it on failure. Handles are plain host descriptors: opening takes a
// whole-file flock on the descriptor, reads, writes, seeks and range locks work through it, and
// closing it ends the lock. Delete relies on those flocks to see whether a file is in use, so it
// depends on files being opened through os_file_open. Rename falls back to a private copy routine
// when source and target lie on different file systems. The error is one static variable without
// locking, so read it before the next call.
static int os_error = 0;

static bool fail() {
    // A zero errno becomes EIO, so a failure never reads as success. The constant false lets
    // callers write "|| fail()" or "fail(), -1"; call it before anything else can change errno.
    os_error = errno ? errno : EIO;
    return false;
}

int os_last_error() { return os_error; }
void os_clear_error() { os_error = 0; }
const char* os_error_text(int code) { return std::strerror(code); }

int os_file_open(const char* host_path, int mode) {
    os_error = 0;
    int flags = O_CLOEXEC;
    // Access value 3 matches no case and falls to read only.
    switch (mode & OS_ACCESS_MASK) {
    case OS_WRITE: flags |= O_WRONLY; break;
    case OS_READWRITE: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (mode & OS_CREATE) flags |= O_CREAT;
    int h = ::open(host_path, flags, 0666);
    if (h < 0) return fail(), -1;
    struct stat st;
    // POSIX lets a directory be opened for reading, so it must be turned away here.
    if (::fstat(h, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(h);
        os_error = EISDIR;
        return -1;
    }
    // The share mode: deny none holds a shared whole-file lock, deny all an exclusive one.
    if (::flock(h, ((mode & OS_DENY_ALL) ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        // errno is taken before close, which may overwrite it. A sharing conflict is reported as
        // EACCES.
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

// Loops over short reads, so a count below length means end of file was reached. The count comes
// back as int32_t, so length must not exceed INT32_MAX.
int32_t os_file_read(int handle, void* data, uint32_t length) {
    os_error = 0;
    auto* p = static_cast<uint8_t*>(data);
    uint32_t done = 0;
    while (done < length) {
        ssize_t n = ::read(handle, p + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // An error after some bytes have arrived still gives -1; the count is dropped though
            // the position has moved.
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
            // A signal before any byte moved is no failure; the same piece is tried again.
            if (errno == EINTR) continue;
            return fail(), -1;
        }
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t os_file_seek(int handle, int32_t offset, int origin) {
    os_error = 0;
    // Any origin other than 1 or 2 counts from the start.
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    off_t r = ::lseek(handle, offset, whence);
    if (r < 0) return fail(), -1;
    // Positions past INT32_MAX do not fit the result; the host position has already moved by then.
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
    // A length of 0 means, to fcntl, everything from offset to the end of the file, however far it
    // grows.
    fl.l_len = length;
    fl.l_pid = 0; // required for open-file-description locks
    if (::fcntl(handle, F_OFD_SETLK, &fl) == 0) return true;
    // Both EAGAIN and EACCES can mean a held range; callers see only EACCES. It is put in errno
    // because fail() reads it there.
    if (errno == EAGAIN) errno = EACCES;
    return fail();
}

// A handle opened for reading only cannot hold a write lock here, as it can under DOS; it takes
// a read lock, which still keeps every writer's lock off the range.
bool os_file_lock(int handle, int32_t offset, int32_t length) {
    int mode = ::fcntl(handle, F_GETFL);
    // If the flags cannot be read, a write lock is tried and range_lock reports the error.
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
    // O_NOFOLLOW refuses a symbolic link as the last component, and O_NONBLOCK keeps the open from
    // waiting on a FIFO.
    int h = ::open(host_path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (h < 0) return fail();
    // Flocks belong to the open file description, so even a shared lock held by this same process
    // conflicts here.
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
    // A missing name is an answer, not an error: false with the last error still 0. Other failures
    // give false with the error set.
    if (errno != ENOENT && errno != ENOTDIR) fail();
    return false;
}

bool os_file_writable(const char* host_path) {
    os_error = 0;
    return ::access(host_path, W_OK) == 0 || fail();
}

bool os_file_access(const char* host_path, int mode) {
    os_error = 0;
    struct stat st;
    if (::stat(host_path, &st) != 0) return fail();
    if (mode & 2) {
        // Checked before access(), which grants root writing whatever the bits say: a file with
        // mode 0444 is refused to root too.
        if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) {
            os_error = EACCES;
            return false;
        }
        if (::access(host_path, W_OK) != 0) return fail();
    }
    if ((mode & 4) && ::access(host_path, R_OK) != 0) return fail();
    return true;
}

bool os_file_status(const char* host_path, os_file_info* info) {
    os_error = 0;
    struct stat st;
    if (::stat(host_path, &st) != 0) return fail();
    info->size = st.st_size;
    // For example, 2 seconds and 5 nanoseconds give 2000000005.
    info->modified = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    info->directory = S_ISDIR(st.st_mode);
    return true;
}

// Copies a file's bytes and permissions to a new file, written whole and committed.
static bool copy_file(const char* from, const char* to) {
    int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail();
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        // The second fstat tells the two causes apart: if it succeeds, the file is not a regular
        // one and EISDIR is reported; otherwise its own errno stands.
        if (::fstat(in, &st) == 0) errno = EISDIR; // only a plain file is copied
        fail();
        ::close(in);
        return false;
    }
    // O_EXCL makes the copy fail rather than write into a name that appeared after the caller's
    // check. The process umask still narrows the permissions.
    int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        fail();
        ::close(in);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = fail();
            break;
        }
        if (n == 0) break;
        // A write may take only part of the buffer: with n = 65536 and 40000 written, the next
        // pass sends the remaining 25536.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                ok = fail();
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    if (ok && ::fsync(out) != 0) ok = fail();
    // The close always runs, but its error counts only when nothing failed earlier, so the first
    // cause is kept.
    if (::close(out) != 0 && ok) ok = fail();
    ::close(in);
    if (!ok) ::unlink(to);
    return ok;
}

bool os_file_rename(const char* from_host, const char* to_host) {
    os_error = 0;
    if (::rename(from_host, to_host) == 0) return true;
    if (errno != EXDEV) return fail();
    // Another file system: the copy is made under a fresh name in the new directory, so the file
    // already under the new name stays whole until the copy replaces it.
    std::string temp;
    // Tries the suffixes ".~0" to ".~99" and stops at the first free one.
    for (int n = 0; n < 100 && temp.empty(); n++) {
        std::string t = std::string(to_host) + ".~" + std::to_string(n);
        struct stat st;
        // lstat, not stat, so a dangling symbolic link counts as a taken name.
        if (::lstat(t.c_str(), &st) != 0 && errno == ENOENT) temp = t;
    }
    if (temp.empty()) {
        os_error = EEXIST;
        return false;
    }
    if (!copy_file(from_host, temp.c_str())) return false;
    if (::rename(temp.c_str(), to_host) != 0) {
        fail();
        int e = os_error;
        ::unlink(temp.c_str());
        os_error = e;
        return false;
    }
    // On failure here the new file is already in place, so false can also mean that both names
    // exist.
    if (::unlink(from_host) != 0) return fail();
    return true;
}
