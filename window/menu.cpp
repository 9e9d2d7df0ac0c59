// Menu records and items: making, filling, copying, freeing and swapping menus, the current menu of
// a window and the size it needs, the native-menu commands, and the parser of window definition
// blocks that builds menus (and hands every other item to the item dispatcher).
//
// Values an item keeps (its texts above all) are its own copies: a label is an expanded text that
// exists nowhere else, and an action copied from a definition line must outlive the line. A text of
// up to 7 characters lives in the value itself, a longer one in a heap value the item frees.
#include "window/menu.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include "core/line.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/recformat.h"
#include "core/release.h"
#include "core/runstate.h"
#include "core/store.h"
#include "core/util.h"
#include "lang/array.h"
#include "lang/element.h"
#include "lang/frame.h"
#include "lang/parse.h"
#include "lang/text.h"
#include "window/magic.h"
#include "window/window.h"
#include "window/wtext.h"

// A nested menu that is finished but has no owner yet. menu_parse_block sets it, menu_put_item
// hands it to the next labelled item of a table menu and clears it, and menu_free and
// menu_swap_out forget it when it is the menu they release.
menu_record* pending_submenu = nullptr;

namespace {

// --- Values owned by items and menus -------------------------------------------------------------

bool owns_heap(const quax* v) {
    // Record references belong to the store and values of up to 8 bytes lie in the value itself,
    // so only a larger indirect value is the field's to free.
    return v && !q_is_record(v) && (v->kind & QK_INDIRECT) && v->size > 8;
}

// Leaves the field null, so clearing it twice does no harm. A record reference is only forgotten;
// the record itself stays.
void value_clear(quax* v) {
    if (!v) return;
    if (owns_heap(v)) val_free_heap(q_target(v));
    *v = quax{};
}

void value_set_text(quax* field, const char* text) {
    // The old value goes first, so text must not point into this same field. value_copy takes a
    // string copy beforehand for that reason.
    value_clear(field);
    if (!text || !*text) return;
    // The terminating zero counts: "Options" gives 8 and stays in the value, "Settings" gives 9
    // and goes to the heap.
    const size_t n = std::strlen(text) + 1;
    bool capital = false;
    for (const char* p = text; *p; p++)
        if (*p >= 'A' && *p <= 'Z') capital = true;
    // The kind tells texts with a letter A-Z from those without one, so it has to be worked out
    // anew for each text.
    const uint8_t kind = capital ? uint8_t{QK_TEXT} : QK_LOWER_TEXT;
    if (n <= 8) {
        std::memcpy(field->data, text, n);
        field->size = static_cast<uint8_t>(n);
        field->kind = kind;
    } else if (n <= 255) {
        // The size of a heap value is passed as one byte, which limits this form to 254 characters
        // and the zero.
        quax* h = val_alloc(static_cast<uint8_t>(n), kind | QK_INDIRECT, "Menu Text", text);
        quaxcpy(field, h);
    } else {
        quaxcpy(field, stoq(text));  // a one-line text of its own
    }
}

// A text becomes the field's own copy; numbers and references are copied as they are.
void value_copy(quax* field, quax* v) {
    v = v ? qmemptr(v) : nullptr;
    if (q_is_null(v)) {
        value_clear(field);
        return;
    }
    if (!q_is_record(v) && q_is_text(v)) {
        const std::string t = qtos(v) ? qtos(v) : "";
        value_set_text(field, t.c_str());
        return;
    }
    value_clear(field);
    quaxcpy(field, v);
}

// Empties an item for reuse without freeing the item itself, as the list menus do with their
// shared item. The sub-menu pointer is zeroed, not followed, so a caller that still owns a
// sub-menu must free it first.
void item_clear(menu_item* item) {
    if (!item) return;
    value_clear(&item->action);
    value_clear(&item->check);
    value_clear(&item->label);
    value_clear(&item->rest);
    std::memset(item, 0, sizeof *item);
}

void item_free(menu_item* item, const char* tag) {
    if (!item) return;
    item_clear(item);
    mem_far_free(item, tag);
}

menu_item* new_item(const char* tag) {
    return static_cast<menu_item*>(mem_far_alloc(sizeof(menu_item), tag, nullptr));
}

// List menus have no item table in use: each row is made on demand in the one shared item, from an
// array element or by running the next and prev expressions.
bool is_list(const menu_record* m) { return m->from_array || m->from_generator; }

// --- Fetching list items -------------------------------------------------------------------------

menu_item* pick_item(int16_t i, menu_record* m) {
    // Callers count rows from 0, positions count from 1: i = 0 asks for position 1.
    const int16_t n = static_cast<int16_t>(i + 1);
    if (!m->shared_item) m->shared_item = new_item("Arr item");
    if (!m->shared_item) return nullptr;
    // The shared item is rebuilt only when another position is asked for. An item pointer from an
    // earlier call therefore shows the new row after this, and must not be kept across calls.
    if (n >= 1 && m->position != n) {
        item_clear(m->shared_item);
        std::string label;
        const bool barred = state_has(flush_barred);
        // The bar covers the element fetch and the show command. It is lifted below only if it was
        // not set on entry, so an outer caller's bar survives.
        state_set(flush_barred);
        if (n <= m->count) {
            quax element{};
            quaxcpy(&element, arr_get_element(n, &m->source));
            const std::string show = val_text_string(&m->show);
            label = arr_apply_command(&element, show.empty() ? nullptr : show.c_str());
        }
        if (!barred) state_clear(flush_barred);
        menu_add_item(n, m, label.empty() ? nullptr : label.c_str(), nullptr, nullptr);
        val_set_int(n, &m->element);
        m->position = n;
    }
    return m->shared_item;
}

// One step of a generator list: the expression run, the menu found again (the expression may have
// changed the window's menus). False when the expression gave null.
bool generator_step(quax* expression, menu_record** mp, quax* last) {
    quax* r = run_eval_text(expression, nullptr);
    *mp = menu_current();
    // A false return has two meanings: the expression gave nothing, or no menu is current any
    // more. In the second case *mp is null, and callers must test it before touching the menu
    // again.
    if (!*mp || !r) return false;
    quaxcpy(last, r);
    quaxcpy(&(*mp)->source, r);
    store_save_at_level(1, &(*mp)->source);
    return true;
}

menu_item* generator_item(int16_t i, menu_record** mp) {
    // Reaches row i by stepping from the position the list stands at, one run of next or prev for
    // each row: from position 3 to 5 next runs twice. Those expressions may replace the menu, so
    // the caller must go on with the pointer left in *mp.
    menu_record* m = *mp;
    const int16_t n = static_cast<int16_t>(i + 1);
    if (!m->shared_item) m->shared_item = new_item("Arr item");
    if (!m->shared_item) return nullptr;
    // A list item keeps its whole label in rest. A null rest at the right position means that no
    // label was made, and the row is built again.
    if (m->position == n && !q_is_null(&m->shared_item->rest)) return m->shared_item;
    item_clear(m->shared_item);
    quax start{}, last{};
    quaxcpy(&start, &m->source);
    quaxcpy(&last, &m->source);
    // A source value given before any step counts as row 1, so asking for the first row runs no
    // expression.
    if (m->position == 0 && !q_is_null(&last)) m->position = 1;
    bool ended = false;
    while (!ended && m->position < n) {
        if (!generator_step(&m->next, mp, &last)) ended = true;
        else m->position++;
        // The old pointer may be gone after the step, so m is taken from *mp before the loop
        // condition reads it again.
        if (!(m = *mp)) return nullptr;
    }
    while (!ended && m->position > n) {
        if (!generator_step(&m->prev, mp, &last)) ended = true;
        else m->position--;
        if (!(m = *mp)) return nullptr;
    }
    if (ended) {
        // When the list ends before row n, the source returns to the value it had on entry. The
        // null last keeps element unchanged and show from running.
        qcpy(&m->source, &start);
        last = quax{};
    }
    if (!q_is_null(&last)) {
        quaxcpy(&m->element, &last);
        store_save_at_level(1, &m->element);
        if (!q_is_null(&m->show)) {
            // The show expression runs with element already set, for its effect only: its result
            // is not used. It may change the menus as well, hence the new lookup after it.
            run_eval_text(&m->show, nullptr);
            if (!(m = *mp = menu_current())) return nullptr;
            win_repaint_line();
        }
    }
    m->position = n;
    const std::string label = val_text_string(&last);
    // The menu found after the expressions may be another record than the one checked at the
    // start, so its shared item is tested again.
    if (!m->shared_item) m->shared_item = new_item("Arr item");
    menu_add_item(n, m, label.empty() ? nullptr : label.c_str(), nullptr, nullptr);
    return m->shared_item;
}

// --- Swap images ---------------------------------------------------------------------------------
// An item's image: the record itself, then its four values, each as a kind byte, a length byte and
// the bytes (a text's characters, else the 10 bytes of the value). A menu's image: the record, its
// item table, then element, show, next and prev in the same form; the shared item is swapped out
// on its own and its record number stands in shared_item.

constexpr size_t SWAP_LIMIT = REC_RECORD_BUFFER_SIZE;

bool put_value(std::string& image, quax* v) {
    // A null takes a single zero byte with no length after it; get_value returns early on that
    // byte to match.
    if (q_is_null(v)) {
        image.push_back(0);
        return true;
    }
    if (!q_is_record(v) && q_is_text(v)) {
        const std::string t = val_text_string(v);
        // The length must fit its one byte. A longer text makes the whole image fail, and the item
        // or menu then stays in memory.
        if (t.size() > 255) return false;
        image.push_back('t');
        image.push_back(static_cast<char>(t.size()));
        image += t;
        return true;
    }
    image.push_back('v');
    image.push_back(static_cast<char>(sizeof(quax)));
    image.append(reinterpret_cast<const char*>(v), sizeof(quax));
    return true;
}

// Reads one value and returns the position after it, or null for a cut or unknown entry. A null
// position is accepted and gives a null value, so calls can be chained: after one failure the
// remaining values are null. The field is overwritten without being freed and must not own
// anything yet.
const uint8_t* get_value(const uint8_t* p, const uint8_t* end, quax* v) {
    *v = quax{};
    if (!p || p >= end) return nullptr;
    const uint8_t kind = *p++;
    if (kind == 0) return p;
    if (p >= end) return nullptr;
    const size_t n = *p++;
    if (static_cast<size_t>(end - p) < n) return nullptr;
    // Going through value_set_text gives the field a text of its own again, in the value or on the
    // heap by its length.
    if (kind == 't') value_set_text(v, std::string(reinterpret_cast<const char*>(p), n).c_str());
    else if (kind == 'v' && n == sizeof(quax)) std::memcpy(v, p, sizeof(quax));
    else return nullptr;
    return p + n;
}

// Returns the record number, or 0 when nothing was written. Callers free the memory form only
// after a number other than 0.
int32_t write_image(const std::string& image) {
    if (image.size() > SWAP_LIMIT) return 0;
    store_file_switch in(1);
    if (rec_job_file() == 0) return 0;
    record_address a{};
    rec_write(static_cast<uint16_t>(image.size()), false, &a, image.data());
    return a.block;
}

// The image of a record read back and deleted from the swap file; empty when it cannot be had.
std::string read_image(int32_t record) {
    if (record <= 0) return {};
    store_file_switch in(1);
    if (rec_job_file() == 0) return {};
    uint8_t* buffer = store_buffer();
    if (!buffer) return {};
    record_address a{};
    a.block = record;
    a.file = 1;
    // The read asks for the full limit whatever size was written, so the string is longer than
    // most images. Readers must find the end of the data from the lengths inside it, not from the
    // string's size.
    rec_read(static_cast<uint16_t>(SWAP_LIMIT), false, &a, buffer);
    std::string image(reinterpret_cast<const char*>(buffer), SWAP_LIMIT);
    // An image can be read once: its number is dead from here on. The string is a copy, so the
    // nested reads for sub-menus and shared items can use the buffer again.
    rec_delete(&a);
    return image;
}

// An item's image, its sub-menu swapped out first. Empty when it does not fit.
bool item_image(menu_item* item, std::string& image) {
    // The record part goes out without pointers: the four values follow in their own form, and
    // menu_item_swap_out writes the sub-menu's record number into the blank submenu field.
    menu_item copy = *item;
    copy.action = copy.check = copy.label = copy.rest = quax{};
    copy.submenu = nullptr;
    image.assign(reinterpret_cast<const char*>(&copy), sizeof copy);
    // The order action, check, label, rest is the one menu_item_swap_in reads; the two must change
    // together.
    return put_value(image, &item->action) && put_value(image, &item->check) &&
           put_value(image, &item->label) && put_value(image, &item->rest) &&
           image.size() <= SWAP_LIMIT;
}

} // namespace

