// Window swapping: a window that is not on top is packed with everything it owns into one record
// of the swap file (file 1) and freed; its holder's link then keeps the record's address, and the
// window is read back the first time someone follows the link. Saved screen images are written
// out the same way, one record each.
//
// The image of a window, built in the shared record buffer, holds in this order:
//   1. the window_record byte for byte; menu_bar, popup and fields hold the record numbers their
//      owners wrote them under, and for a window of 800 cells or more chars and attrs hold the
//      block numbers of the two records its cells went to (written before the image);
//   2. the title and the message, each with its zero, when the window has them;
//   3. under 800 cells: the character buffer, then the attribute buffer (len x wid bytes each);
//   4. with an input field: the input_record, its edit buffer (capacity + 1 bytes, the line and
//      its zero) and its insertion list (insert_capacity x 2 bytes);
//   5. the block_record, when the window has one.
// Which pieces follow the record is told by the record's own pointers, so the image needs no
// length of its own. An image that would not fit the record buffer is never written: that window
// stays in memory, and so does a window whose menus or fields their owners keep in memory.
#include "window/swap.h"
#include <cstring>
#include "core/memory.h"
#include "core/recfile.h"
#include "window/block.h"
#include "window/field.h"
#include "window/input.h"
#include "window/menu.h"

namespace {

constexpr int32_t SWAP_OWN_CELLS = 800;  // from this many cells on, cells get records of their own
constexpr uint32_t SWAP_RECORD_MAX = 65535;  // the longest record a record file takes

int32_t cells_of(const window_record* w) {
    return w->len > 0 && w->wid > 0 ? int32_t{w->len} * w->wid : 0;
}
bool cells_apart(const window_record* w) { return cells_of(w) >= SWAP_OWN_CELLS; }

uint32_t text_bytes(const char* s) { return s ? static_cast<uint32_t>(std::strlen(s)) + 1 : 0; }
uint32_t edit_bytes(const input_record* in) {
    return in->buffer ? static_cast<uint32_t>(in->capacity) + 1 : 0;
}
uint32_t insert_bytes(const input_record* in) {
    return in->inserts ? static_cast<uint32_t>(in->insert_capacity) * 2 : 0;
}

// The bytes of the window's image.
uint64_t image_size(const window_record* w) {
    uint64_t n = sizeof(window_record) + text_bytes(w->title) + text_bytes(w->message);
    if (!cells_apart(w)) {
        if (w->chars) n += static_cast<uint32_t>(cells_of(w));
        if (w->attrs) n += static_cast<uint32_t>(cells_of(w));
    }
    if (const input_record* in = w->input) n += sizeof(input_record) + edit_bytes(in) + insert_bytes(in);
    if (w->block) n += sizeof(block_record);
    return n;
}

// A number kept in a pointer field of an image, and read back from one.
template <typename P> void put_number(uint8_t* image, size_t offset, int32_t number) {
    const P p = reinterpret_cast<P>(static_cast<uintptr_t>(static_cast<uint32_t>(number)));
    std::memcpy(image + offset, &p, sizeof p);
}
template <typename P> int32_t number_in(P p) {
    return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)));
}

// The cells written as a record of their own; its block number, or 0 when nothing was written.
int32_t write_cells(const uint8_t* cells, int32_t n) {
    return cells ? rec_swap_write(cells, static_cast<uint32_t>(n)) : 0;
}

// The menus and the field list written out by their owners. All or nothing: when an owner keeps
// its part in memory (0), what was written is read back and false is given.
struct owned_numbers {
    int32_t bar = 0, popup = 0, fields = 0;
};
// A pull-down that is the bar itself is written once and stands under the bar's number.
void read_owned_back(window_record* w, const owned_numbers& n) {
    if (n.bar) w->menu_bar = menu_swap_in(n.bar);
    if (n.popup) w->popup = n.popup == n.bar ? w->menu_bar : menu_swap_in(n.popup);
    if (n.fields) w->fields = fld_swap_in(n.fields);
}
bool write_owned(window_record* w, owned_numbers* n) {
    if (w->menu_bar && !(n->bar = menu_swap_out(w->menu_bar))) return false;
    if (w->popup && w->popup == w->menu_bar) {
        n->popup = n->bar;
    } else if (w->popup && !(n->popup = menu_swap_out(w->popup))) {
        read_owned_back(w, *n);
        return false;
    }
    if (w->fields && !(n->fields = fld_swap_out(w->fields))) {
        read_owned_back(w, {n->bar, n->popup, 0});
        return false;
    }
    return true;
}

