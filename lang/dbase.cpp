// dBase III headers (see dbase.h).
#include "lang/dbase.h"
#include <cctype>
#include <cstring>
#include "core/error.h"
#include "core/memory.h"

namespace {

void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

} // namespace

std::string dbase_header_bytes(const data_file_record* r) {
    uint32_t n = 0, length = 1; // the deletion flag
    bool memo = false;
    for (const map_field* f = r->first_field; f; f = f->next) {
        n++;
        length += static_cast<uint16_t>(f->len);
        memo = memo || f->dtype[0] == 'M';
    }
    if (n == 0) return {};
    std::string out(DBASE_HEADER * (n + 1) + 1, '\0');
    auto* b = reinterpret_cast<uint8_t*>(out.data());
    b[0] = memo ? 0x83 : 0x03;
    b[1] = 92, b[2] = 1, b[3] = 1;
    put16(b + 8, static_cast<uint32_t>(out.size()));
    put16(b + 10, length);
    uint8_t* d = b + DBASE_HEADER;
    for (const map_field* f = r->first_field; f; f = f->next, d += DBASE_HEADER) {
        for (int i = 0; i < 10 && f->dname[i]; i++)
            d[i] = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(f->dname[i])));
        d[11] = static_cast<uint8_t>(f->dtype[0]);
        d[16] = static_cast<uint8_t>(f->len);
        d[17] = static_cast<uint8_t>(f->dec);
    }
    b[out.size() - 1] = DBASE_TERMINATOR;
    return out;
}

bool dbase_write_header(data_file_record* r) {
    if (!r->handle) return false;
    std::string bytes = dbase_header_bytes(r);
    if (bytes.empty()) return false;
    auto* work = static_cast<uint8_t*>(mem_far_alloc(static_cast<uint32_t>(bytes.size()), "DBB", bytes.data()));
    if (!work) return false;
    // The header of many fields is longer than one block of the buffered file.
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size(); at += FIO_BUFFER_SIZE) {
        size_t n = bytes.size() - at < FIO_BUFFER_SIZE ? bytes.size() - at : FIO_BUFFER_SIZE;
        ok = fio_write_block(r->handle, static_cast<uint32_t>(n), work + at);
    }
    mem_far_free(work, "DBB");
    return ok;
}

bool dbase_read_header(bool append, data_file_record* r) {
    if (!r->handle || !fio_seek(r->handle, 0, 0)) return false;
    uint32_t got = 0;
    const uint8_t* b = fio_read_block(r->handle, DBASE_HEADER, &got);
    // A short file holds no header: what lies in the buffer is no header either.
    if (!b || got < DBASE_HEADER || (b[0] & 0x7F) < 3) {
        err_raise(222, "File", r->name, "is not dBase III");
        return false;
    }
    uint8_t head[DBASE_HEADER];
    std::memcpy(head, b, sizeof head);
    // A header shorter than its own 32 bytes and terminator, or records of no length, would put
    // records over the header or read the header as a record.
    if (get16(head + 8) < DBASE_HEADER + 1 || get16(head + 10) == 0) {
        err_raise(222, "File", r->name, "is not dBase III");
        return false;
    }
    r->header_length = get16(head + 8);
    r->record_length = get16(head + 10);
    if (!append) return true;
    uint32_t count = static_cast<uint32_t>(head[4] | head[5] << 8 | head[6] << 16) | static_cast<uint32_t>(head[7]) << 24;
    count++;
    for (int i = 0; i < 4; i++) head[4 + i] = static_cast<uint8_t>(count >> (8 * i));
    return fio_seek(r->handle, 0, 0) && fio_write_block(r->handle, DBASE_HEADER, head);
}