void menu_set_text(quax* field, const char* text) { value_set_text(field, text); }
void menu_copy_value(quax* field, quax* v) { value_copy(field, v); }
bool menu_image_put(std::string& image, quax* v) { return put_value(image, v); }
const uint8_t* menu_image_get(const uint8_t* p, const uint8_t* end, quax* v) {
    return get_value(p, end, v);
}
int32_t menu_image_write(const std::string& image) { return write_image(image); }
std::string menu_image_read(int32_t record) { return read_image(record); }
void menu_clear_value(quax* field) { value_clear(field); }

// --- The current menu ----------------------------------------------------------------------------

menu_record* menu_current() {
    window_record* w = cur_window;
    if (!w) return nullptr;
    // An open popup hides the menu bar: while it is there, everything that works through the
    // current menu acts on the popup.
    return w->popup ? w->popup : w->menu_bar;
}

bool menu_is_bar() {
    const menu_record* m = menu_current();
    return m && m->is_bar;
}

uint16_t menu_native_handle() {
    const menu_record* m = menu_current();
    return m ? m->native_menu : 0;
}

// The state menu_put_item leaves for a null label: neither text nor a hot letter. A null item is
// no separator.
bool menu_is_separator(const menu_item* item) {
    return item && q_is_null(&item->label) && q_is_null(&item->rest) && !item->hot;
}