// Appends the pieces of the image after the record.
struct image_writer {
    uint8_t* at;
    void put(const void* data, uint32_t n) {
        if (n) std::memcpy(at, data, n);
        at += n;
    }
};

// Takes the pieces back out of an image read into the record buffer, never past its end.
struct image_reader {
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;
    const uint8_t* take(uint32_t n) {
        if (!ok || n > static_cast<size_t>(end - at)) {
            ok = false;
            return nullptr;
        }
        const uint8_t* p = at;
        at += n;
        return p;
    }
    // A new buffer ("Res Win") holding the next n bytes; null when they are not there.
    void* copy(uint32_t n) {
        const uint8_t* p = take(n);
        if (!p) return nullptr;
        void* b = mem_far_alloc(n, "Res Win", p);
        if (!b) ok = false;
        return b;
    }
    char* text() {
        const void* zero = ok ? std::memchr(at, 0, static_cast<size_t>(end - at)) : nullptr;
        if (!zero) {
            ok = false;
            return nullptr;
        }
        return static_cast<char*>(copy(static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - at) + 1));
    }
};

// Cells read back from their own record into a new buffer; the record is deleted.
// They go straight into the buffer, whatever their size, not through the record buffer.
uint8_t* read_cells(int32_t block, int32_t n) {
    if (!block) return nullptr;
    auto* b = static_cast<uint8_t*>(mem_far_alloc(static_cast<uint32_t>(n), "Res Win", nullptr));
    if (b) rec_swap_read(block, b, static_cast<uint32_t>(n));
    rec_swap_delete(block);
    return b;
}

}  // namespace

bool win_swap_block_out(swap_block* block) {
    if (!block || !block->image) return false;
    // A stale record of an earlier image goes first, so the block names one record at a time.
    if (block->address.block) rec_delete(&block->address);
    block->address = record_address{0, 0, 1};
    const uint16_t size = block->size > 0 ? static_cast<uint16_t>(block->size) : 0;
    rec_write(size, false, &block->address, block->image);
    if (!block->address.block) return false;  // not written: the image stays in memory
    mem_far_free(block->image, "FBK");
    block->image = nullptr;
    return true;
}

bool win_swap_out_chain(bool one_step, window_link* holder) {
    window_record* w = holder ? holder->window : nullptr;
    if (!w) return false;
    bool wrote = win_swap_out_chain(one_step, &w->older);
    if (one_step && wrote) return true;
    swap_block& back = w->background.block;
    if (back.image && !back.address.block && win_swap_block_out(&back)) {
        if (one_step) return true;
        wrote = true;
    }
    if (one_step && w == cur_window) return false;

    // Only what can be read back whole is written.
    const bool apart = cells_apart(w);
    const uint64_t size = image_size(w);
    if (size > REC_RECORD_BUFFER_SIZE || (apart && cells_of(w) > int32_t{SWAP_RECORD_MAX}))
        return wrote;
    if (!rec_record_buffer) rec_alloc_buffers();
    if (!rec_record_buffer) return wrote;

    owned_numbers owned;
    if (!write_owned(w, &owned)) return wrote;
    int32_t chars_block = 0, attrs_block = 0;
    bool cells_written = true;
    if (apart) {
        chars_block = write_cells(w->chars, cells_of(w));
        attrs_block = write_cells(w->attrs, cells_of(w));
        cells_written = (chars_block || !w->chars) && (attrs_block || !w->attrs);
    }

    uint8_t* image = rec_record_buffer;
    int32_t image_block = 0;
    if (cells_written) {
        image_writer out{image};
        out.put(w, sizeof(window_record));
        put_number<menu_record*>(image, offsetof(window_record, menu_bar), owned.bar);
        put_number<menu_record*>(image, offsetof(window_record, popup), owned.popup);
        put_number<field_list*>(image, offsetof(window_record, fields), owned.fields);
        if (apart) {
            put_number<uint8_t*>(image, offsetof(window_record, chars), chars_block);
            put_number<uint8_t*>(image, offsetof(window_record, attrs), attrs_block);
        }
        out.put(w->title, text_bytes(w->title));
        out.put(w->message, text_bytes(w->message));
        if (!apart) {
            if (w->chars) out.put(w->chars, static_cast<uint32_t>(cells_of(w)));
            if (w->attrs) out.put(w->attrs, static_cast<uint32_t>(cells_of(w)));
        }
        if (input_record* in = w->input) {
            out.put(in, sizeof(input_record));
            out.put(in->buffer, edit_bytes(in));
            out.put(in->inserts, insert_bytes(in));
        }
        if (w->block) out.put(w->block, sizeof(block_record));
        image_block = rec_swap_write(image, static_cast<uint32_t>(out.at - image));
    }
    if (!image_block) {
        // The record file refused: the window stays as it was.
        if (chars_block) rec_swap_delete(chars_block);
        if (attrs_block) rec_swap_delete(attrs_block);
        read_owned_back(w, owned);
        return wrote;
    }

    holder->address = record_address{image_block, 0, 1};
    holder->window = nullptr;
    if (apart) {
        if (w->chars) mem_far_free(w->chars, "CBF");
        if (w->attrs) mem_far_free(w->attrs, "CBA");
        w->chars = w->attrs = nullptr;
    }
    // The owners have freed the menus and the field list.
    w->menu_bar = w->popup = nullptr;
    w->fields = nullptr;
    win_free_record(w);
    return true;
}

