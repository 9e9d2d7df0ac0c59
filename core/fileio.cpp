// Buffered files (see fileio.h).
//
// The buffer serves one use at a time. While FIO_WAITING is set it holds bytes to be written at
// `position`; otherwise bytes_in_buffer bytes starting at file offset buffer_start are what the
// line reader last read. Block reads and writes and resizes pass through the buffer too and drop
// what the line reader held, so it never gives stale bytes.
#include "core/fileio.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "core/error.h"
#include "core/ini.h"
#include "core/memory.h"
#include "lang/filecmd.h"
#include "lang/text.h"
#include "platform/os/file.h"
#include "platform/os/path.h"

buffered_file* fio_open_files = nullptr;
int32_t fio_file_reads = 0;
int32_t fio_file_writes = 0;

void fio_name_from_text(char* output, const char* text) {
    char name[FIO_NAME_SIZE];
    int n = 0;
    bool refused = false;
    if (text) {
        size_t len = std::strlen(text);
        for (size_t i = 0; i < len; i++) {
            auto c = static_cast<uint8_t>(text[i]);
            if (c == ' ') {
                // The name ends at a blank. What may follow is what a line of a directory listing
                // has after its name (the size, date and time); a name that goes on after a blank
                // ("old data.txt") is refused rather than taken as another file ("OLD").
                refused = std::strspn(text + i, " 0123456789-:") != len - i;
                break;
            }
            if (c == '[' || c == ']' || c == 0xFF) continue;
            if (n >= FIO_NAME_SIZE - 1) {
                refused = true;
                break;
            }
            if (c == '-' && i + 2 < len && text[i + 2] == '-') {
                if (n >= FIO_NAME_SIZE - 2) {
                    refused = true;
                    break;
                }
                name[n++] = text[i + 1];
                name[n++] = ':';
                i += 2;
                continue;
            }
            name[n++] = static_cast<char>(c);
        }
    }
    name[n] = 0;
    // A name too long for a path is refused (it names no file), never cut to another name.
    output[0] = 0;
    if (!refused && name[0]) util_build_path(name, nullptr, output, nullptr, nullptr);
}

bool fio_host_name(const char* name, char* host, int capacity) {
    char full[FIO_NAME_SIZE];
    fio_name_from_text(full, name);
    return full[0] && path_to_host(full, host, capacity);
}

buffered_file* fio_open(const char* mode, const char* name) {
    char host[4096];
    if (!fio_host_name(name, host, sizeof host)) return nullptr;
    int access = fio_open_access(mode ? mode : "", os_file_exists(host));
    if (access < 0) return nullptr;
    int h = os_file_open(host, access);
    if (h < 0) return nullptr;
    auto* f = static_cast<buffered_file*>(mem_near_alloc(sizeof(buffered_file), "File Struct", nullptr));
    auto* buffer = static_cast<uint8_t*>(mem_far_alloc(FIO_BUFFER_SIZE, "File Buffer", nullptr));
    if (!f || !buffer) {
        if (f) mem_near_free(f, "FSF");
        if (buffer) mem_far_free(buffer, "FSB");
        os_file_close(h);
        return nullptr;
    }
    std::memset(f, 0, sizeof *f);
    f->handle = h;
    std::snprintf(f->name, sizeof f->name, "%s", name ? name : "");
    std::snprintf(f->mode, sizeof f->mode, "%s", mode ? mode : "");
    f->buffer_size = FIO_BUFFER_SIZE;
    f->buffer = buffer;
    int32_t size = os_file_size(h);
    f->size = size > 0 ? size : 0;
    f->next = fio_open_files;
    fio_open_files = f;
    os_file_seek(h, 0, 0);
    return f;
}

// Writes the waiting bytes at the position.
bool fio_flush(buffered_file* f) {
    if (!(f->flags & FIO_WAITING)) return true;
    f->flags &= static_cast<uint16_t>(~FIO_WAITING);
    uint16_t n = f->bytes_in_buffer;
    f->bytes_in_buffer = 0;
    if (n == 0) return true;
    if ((f->flags & FIO_MOVED) && os_file_seek(f->handle, f->position, 0) < 0) {
        err_raise(139, "Cannot write to file", f->name);
        return false;
    }
    f->flags &= static_cast<uint16_t>(~FIO_MOVED);
    if (os_file_write(f->handle, f->buffer, n) != n) {
        err_raise(139, "Cannot write to file", f->name);
        return false;
    }
    f->position += n;
    if (f->position > f->size) f->size = f->position;
    return true;
}

// Drops what the line reader holds, before the buffer is used for something else.
static void fio_drop_read_bytes(buffered_file* f) {
    if (!(f->flags & FIO_WAITING)) f->bytes_in_buffer = 0;
}