// --- Items ---------------------------------------------------------------------------------------

void menu_grow_items(int16_t n, menu_record* menu) {
    // n is the number of slots to add, not the new total. On failure the old table and capacity
    // stay as they were, so callers compare the capacity to learn whether it grew.
    if (!menu || n <= 0) return;
    const int32_t cap = menu->capacity + n;
    if (cap > INT16_MAX) return;
    auto* table = static_cast<menu_slot*>(
        mem_far_alloc(static_cast<uint32_t>(cap) * sizeof(menu_slot), "Menu Items", nullptr));
    if (!table) return;
    if (menu->items) {
        std::memcpy(table, menu->items, static_cast<size_t>(menu->capacity) * sizeof(menu_slot));
        mem_far_free(menu->items, "QMA");
    }
    menu->items = table;
    menu->capacity = static_cast<int16_t>(cap);
}

// Returns the item at index i, counted from 0, creating one for an empty slot and reading a
// swapped one back. Asking past the count is allowed, and menu_put_item adds its items that way.
// Only a generator list may change *mp.
menu_item* menu_get_item(int16_t i, menu_record** mp) {
    menu_record* m = mp ? *mp : nullptr;
    if (!m || i < 0) return nullptr;
    if (m->from_array) return pick_item(i, m);
    if (m->from_generator) return generator_item(i, mp);
    while (i >= m->capacity) {
        const int16_t had = m->capacity;
        menu_grow_items(4, m);
        // An unchanged capacity means the table could not grow; without this test the loop would
        // never end. Normally it goes up by four: index 9 with 4 slots takes it to 8, then 12.
        if (m->capacity == had) return nullptr;
    }
    menu_slot& slot = m->items[i];
    menu_item* item = nullptr;
    // The swapped flag decides what ref means: a record number in the swap file, or the far
    // address of an item in memory.
    if (slot.swapped) item = menu_item_swap_in(static_cast<int32_t>(slot.ref));
    else if (slot.ref) item = far_as<menu_item>(slot.ref);
    if (!item) item = new_item("Menu Item");
    if (!item) return nullptr;
    // Reading the item back deleted its record, so the slot must change to the address at once.
    slot.swapped = 0;
    slot.ref = far_of(item);
    return item;
}