window_record* win_swap_in(window_link* holder) {
    if (!holder) return nullptr;
    if (!holder->address.block) return holder->window;
    if (!rec_record_buffer) rec_alloc_buffers();
    uint8_t* image = rec_record_buffer;
    if (!image || !rec_swap_read(holder->address.block, image, REC_RECORD_BUFFER_SIZE)) return nullptr;

    // Every piece is copied out of the record buffer before anything else reads through it.
    image_reader in{image, image + REC_RECORD_BUFFER_SIZE};
    auto* w = static_cast<window_record*>(in.copy(sizeof(window_record)));
    if (!w) return nullptr;
    const int32_t bar = number_in(w->menu_bar), popup = number_in(w->popup);
    const int32_t fields = number_in(w->fields);
    const bool apart = cells_apart(w);
    const int32_t chars_block = apart ? number_in(w->chars) : 0;
    const int32_t attrs_block = apart ? number_in(w->attrs) : 0;
    const bool had_input = w->input, had_block = w->block;
    w->menu_bar = w->popup = nullptr;
    w->fields = nullptr;
    if (apart) w->chars = w->attrs = nullptr;
    w->input = nullptr;
    w->block = nullptr;

    if (w->title) w->title = in.text();
    if (w->message) w->message = in.text();
    if (!apart) {
        if (w->chars) w->chars = static_cast<uint8_t*>(in.copy(static_cast<uint32_t>(cells_of(w))));
        if (w->attrs) w->attrs = static_cast<uint8_t*>(in.copy(static_cast<uint32_t>(cells_of(w))));
    }
    if (had_input) {
        if (auto* r = static_cast<input_record*>(in.copy(sizeof(input_record)))) {
            if (r->buffer) r->buffer = static_cast<char*>(in.copy(edit_bytes(r)));
            if (r->inserts) r->inserts = static_cast<int16_t*>(in.copy(insert_bytes(r)));
            w->input = r;
        }
    }
    if (had_block) w->block = static_cast<block_record*>(in.copy(sizeof(block_record)));
    if (!in.ok) {
        // A damaged image: nothing is half taken back, and the link still names the record.
        w->menu_bar = w->popup = nullptr;
        w->fields = nullptr;
        win_free_record(w);
        return nullptr;
    }
    rec_swap_delete(holder->address.block);
    holder->address = record_address{};
    holder->window = w;

    if (apart) {
        w->chars = read_cells(chars_block, cells_of(w));
        w->attrs = read_cells(attrs_block, cells_of(w));
    }
    read_owned_back(w, {bar, popup, fields});
    return w;
}

void win_free_record(window_record* w) {
    if (!w) return;
    if (w->title) mem_far_free(w->title, "WNA");
    if (w->message) mem_far_free(w->message, "WMS");
    if (w->chars) mem_far_free(w->chars, "WCB");
    if (w->attrs) mem_far_free(w->attrs, "WAB");
    if (input_record* in = w->input) {
        if (in->buffer) mem_far_free(in->buffer, "WPB");
        if (in->inserts) mem_far_free(in->inserts, "WNS");
        mem_far_free(in, "WIP");
    }
    if (w->block) mem_far_free(w->block, "WBL");
    mem_far_free(w, "WND");
}