static bool fio_put(buffered_file* f, const char* bytes, size_t length) {
    while (length > 0) {
        size_t room = static_cast<size_t>(f->buffer_size - 4) - f->bytes_in_buffer;
        if (room == 0) {
            if (!fio_flush(f)) return false;
            f->flags |= FIO_WAITING;
            continue;
        }
        size_t n = length < room ? length : room;
        std::memcpy(f->buffer + f->bytes_in_buffer, bytes, n);
        f->bytes_in_buffer = static_cast<uint16_t>(f->bytes_in_buffer + n);
        bytes += n;
        length -= n;
    }
    return true;
}

bool fio_write_line(buffered_file* f, const char* text) {
    fio_drop_read_bytes(f);
    f->flags |= FIO_WAITING;
    bool ok = fio_put(f, text ? text : "", text ? std::strlen(text) : 0) && fio_put(f, "\r\n", 2);
    f->flags |= FIO_WAITING | FIO_WRITTEN;
    return ok;
}

static bool is_line_end(uint8_t c) { return c == '\n' || c == '\r' || c == 26; }

char* fio_read_line(buffered_file* f) {
    if (!fio_flush(f)) return nullptr;
    if (f->position >= f->size) return nullptr;
    int32_t end = f->buffer_start + f->bytes_in_buffer;
    // Usable: the position lies in the buffer and a line end follows it there (a CR as the last
    // byte only at the end of the file, as its LF may follow), or the buffer reaches the end.
    bool usable = f->bytes_in_buffer > 0 && f->position >= f->buffer_start && f->position < end;
    if (usable) {
        bool found = false;
        for (int32_t i = f->position - f->buffer_start; i < f->bytes_in_buffer; i++)
            if (is_line_end(f->buffer[i])) {
                found = f->buffer[i] != '\r' || i + 1 < f->bytes_in_buffer || end >= f->size;
                break;
            }
        usable = found || end >= f->size;
    }
    if (!usable) {
        f->bytes_in_buffer = 0;
        f->buffer_start = f->position;
        int32_t left = f->size - f->position;
        int32_t want = left < FIO_BUFFER_SIZE - 1 ? left : FIO_BUFFER_SIZE - 1;
        if (os_file_seek(f->handle, f->position, 0) < 0) return nullptr;
        int32_t got = os_file_read(f->handle, f->buffer, static_cast<uint32_t>(want));
        f->flags |= FIO_MOVED;
        if (got <= 0) return nullptr;
        f->bytes_in_buffer = static_cast<uint16_t>(got);
        if (got < want) {
            char count[16];
            std::snprintf(count, sizeof count, "%d", got);
            err_raise(133, "Could not read file buffer length", count);
        }
        end = f->buffer_start + got;
    }
    const uint8_t* b = f->buffer;
    int32_t start = f->position - f->buffer_start;
    if (b[start] == 26) { // Ctrl-Z ends the file
        f->size = f->position;
        return nullptr;
    }
    int32_t i = start;
    while (i < f->bytes_in_buffer && !is_line_end(b[i])) i++;
    // The line is ended in the buffer (a refill leaves its last byte free for that), expanded,
    // and the byte put back for the line end to be consumed.
    uint8_t ended = f->buffer[i];
    f->buffer[i] = 0;
    char* line = text_expand_tabs(reinterpret_cast<const char*>(b + start));
    f->buffer[i] = ended;
    bool cr = false;
    while (i < f->bytes_in_buffer && b[i] == '\r') i++, cr = true;
    int32_t after = f->buffer_start + i;
    if (i < f->bytes_in_buffer) {
        if (b[i] == '\n') i++, after++;
        if (i < f->bytes_in_buffer && b[i] == 26) f->size = f->buffer_start + i;
    } else if (cr && after < f->size) {
        // The buffer ends inside the line end: the rest of its CRs and its LF lie beyond.
        uint8_t next = 0;
        if (os_file_seek(f->handle, after, 0) >= 0)
            while (after < f->size && os_file_read(f->handle, &next, 1) == 1) {
                if (next != '\r') {
                    if (next == '\n') after++;
                    break;
                }
                after++;
            }
    }
    f->position = after;
    f->flags |= FIO_MOVED;
    return line;
}

// Refuses a block longer than the buffer.
static bool fio_block_fits(buffered_file* f, uint32_t length) {
    if (length <= FIO_BUFFER_SIZE) return true;
    char msg[80];
    std::snprintf(msg, sizeof msg, "Record size %u is too long, limit %d in file", length, FIO_BUFFER_SIZE);
    err_raise(20136, msg, f->name);
    return false;
}

// Brings the host's file position to `position` before a block goes through.
static bool fio_sync_position(buffered_file* f) {
    if (!(f->flags & FIO_MOVED)) return true;
    if (os_file_seek(f->handle, f->position, 0) < 0) return false;
    f->flags &= static_cast<uint16_t>(~FIO_MOVED);
    return true;
}