// Turns the second of two blanks before a word into a tab, searching from the end. In "Open  F3"
// the search starts at the F, stops at the blank at index 5, finds another at 4 and makes index 5
// the tab. "Save as" has single blanks only and stays unchanged.
void menu_mark_shortcut(std::string& s) {
    const int n = static_cast<int>(s.size());
    if (n < 3) return;
    int p = n - 2;
    while (p > 0) {
        while (p > 0 && s[p] == ' ') p--;
        while (p > 0 && s[p] != ' ') p--;
        p--;
        if (p > 0 && s[p] == ' ' && s[p + 1] == ' ') {
            s[p + 1] = '\t';
            return;
        }
    }
}

menu_item* menu_put_item(int16_t n, menu_record* m, const char* label, quax* action, quax* check,
                         bool native, std::string* native_text) {
    // The one place where items are filled. A table menu appends a new item and ignores the n
    // passed in; a list menu refills its shared item as row n and is never native.
    if (!m) return nullptr;
    const bool list = is_list(m);
    menu_item* item;
    if (list) {
        if (!m->shared_item) m->shared_item = new_item("Arr item");
        item = m->shared_item;
        native = false;
    } else {
        menu_record* held = m;
        item = menu_get_item(m->count, &held);
        if (!item) return nullptr;
        m->count++;
        n = m->count;
        if (native && cur_window) {
            // The counter moves before it is used, so each native item of the window gets an id of
            // its own.
            cur_window->next_id++;
            item->native_id = cur_window->next_id;
        }
    }
    if (!item) return nullptr;
    // Without a label the item becomes a separator: action and check are not stored, and a waiting
    // sub-menu stays pending for the next labelled item.
    if (!label) {
        item->row = n;
        if (native_text) native_text->clear();
        return item;
    }
    // List labels are data (file names, elements of an array): they are shown as they are, never
    // evaluated. Labels of a definition are expanded once, here.
    std::string text;
    if (list) {
        text = label;
    } else if (char* copy = magic_expand(true, label)) {
        text = copy;
        mem_far_free(copy, "MAL");
    }
    if (native) menu_mark_shortcut(text);

    // "S&ave" splits into label "S", hot letter "a" and rest "ve", with a text width of 4 because
    // the "&" is not shown. List labels are never split, so a file name may contain "&".
    const size_t amp = list ? std::string::npos : text.find('&');
    std::string before = text, after;
    if (amp != std::string::npos) {
        before = text.substr(0, amp);
        // A label that ends in "&" has no hot letter.
        if (amp + 1 < text.size()) {
            item->hot = static_cast<uint8_t>(text[amp + 1]);
            after = text.substr(amp + 2);
        }
        // A native item keeps the whole text, "&" and tab included, in its label; otherwise the
        // label is just the part before the hot letter.
        value_set_text(&item->label, native ? text.c_str() : before.c_str());
        value_set_text(&item->rest, after.c_str());
        item->text_width = static_cast<int16_t>(text.size() - 1);
    } else {
        // With no "&" the whole text lies in rest and the label is null, so code that wants an
        // item's text must look at both.
        value_set_text(&item->rest, text.c_str());
        item->text_width = static_cast<int16_t>(text.size());
    }
    value_copy(&item->action, action);
    value_copy(&item->check, check);

    if (m->fixed_width) {
        if (!m->is_bar) {
            item->display_width = m->width;
            item->row = n;
            item->col = 1;
        }
    } else {
        item->display_width =
            native ? static_cast<int16_t>(val_text_string(&item->label).size()) : item->text_width;
        // Items of a bar stand side by side, so their widths add up with 3 cells each: two items
        // of width 4 make 14. In a vertical menu the widest item sets the width.
        if (m->is_bar) {
            m->width = static_cast<int16_t>(m->width + item->display_width + 3);
        } else {
            m->width = std::max(m->width, item->display_width);
            item->row = n;
            item->col = 1;
        }
    }
    // The item takes over the sub-menu here, and menu_free later frees it through the item.
    if (!list && pending_submenu) {
        item->submenu = pending_submenu;
        pending_submenu = nullptr;
    }
    if (native_text) *native_text = text;
    return item;
}

void menu_window_item(quax* keyword, quax* attributes) {
    window_record* w = cur_window;
    // The keyword serves twice: in lower case it is the kind passed to menu_create and the name of
    // the attribute that holds the label.
    const char* k = q_is_null(keyword) ? nullptr : qtos(keyword);
    if (!w || !k) return;
    std::string name = k;
    util_lower_text(name.data());
    if (!w->menu_bar) w->menu_bar = menu_create(name.c_str(), nullptr);
    // The window is read again after menu_create, and the item is dropped if there is no window or
    // no bar.
    if (!(w = cur_window) || !w->menu_bar) return;
    if (name == "hline") {
        menu_add_item(0, w->menu_bar, nullptr, nullptr, nullptr);
        return;
    }
    const std::string label = attributes ? val_text_string(class_get_value(attributes, name.c_str())) : "";
    quax action{}, check{};
    if (attributes) {
        quaxcpy(&action, class_get_value(attributes, "action"));
        quaxcpy(&check, class_get_value(attributes, "check"));
    }
    menu_add_item(0, w->menu_bar, label.empty() ? nullptr : label.c_str(), &action, &check);
}

// --- Copying and freeing -------------------------------------------------------------------------

menu_record* menu_dup(menu_record* menu) {
    if (!menu) return nullptr;
    auto* copy = static_cast<menu_record*>(mem_far_alloc(sizeof(menu_record), "Menu Dup", menu));
    if (!copy) return nullptr;
    // Marks the copy as one that menu_release frees.
    copy->owned = 1;
    copy->items = nullptr;
    copy->shared_item = nullptr;
    // The menu's own values are copied so that the copy frees only what it holds.
    copy->source = copy->spare = copy->element = copy->action = quax{};
    // Blank fields are needed before value_copy, which frees what a field held: the bytes taken
    // over from the original still refer to the original's heap texts.
    copy->show = copy->next = copy->prev = quax{};
    quaxcpy(&copy->source, &menu->source);
    quaxcpy(&copy->spare, &menu->spare);
    quaxcpy(&copy->element, &menu->element);
    value_copy(&copy->action, &menu->action);
    value_copy(&copy->show, &menu->show);
    value_copy(&copy->next, &menu->next);
    value_copy(&copy->prev, &menu->prev);
    if (is_list(menu)) {
        if (menu->shared_item) {
            copy->shared_item = new_item("Menu Item Dup");
            menu_item* from = menu->shared_item;
            if (copy->shared_item) {
                std::memcpy(copy->shared_item, from, sizeof(menu_item));
                menu_item* to = copy->shared_item;
                to->action = to->check = to->label = to->rest = quax{};
                value_copy(&to->action, &from->action);
                value_copy(&to->check, &from->check);
                value_copy(&to->label, &from->label);
                value_copy(&to->rest, &from->rest);
            }
        }
        // A list has no table to copy. Its count stays as taken over, since pick_item compares
        // positions with it.
        return copy;
    }
    // menu_grow_items adds to the capacity, so it must start from 0. The count then rises with
    // each finished item, and a copy that stops early holds only whole items.
    copy->capacity = 0;
    copy->count = 0;
    menu_grow_items(menu->capacity, copy);
    for (int16_t i = 0; i < menu->count && i < copy->capacity; i++) {
        menu_record* held = menu;
        menu_item* from = menu_get_item(i, &held);
        menu_item* to = new_item("Menu Item");
        if (!from || !to) break;
        std::memcpy(to, from, sizeof(menu_item));
        // The same blanking as for the menu's own values, so that value_copy does not free the
        // original item's texts.
        to->action = to->check = to->label = to->rest = quax{};
        value_copy(&to->action, &from->action);
        value_copy(&to->check, &from->check);
        value_copy(&to->label, &from->label);
        value_copy(&to->rest, &from->rest);
        // Sub-menus are copied to the full depth, so original and copy can be freed in either
        // order.
        to->submenu = menu_dup(from->submenu);
        copy->items[i].ref = far_of(to);
        copy->count = static_cast<int16_t>(i + 1);
    }
    return copy;
}