const uint8_t* fio_read_block(buffered_file* f, uint32_t length, uint32_t* count) {
    if (count) *count = 0;
    if (!fio_flush(f) || !fio_block_fits(f, length)) return nullptr;
    fio_drop_read_bytes(f);
    // Another instance may have made a shared file longer since its size was read.
    if (f->position >= f->size) {
        int32_t size = os_file_size(f->handle);
        if (size > f->size) f->size = size;
    }
    if (f->position > f->size) return nullptr;
    if (!fio_sync_position(f)) {
        err_raise(138, "Cannot seek, file", f->name);
        return nullptr;
    }
    fio_file_reads++;
    int32_t got = os_file_read(f->handle, f->buffer, length);
    if (got < 0) {
        f->flags |= FIO_MOVED;
        err_raise(137, "Cannot Read in file", f->name);
        return nullptr;
    }
    std::memset(f->buffer + got, 0, length - static_cast<uint32_t>(got));
    if (got == 0) return nullptr;
    f->position += got;
    if (count) *count = static_cast<uint32_t>(got);
    return f->buffer;
}

bool fio_write_block(buffered_file* f, uint32_t length, const void* data) {
    if (!fio_flush(f) || !fio_block_fits(f, length)) return false;
    fio_drop_read_bytes(f);
    if (!fio_sync_position(f)) {
        err_raise(139, "Cannot write to file", f->name);
        return false;
    }
    fio_file_writes++;
    if (length) std::memmove(f->buffer, data, length);
    int32_t put = os_file_write(f->handle, f->buffer, length);
    if (put != static_cast<int32_t>(length)) {
        f->flags |= FIO_MOVED;
        err_raise(139, "Cannot write to file", f->name);
        return false;
    }
    f->position += put;
    if (f->position > f->size) f->size = f->position;
    f->flags |= FIO_WRITTEN;
    return true;
}

bool fio_seek(buffered_file* f, int origin, int32_t offset) {
    if (!fio_flush(f)) return false;
    int64_t a = offset < 0 ? -static_cast<int64_t>(offset) : offset;
    if (origin == 0 && a == f->position) return true;
    // The byte in hexadecimal, for the error messages only.
    char hex[16];
    auto byte_text = [&] {
        std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(a));
        return hex;
    };
    if (a > f->size) {
        int32_t size = os_file_size(f->handle);
        if (size >= 0) f->size = size;
        if (a > f->size) {
            err_raise(20134, "Seek error byte", byte_text(), "in file", f->name);
            return false;
        }
    }
    // From the current place means from `position`: the host's own may have run ahead of it.
    int32_t r = origin == 1 ? os_file_seek(f->handle, f->position + offset, 0) : os_file_seek(f->handle, offset, origin);
    if (r < 0) {
        err_raise(20134, "Cannot seek to byte", byte_text(), "in file", f->name);
        os_file_seek(f->handle, 0, 0);
        f->position = 0;
        f->flags &= static_cast<uint16_t>(~FIO_MOVED);
        return false;
    }
    f->position = r;
    f->flags &= static_cast<uint16_t>(~FIO_MOVED);
    return true;
}

int32_t fio_tell(buffered_file* f) {
    return f->position + ((f->flags & FIO_WAITING) ? f->bytes_in_buffer : 0);
}

bool fio_resize(buffered_file* f, int32_t size) {
    if (!fio_flush(f)) return false;
    fio_drop_read_bytes(f);
    if (!os_file_resize(f->handle, size)) {
        err_raise(20135, "Cannot resize file", f->name);
        return false;
    }
    f->size = size;
    f->flags |= FIO_WRITTEN;
    return true;
}

static bool fio_multiuser() { return (ini_flags & INI_MULTIUSER) != 0; }

bool fio_lock(buffered_file* f) {
    if (!fio_multiuser()) return true;
    if (f->lock_count == 0) {
        fio_flush(f);
        if (!os_file_lock(f->handle, 0, 1)) return false;
    }
    f->lock_count++;
    return true;
}

bool fio_unlock(buffered_file* f) {
    if (!fio_multiuser()) return true;
    if (f->lock_count <= 0) return true;
    if (--f->lock_count == 0) {
        fio_flush(f);
        if (!os_file_unlock(f->handle, 0, 1)) return false;
    }
    return true;
}

int16_t fio_lock_count(buffered_file* f) { return fio_multiuser() ? f->lock_count : 0; }

bool fio_close(buffered_file* f) {
    if (!f) return false;
    bool ok = fio_flush(f);
    if (!os_file_close(f->handle)) {
        err_raise(128, "Can't close file", f->name);
        ok = false;
    }
    buffered_file** link = &fio_open_files;
    while (*link && *link != f) link = &(*link)->next;
    if (!*link) {
        err_raise(20130, "Cannot unlink file");
        return false;
    }
    *link = f->next;
    mem_far_free(f->buffer, "FSB");
    mem_near_free(f, "FSF");
    return ok;
}

void fio_commit_all() {
    for (buffered_file* f = fio_open_files; f; f = f->next) os_file_commit(f->handle);
}