void menu_free(menu_record* menu) {
    if (!menu) return;
    if (!is_list(menu) && menu->items) {
        for (int16_t i = 0; i < menu->count && i < menu->capacity; i++) {
            const menu_slot& slot = menu->items[i];
            // An empty slot is passed over, as menu_get_item would create an item for it.
            if (!slot.ref) continue;
            menu_record* held = menu;
            // A swapped item is read back before it is freed: that deletes its record and brings
            // back its sub-menu, which has to be freed as well.
            menu_item* item = menu_get_item(i, &held);
            if (!item) continue;
            menu_free(item->submenu);
            item_free(item, "QMI");
        }
    }
    if (menu->items) mem_far_free(menu->items, "QMII");
    item_free(menu->shared_item, "QMAI");
    value_clear(&menu->action);
    value_clear(&menu->show);
    value_clear(&menu->next);
    value_clear(&menu->prev);
    if (pending_submenu == menu) pending_submenu = nullptr;
    mem_far_free(menu, "QMD");
}

// Menus without the owned mark are left alone; a null menu is accepted.
void menu_release(menu_record* menu) {
    if (menu && menu->owned) menu_free(menu);
}

// --- Swapping ------------------------------------------------------------------------------------

int32_t menu_item_swap_out(menu_item* item) {
    if (!item) return 0;
    std::string image;
    // The image is built before the sub-menu is touched, so an item that does not fit fails with
    // everything still in place.
    if (!item_image(item, image)) return 0;
    int32_t sub = 0;
    if (item->submenu) {
        sub = menu_swap_out(item->submenu);
        if (!sub) return 0;  // the sub-menu stays in memory, and so does its item
        // The sub-menu's record number stands in the image's submenu field.
        menu_item* head = reinterpret_cast<menu_item*>(image.data());
        std::memcpy(reinterpret_cast<char*>(head) + offsetof(menu_item, submenu), &sub,
                    sizeof sub);
    }
    const int32_t record = write_image(image);
    if (!record) {
        // The item stays in memory, so its sub-menu is fetched back; it may lie at a new address.
        if (sub) item->submenu = menu_swap_in(sub);
        return 0;
    }
    // The sub-menu was already released by menu_swap_out, so only the item and its values are left
    // to free.
    item_free(item, "QMFI");
    return record;
}

menu_item* menu_item_swap_in(int32_t record) {
    const std::string image = read_image(record);
    if (image.size() < sizeof(menu_item)) return nullptr;
    menu_item* item = new_item("Res Win");
    if (!item) return nullptr;
    std::memcpy(item, image.data(), sizeof(menu_item));
    int32_t sub = 0;
    // The field holds a record number, not an address, so it is taken out before the pointer is
    // set to null.
    std::memcpy(&sub, reinterpret_cast<const char*>(item) + offsetof(menu_item, submenu), sizeof sub);
    item->submenu = nullptr;
    item->action = item->check = item->label = item->rest = quax{};
    const auto* p = reinterpret_cast<const uint8_t*>(image.data()) + sizeof(menu_item);
    const auto* end = reinterpret_cast<const uint8_t*>(image.data()) + image.size();
    p = get_value(p, end, &item->action);
    p = get_value(p, end, &item->check);
    p = get_value(p, end, &item->label);
    get_value(p, end, &item->rest);
    if (sub) item->submenu = menu_swap_in(sub);
    return item;
}

void menu_entry_swap_out(int16_t i, menu_record* menu) {
    if (!menu || !menu->items || i < 0 || i >= menu->capacity) return;
    menu_slot& slot = menu->items[i];
    // An entry already swapped out must be skipped, because its ref is a record number and not an
    // address. If the swap fails below, the slot stays valid as it is.
    if (slot.swapped || !slot.ref) return;
    const int32_t record = menu_item_swap_out(far_as<menu_item>(slot.ref));
    if (!record) return;
    slot.swapped = 1;
    slot.ref = static_cast<uint32_t>(record);
}

// Writes the menu to the swap file, frees it and returns its record number. With 0 the menu is
// still in memory and usable, though some items may be out already; menu_get_item reads those back
// when asked.
int32_t menu_swap_out(menu_record* menu) {
    if (!menu) return 0;
    // The image is tried first, so that a menu too big for one record stays whole in memory.
    std::string values;
    if (!put_value(values, &menu->element) || !put_value(values, &menu->show) ||
        !put_value(values, &menu->next) || !put_value(values, &menu->prev) ||
        !put_value(values, &menu->action))
        return 0;
    // The table counts with its full capacity, used or not. The sum is exactly the size of the
    // image written below, and it is checked before any item leaves memory.
    const size_t size = sizeof(menu_record) +
                        static_cast<size_t>(menu->capacity) * sizeof(menu_slot) + values.size();
    if (size > SWAP_LIMIT) return 0;
    // Items go first, so that the table written below holds their record numbers. A slot whose
    // item could not go keeps its address, and the item is found there after the menu returns.
    if (!is_list(menu))
        for (int16_t i = 0; i < menu->count && i < menu->capacity; i++) menu_entry_swap_out(i, menu);
    int32_t shared = 0;
    if (menu->shared_item && !(shared = menu_item_swap_out(menu->shared_item))) return 0;
    menu_record head = *menu;
    // These values follow the table in their own form; source and spare go out inside the record
    // as they stand.
    head.element = head.show = head.next = head.prev = head.action = quax{};
    head.items = nullptr;
    head.shared_item = nullptr;
    std::string image(reinterpret_cast<const char*>(&head), sizeof head);
    std::memcpy(image.data() + offsetof(menu_record, shared_item), &shared, sizeof shared);
    if (menu->items)
        image.append(reinterpret_cast<const char*>(menu->items),
                     static_cast<size_t>(menu->capacity) * sizeof(menu_slot));
    image += values;
    const int32_t record = write_image(image);
    if (!record) {
        if (shared) menu->shared_item = menu_item_swap_in(shared);
        return 0;
    }
    if (menu->items) mem_far_free(menu->items, "QMFI");
    value_clear(&menu->show);
    value_clear(&menu->next);
    value_clear(&menu->prev);
    value_clear(&menu->action);
    if (pending_submenu == menu) pending_submenu = nullptr;
    mem_far_free(menu, "QMFD");
    return record;
}

menu_record* menu_swap_in(int32_t record) {
    const std::string image = read_image(record);
    if (image.size() < sizeof(menu_record)) return nullptr;
    auto* menu = static_cast<menu_record*>(mem_far_alloc(sizeof(menu_record), "Res Win", image.data()));
    if (!menu) return nullptr;
    // As with a sub-menu, the number of the shared item is read out before the pointer field is
    // set to null.
    int32_t shared = 0;
    std::memcpy(&shared, image.data() + offsetof(menu_record, shared_item), sizeof shared);
    menu->shared_item = nullptr;
    menu->items = nullptr;
    const size_t table = static_cast<size_t>(std::max<int16_t>(menu->capacity, 0)) * sizeof(menu_slot);
    // A table that would reach past the image cannot be read, so the menu comes back without
    // items.
    if (sizeof(menu_record) + table > image.size()) {
        menu->capacity = menu->count = 0;
        return menu;
    }
    if (table) {
        // Slots come back as written, those of swapped items still marked, and menu_get_item
        // fetches each such item on first use.
        menu->items = static_cast<menu_slot*>(mem_far_alloc(static_cast<uint32_t>(table), "Menu Items",
                                                           image.data() + sizeof(menu_record)));
    }
    const auto* p = reinterpret_cast<const uint8_t*>(image.data()) + sizeof(menu_record) + table;
    const auto* end = reinterpret_cast<const uint8_t*>(image.data()) + image.size();
    // The order element, show, next, prev, action must stay the one menu_swap_out writes.
    p = get_value(p, end, &menu->element);
    p = get_value(p, end, &menu->show);
    p = get_value(p, end, &menu->next);
    p = get_value(p, end, &menu->prev);
    get_value(p, end, &menu->action);
    if (shared) menu->shared_item = menu_item_swap_in(shared);
    return menu;
}

// --- The definition parser -----------------------------------------------------------------------

namespace {

bool is_menu_keyword(const std::string& k) { return k == "menu" || k == "mline" || k == "hline"; }

// The first non-blank character of a line's text, 0 for none.
char first_char(quax* line) {
    line_record* r = line_get(line);
    const char* t = r ? line_text(r) : nullptr;
    if (!t) return 0;
    while (*t == ' ' || *t == '\t') t++;
    return *t;
}

bool skippable(quax* line) {
    const char c = first_char(line);
    // Blank lines and lines starting with "|" carry no item and no attributes.
    return c == 0 || c == '|';
}

// The class part of the line's first word, lower-cased; empty when it has none.
std::string keyword_of(quax* line) {
    word_ensure_parsed(line);
    line_record* r = line_get(line);
    if (!r || r->count == 0) return {};
    std::string k = val_text_string(&line_entries(r)[0].name);
    util_lower_text(k.data());
    return k;
}

quax* next_line(quax* line) { return text_get_next(line); }

uint16_t indent_of(quax* line, uint16_t def) { return text_line_indent(def, line); }

} // namespace

// Appends the named entries of one line to the structure. menu_parse_block calls it for the item's
// line and then for each attribute line below, so the entries stand in the order of the text.
void menu_collect_attributes(quax* line, quax* structure) {
    word_ensure_parsed(line);
    line_record* r = line_get(line);
    quax* s = line_value(structure);
    if (!r || !s) return;
    for (uint16_t i = 0; i < r->count; i++) {
        // The line is fetched anew in each round and the entry copied, so no pointer into the line
        // is held while the structure grows.
        r = line_get(line);
        if (!r || i >= r->count) break;
        const word_entry e = line_entries(r)[i];
        const std::string name = val_text_string(const_cast<quax*>(&e.name));
        // Entries with no name, or a name of one character, are not attributes for this structure.
        if (name.size() < 2) continue;
        line_record* sr = line_of(s);
        if (sr->count >= sr->capacity &&
            !store_grow_record(s, static_cast<uint16_t>(sr->capacity + 4)))
            return;
        // Growing may have moved the record, so its address is taken again before writing.
        sr = line_of(s);
        word_entry* to = &line_entries(sr)[sr->count];
        quaxcpy(&to->value, &e.value);
        quaxcpy(&to->name, &e.name);
        sr->count++;
    }
}

// Handles a block of lines of equal indent: each line starts an item, the deeper lines below give
// its attributes or a nested menu, and win_item receives the result. Returns null at the end of
// the block, or the line at which it stopped because it has no keyword.
quax* menu_parse_block(quax* line) {
    pending_submenu = nullptr;
    if (q_is_null(line)) return nullptr;
    store_save_in_swap(line);
    quax* l = line_value(line);
    while (l && skippable(l) && first_char(l) != '|') l = next_line(l);
    if (!l) return nullptr;
    // The first line that is not skipped sets the block's indent. With 2, a line at 4 belongs to
    // the item above it, another at 2 starts the next item, and one at 0 ends the block.
    const uint16_t block = indent_of(l, 0);
    while (l && indent_of(l, block) >= block) {
        if (skippable(l)) {
            l = next_line(l);
            continue;
        }
        const std::string keyword = keyword_of(l);
        if (keyword.empty()) return l;
        quax* attributes = store_new_record(2, 0, "Win Parse", nullptr, nullptr);
        if (!attributes) return nullptr;
        quax kept{};
        // The structure is held by reference and looked up again with line_value each time, since
        // parsing and nested blocks may load other records in between.
        quaxcpy(&kept, attributes);
        line_record* ar = line_of(attributes);
        ar->count = 1;
        quaxcpy(&line_entries(ar)[0].name, val_word(std_quax));
        menu_collect_attributes(l, &kept);

        l = next_line(l);
        while (l && indent_of(l, block + 1) > block) {
            if (skippable(l)) {
                l = next_line(l);
                continue;
            }
            const std::string sub = keyword_of(l);
            // Only a menu keyword below a menu keyword opens a nested menu; other deeper lines are
            // attributes.
            if (is_menu_keyword(keyword) && is_menu_keyword(sub)) {
                window_record* w = cur_window;
                if (!w) break;
                if (!w->menu_bar) w->menu_bar = menu_create(keyword.c_str(), nullptr);
                menu_record* saved = w->menu_bar;
                // menu_window_item adds to the window's menu_bar, so the new menu stands in for it
                // while the nested block is parsed, and the saved one is put back afterwards.
                w->menu_bar = menu_create(sub.c_str(), saved);
                quax from{};
                quaxcpy(&from, l);
                menu_parse_block(&from);
                w = cur_window;
                menu_record* made = w ? w->menu_bar : nullptr;
                // The nested call has dealt with these lines, so they are passed over up to the
                // next item. Attributes of the outer item must therefore stand before its nested
                // menu.
                l = next_line(line_value(&from));
                while (l && indent_of(l, block + 1) > block) l = next_line(l);
                // Set only after the nested call, which clears the variable when it starts. The
                // win_item call below then lets the outer item pick up the menu.
                pending_submenu = made;
                if (w) w->menu_bar = saved;
                break;
            }
            menu_collect_attributes(l, &kept);
            l = next_line(l);
        }
        // The line is held as a reference while the item runs: evaluating its label or its
        // attributes may load other lines.
        quax at{};
        if (l) quaxcpy(&at, l);
        quax word{};
        // The keyword is a value of its own that may use the heap, hence the value_clear after the
        // call.
        value_set_text(&word, keyword.c_str());
        win_item(&word, line_value(&kept));
        value_clear(&word);
        store_free_value(line_value(&kept));
        l = q_is_null(&at) ? nullptr : line_value(&at);
    }
    return nullptr;
}
