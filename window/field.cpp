// Field lists and field items: making a window's list, adding items from definition lines with
// their automatic layout, fetching, swapping and freeing items, the size a window needs for them,
// and the drawing and focus display both programs share.
//
// Layout: an item without a row stands below the item before it, one without a column in that
// item's column; a group box offers its inside to the items after it (they start one row down and
// one column in, and the next text, list or array item takes the inside's size).
#include "window/field.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include "core/line.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/release.h"
#include "core/runstate.h"
#include "core/util.h"
#include "lang/array.h"
#include "lang/element.h"
#include "lang/frame.h"
#include "window/input.h"
#include "window/keyboard.h"
#include "window/magic.h"
#include "window/window.h"
#include "window/wtext.h"

namespace {

constexpr int16_t GROW_BY = 4;       // entries added to a full item table
constexpr uint8_t SLOT_NORMAL = 0;   // attribute "1": labels, text fields ("0")
constexpr uint8_t SLOT_BOX = 2;      // attribute "3": group boxes
constexpr uint8_t SLOT_SHOWN = 3;    // attribute "4": the value of an input field

// These two kinds carry a menu in list_menu; their rows are drawn by the menu code, which is why
// layout and drawing test for them together.
bool is_list_kind(uint8_t k) { return k == 'a' || k == 'l'; }

// An attribute of the definition line, null when it is missing (or there are no attributes).
quax* attribute(quax* attributes, const char* name) {
    return attributes ? class_get_value(attributes, name) : nullptr;
}

// The values an item owns.
quax* owned_values(field_item* item, int n) {
    // The order of this table is also the order in which the values are written to and read from a
    // swapped item's image, so both directions have to go through it. A value left out here is
    // neither cleared nor swapped.
    quax* all[] = {&item->label,  &item->rest,   &item->check, &item->action, &item->unaction,
                   &item->before, &item->after,  &item->field, &item->spare};
    return all[n];
}
// Has to equal the entries of the table in owned_values: a larger number would read past its end,
// a smaller one would leak the last values.
constexpr int OWNED_VALUES = 9;

void item_clear_values(field_item* item) {
    for (int n = 0; n < OWNED_VALUES; n++) menu_clear_value(owned_values(item, n));
}

// Frees the menu, then the values, then the record itself. The slot that pointed to the item still
// holds the old reference afterwards, so the caller must overwrite it.
void item_free(field_item* item, const char* tag) {
    if (!item) return;
    menu_free(item->list_menu);
    item->list_menu = nullptr;
    item_clear_values(item);
    mem_far_free(item, tag);
}

// The menu of an array or list item made, with its source, choice and expressions.
menu_record* make_list_menu(field_item* item, uint8_t kind, int16_t wid, field_list* list,
                            quax* attributes) {
    window_record* w = cur_window;
    if (!w) return nullptr;
    // A pick list inside the window is no menu box of its own: the window's native ids go on.
    const int16_t ids = w->next_id;
    menu_record* m = menu_create("mline", nullptr);
    if ((w = cur_window)) w->next_id = ids;
    if (!m) return nullptr;
    m->is_popup = 1;
    // The expressions below may run low on memory: a flush then would swap out the window that
    // holds the new menu, so it is barred until the menu is whole.
    const bool barred = state_has(flush_barred);
    state_set(flush_barred);
    if (!q_is_null(&item->field)) {
        quax source{};
        quaxcpy(&source, run_eval_text(&item->field, nullptr));
        if (!q_is_null(&source)) store_save_at_level(1, &source);
        // The evaluated source is kept twice: source is the array the menu lists, spare is the
        // copy that fld_draw_common compares with a new evaluation to see whether the list
        // changed.
        quaxcpy(&m->source, &source);
        quaxcpy(&m->spare, &source);
    }
    if (quax* choice = attribute(attributes, "choice"); !q_is_null(choice)) {
        quax element{};
        quaxcpy(&element, run_eval_text(choice, nullptr));
        quaxcpy(&m->element, &element);
    }
    menu_copy_value(&m->show, attribute(attributes, "show"));
    if (kind == 'a') {
        m->from_array = 1;
        const int32_t n = q_is_null(&m->source) ? 0 : arr_length(&m->source);
        // A null source counts as empty, and a length beyond the 16-bit range is cut: 40000
        // elements give 32767.
        m->count = static_cast<int16_t>(std::clamp<int32_t>(n, 0, INT16_MAX));
        // The element number counts from 1 and current from 0: element 3 gives current 2. An
        // element of 0 or less gives current 0, and writing current + 1 back below makes the
        // element 1, so the two agree again.
        m->current = static_cast<int16_t>(std::max<int32_t>(val_get_int(&m->element) - 1, 0));
        m->position = 0;
        val_set_int(m->current + 1, &m->element);
        // Without a width the elements are fetched now, so that the menu knows its width.
        if (wid == 0 && list->offered_wid == 0)
            for (int16_t i = 0; m && i < m->count; i++) {
                // The call gets the address of a second pointer, so that whatever it does to that
                // pointer leaves m as it was for the loop and the return.
                menu_record* held = m;
                menu_get_item(i, &held);
            }
    } else {
        m->from_generator = 1;
        // A generated list has no array whose length could be taken, so its count is a fixed bound
        // and its entries come through the next and prev expressions.
        m->count = 4095;
        menu_copy_value(&m->next, attribute(attributes, "next"));
        menu_copy_value(&m->prev, attribute(attributes, "prev"));
    }
    m->fixed_width = 1;
    // No return lies between setting the bar and this line, so the flag cannot stay set by
    // accident; a new early exit in between would have to lift it too.
    if (!barred) state_clear(flush_barred);
    return m;
}

} // namespace

// --- Making the list and its items ---------------------------------------------------------------

field_list* field_list_create() {
    window_record* w = cur_window;
    if (!w) return nullptr;
    auto* list = static_cast<field_list*>(mem_far_alloc(sizeof(field_list), "Menu Array", nullptr));
    if (!list) return nullptr;
    int16_t cols = w->wid, rows = w->len, bar_rows = 0;
    menu_fit_size(&cols, &bar_rows, &rows);
    // The window's own size is offered to the first item just as a group box offers its inside. If
    // the fit leaves 20 rows of which 2 belong to the bar, 18 are offered; negative results become
    // 0, which means no offer.
    list->offered_wid = std::max<int16_t>(cols, 0);
    list->offered_len = std::max<int16_t>(static_cast<int16_t>(rows - bar_rows), 0);
    return list;
}

void fld_copy_attribute(quax* destination, const char* name, quax* attributes) {
    menu_copy_value(destination, attribute(attributes, name));
}

// Turns one definition line into an item: the field list is made when the window has none yet, the
// numbers missing from the line stay 0, and fld_add_item takes 0 as "choose it automatically".
void fld_window_item(quax* keyword, quax* attributes) {
    window_record* w = cur_window;
    const char* k = q_is_null(keyword) ? nullptr : qtos(keyword);
    if (!w || !k) return;
    // A copy is taken because the name is changed to lower case and is used again after other
    // calls.
    std::string name = k;
    util_lower_text(name.data());
    if (!w->fields) w->fields = field_list_create();
    if (!(w = cur_window) || !w->fields) return;
    quax label{};
    int16_t row = 0, col = 0, len = 0, wid = 0;
    if (attributes) {
        // The label is the attribute named like the keyword itself, so a line with the keyword
        // "button" has its label in the entry "button".
        quaxcpy(&label, class_get_value(attributes, name.c_str()));
        row = class_get_int(attributes, "row");
        col = class_get_int(attributes, "col");
        len = class_get_int(attributes, "len");
        wid = class_get_int(attributes, "wid");
    }
    // The attributes outlive whatever the label's expansion or a list's expressions release.
    const uint8_t permanent = attributes ? attributes->kind & QK_PERMANENT : 0;
    if (attributes) attributes->kind |= QK_PERMANENT;
    fld_add_item(row, col, len, wid, &label, name.c_str(), attributes);
    // The bit is taken off only when it was set here; attributes that came in permanent stay
    // permanent.
    if (attributes && !permanent) attributes->kind &= static_cast<uint8_t>(~QK_PERMANENT);
}

// Whether an entry of the attribute structure has the value "default".
static bool marked_default(quax* attributes) {
    // Goes through the values and ignores the entry names. Null, record and non-text values are
    // passed over before the comparison, which ignores case.
    quax* s = attributes ? line_value(attributes) : nullptr;
    line_record* r = s ? line_get(s) : nullptr;
    if (!r) return false;
    for (uint16_t i = 0; i < r->count; i++) {
        quax* v = &line_entries(r)[i].value;
        if (!q_is_null(v) && !q_is_record(v) && q_is_text(v) &&
            util_compare_text_nocase(val_text_string(v).c_str(), "default") == 0)
            return true;
    }
    return false;
}

// Builds the item in stages: slot and number, label, copied expressions, the list's menu,
// position, size, and last what the list offers to the next item. Stages that run language text
// may move the item or change the window, so the item is fetched again by number after them.
void fld_add_item(int16_t row, int16_t col, int16_t len, int16_t wid, quax* label,
                  const char* keyword, quax* attributes) {
    window_record* w = cur_window;
    field_list* list = w ? w->fields : nullptr;
    if (!list || !keyword || !*keyword) return;
    // Asking for the index just past the last item makes a new one, growing the table when needed.
    // The count rises only after that succeeded, so a shortage of memory leaves the list as it
    // was.
    field_item* item = fld_get_item(list->count, list);
    if (!item) return;
    list->count++;
    const int16_t number = list->count;  // the item's number, from 1
    const auto kind = static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(keyword[0])));
    item->kind = kind;
    // A next_id of -1 means the window gives out no ids. Otherwise it holds the last id given, so
    // it is raised first: from 100 the item gets 101.
    if (w->next_id != -1) item->control_id = ++w->next_id;

    // The label, split at its hot letter. A label that ends in "&" has none.
    std::string text;
    if (char* copy = magic_expand(true, val_text_string(label).c_str())) {
        text = copy;
        mem_far_free(copy, "BIA");
    }
    if (!(w = cur_window) || w->fields != list || !(item = fld_get_item(number - 1, list))) return;
    const size_t amp = text.find('&');
    // "E&xit" gives label "E", hot letter "x", rest "it" and a prompt_len of 4. "Save&" gives
    // label "Save", an empty rest and also 4. The first "&" is the one that splits; later ones
    // stay in the text.
    if (amp != std::string::npos) {
        const std::string before = text.substr(0, amp);
        const std::string after = amp + 1 < text.size() ? text.substr(amp + 2) : std::string();
        menu_set_text(&item->label, before.c_str());
        if (amp + 1 < text.size()) item->hot = static_cast<uint8_t>(text[amp + 1]);
        menu_set_text(&item->rest, after.c_str());
        item->prompt_len = static_cast<int16_t>(text.size() - 1);  // all but the "&"
    } else {
        // Without a hot letter the whole text goes into rest, since label holds just the part that
        // stands before that letter.
        menu_set_text(&item->rest, text.c_str());
        item->prompt_len = static_cast<int16_t>(text.size());
    }
    fld_copy_attribute(&item->check, "check", attributes);
    fld_copy_attribute(&item->before, "before", attributes);
    fld_copy_attribute(&item->after, "after", attributes);
    fld_copy_attribute(&item->action, "action", attributes);
    fld_copy_attribute(&item->unaction, "unaction", attributes);
    fld_copy_attribute(&item->field, "field", attributes);
    // A pick list keeps its choice expression, the variable its element number goes back to.
    if (kind == 'a') fld_copy_attribute(&item->spare, "choice", attributes);
    // Several buttons marked "default" are allowed: the last one added wins, because this
    // assignment does not look at what is set already.
    if (kind == 'b' && marked_default(attributes)) list->default_button = number;

    menu_record* menu = nullptr;
    if (is_list_kind(kind)) {
        menu = make_list_menu(item, kind, wid, list, attributes);
        // Running the list's expressions may have changed the window.
        if (!(w = cur_window) || w->fields != list || !(item = fld_get_item(number - 1, list))) {
            // The new menu belongs to no item yet, so nobody else would free it.
            menu_free(menu);
            return;
        }
        // From here the item owns the menu, and item_free releases it with the item.
        item->list_menu = menu;
    }

    col = col < 1 ? (kind == 'h' ? 1 : std::max<int16_t>(1, list->next_col)) : col;
    item->col = col;
    // Items without a column line up under this one; after a group box they stand one column in. A
    // group at row 3, column 5 puts the next item at row 4, column 6.
    list->next_col = static_cast<int16_t>(col + (kind == 'g' ? 1 : 0));
    // A row below 1 counts as missing. A 'v' item then starts at the top row instead of below the
    // item before it, as an 'h' item starts at the first column.
    row = row < 1 ? (kind == 'v' ? 1 : std::max<int16_t>(1, list->next_row)) : row;
    item->row = row;

    if (wid == 0) {
        // Default widths come from the expanded label: a button "Save" gets 4 + 4 = 8 columns. For
        // text and list items the offered width, at least 10, replaces the default below.
        switch (kind) {
        case 'b': wid = static_cast<int16_t>(item->prompt_len + 4); break;
        case 'i': wid = 30; break;
        case 'h': wid = 0; break;
        case 'a': wid = menu ? menu->width : 0; break;
        default: wid = item->prompt_len; break;
        }
        if ((kind == 't' || is_list_kind(kind)) && list->offered_wid)
            wid = std::max<int16_t>(list->offered_wid, 10);
    }
    // For an input field the width so far counts the value alone; the label and one blank column
    // are added. "Name" with the default 30 gives 35, and show_value takes the same 5 off again.
    if (kind == 'i') wid = static_cast<int16_t>(wid + item->prompt_len + 1);
    if (kind == 'v') wid = 1;
    // The width and length of a group box mean its inside, so two are added to each for the frame:
    // 20 by 5 becomes 22 by 7, and 20 by 5 is what the next item is offered.
    if (kind == 'g') wid = static_cast<int16_t>(wid + 2);
    item->wid = wid;

    if (len == 0) {
        len = 1;
        // An array list shows at most 10 rows by default, but an offered length takes precedence:
        // 25 elements give 10 rows, or 6 when 6 are offered.
        if (kind == 'a' && menu) len = std::min<int16_t>(menu->count, 10);
        if ((kind == 't' || is_list_kind(kind)) && list->offered_len)
            len = std::max<int16_t>(list->offered_len, 1);
        if (kind == 'b') len = 3;
    }
    // With no length given this makes 1 + 2 = 3, the smallest box that fld_draw_box draws.
    if (kind == 'g') len = static_cast<int16_t>(len + 2);
    if (kind == 'h') len = 1;
    item->len = len;

    if (kind == 'g') {
        list->next_row = static_cast<int16_t>(row + 1);
        list->offered_len = static_cast<int16_t>(len - 2);
        list->offered_wid = static_cast<int16_t>(wid - 2);
    } else {
        list->next_row = static_cast<int16_t>(row + len);
        // An item of another kind uses up the offer even if it did not take it, so just the first
        // item after a group box can fill its inside.
        list->offered_len = list->offered_wid = 0;
    }
    if (menu) {
        // Items count rows and columns from 1, the menu from 0.
        menu->row = static_cast<int16_t>(row - 1);
        menu->col = static_cast<int16_t>(col - 1);
        menu->rows = len;
        menu->width = wid;
        // Enter in the list runs the item's action.
        menu_copy_value(&menu->action, &item->action);
    }
    // With no marked button the first one becomes the default; 0 means none, which works because
    // the numbers start at 1. A marked button added later still replaces it.
    if (!list->default_button && kind == 'b') list->default_button = number;
    // The last row the item covers: row 4 with length 3 reaches row 6. The list keeps the largest
    // value for fld_fit_size.
    list->rows_needed = std::max<int16_t>(list->rows_needed, static_cast<int16_t>(row + len - 1));
    // A check box or radio button shows its mark in the three columns before the label.
    const int16_t mark = kind == 'c' || kind == 'r' ? 3 : 0;
    // The last column in the same way: a radio button at column 2 with a label of 5 needs 2 + 5 +
    // 3 - 1 = 9.
    list->cols_needed = std::max<int16_t>(list->cols_needed, static_cast<int16_t>(col + wid + mark - 1));
}

// --- Fetching --------------------------------------------------------------------------------------

void fld_grow_items(int16_t n, field_list* list) {
    // Failure is not reported: the old table stays and capacity is unchanged, which is what
    // fld_get_item looks at.
    if (!list || n <= 0) return;
    // Added in 32 bits, so that a sum beyond the 16-bit range is seen and refused instead of
    // wrapping.
    const int32_t cap = list->capacity + n;
    if (cap > INT16_MAX) return;
    auto* table = static_cast<menu_slot*>(
        mem_far_alloc(static_cast<uint32_t>(cap) * sizeof(menu_slot), "Menu Items", nullptr));
    if (!table) return;
    if (list->items) {
        // Just the slots move. The items stay where they are, so pointers to items outlive the
        // growth while references to slots do not.
        std::memcpy(table, list->items, static_cast<size_t>(list->capacity) * sizeof(menu_slot));
        mem_far_free(list->items, "QBA");
    }
    list->items = table;
    list->capacity = static_cast<int16_t>(cap);
}

// An item's image: the record, then its owned values in the menu images' form.
static field_item* item_from_image(int32_t record) {
    const std::string image = menu_image_read(record);
    if (image.size() < sizeof(field_item)) return nullptr;
    auto* item = static_cast<field_item*>(mem_far_alloc(sizeof(field_item), "Res Win", image.data()));
    if (!item) return nullptr;
    int32_t menu_record_number = 0;
    // In an image the place of the menu pointer holds the menu's record number, so it is taken
    // from the image bytes before the pointer is cleared.
    std::memcpy(&menu_record_number, image.data() + offsetof(field_item, list_menu),
                sizeof menu_record_number);
    item->list_menu = nullptr;
    // The values are emptied before they are read, so that if the image ends early the remaining
    // ones are null and can still be cleared.
    for (int n = 0; n < OWNED_VALUES; n++) *owned_values(item, n) = quax{};
    const auto* p = reinterpret_cast<const uint8_t*>(image.data()) + sizeof(field_item);
    const auto* end = reinterpret_cast<const uint8_t*>(image.data()) + image.size();
    for (int n = 0; n < OWNED_VALUES && p; n++) p = menu_image_get(p, end, owned_values(item, n));
    if (menu_record_number) item->list_menu = menu_swap_in(menu_record_number);
    return item;
}

// Returns the item in memory, reading it back when it was swapped out and making a new one when
// the slot is empty. Callers that must not create items have to check the index or the slot first.
field_item* fld_get_item(int16_t i, field_list* list) {
    if (!list || i < 0) return nullptr;
    // Grows in steps until the index fits: index 9 takes a capacity of 4 to 8 and then 12. A step
    // that adds nothing ends the loop, or it would never finish.
    while (i >= list->capacity) {
        const int16_t had = list->capacity;
        fld_grow_items(GROW_BY, list);
        if (list->capacity == had) return nullptr;
    }
    // The meaning of ref depends on swapped: a record number when it is set, a far address when it
    // is not, and 0 for an empty slot.
    menu_slot& slot = list->items[i];
    field_item* item = nullptr;
    if (slot.swapped) item = item_from_image(static_cast<int32_t>(slot.ref));
    else if (slot.ref) item = far_as<field_item>(slot.ref);
    if (!item) item = static_cast<field_item*>(mem_far_alloc(sizeof(field_item), "QBI", nullptr));
    if (!item) return nullptr;
    list->items[i].swapped = 0;
    list->items[i].ref = far_of(item);
    return item;
}

// Stricter than win_marked: the window must also still have a field list with at least one item,
// so callers may use w->fields at once.
window_record* fld_marked(const fld_window_mark& mark) {
    window_record* w = win_marked(mark);
    return w && w->fields && w->fields->count > 0 ? w : nullptr;
}

field_item* fld_focused(field_list** out) {
    window_record* w = cur_window;
    field_list* list = w ? w->fields : nullptr;
    // The list is handed out even when no item has the focus; the caller gets null there only if
    // there is no window or no list.
    if (out) *out = list;
    if (!list || list->count <= 0 || list->current < 0 || list->current >= list->count) return nullptr;
    return fld_get_item(list->current, list);
}

// Sizes are only raised, never lowered, and either pointer may be null. The middle argument is not
// used.
void fld_fit_size(int16_t* cols, int16_t*, int16_t* rows) {
    const field_list* list = cur_window ? cur_window->fields : nullptr;
    if (!list) return;
    if (cols && *cols < list->cols_needed) *cols = list->cols_needed;
    if (rows && *rows < list->rows_needed) *rows = list->rows_needed;
}

void fld_restart_inline(bool created) {
    field_list* f = cur_window ? cur_window->fields : nullptr;
    if (!f) return;
    f->inline_count = 0;
    // For a window just created the start index is left alone; otherwise it moves to the end of
    // the list, which is the index the next added item gets.
    if (created) f->inline_made = 1;
    else f->inline_first = f->count;
}

// --- Swapping and freeing --------------------------------------------------------------------------

void fld_item_swap_out(int16_t i, field_list* list) {
    if (!list || !list->items || i < 0 || i >= list->capacity) return;
    menu_slot& slot = list->items[i];
    if (slot.swapped || !slot.ref) return;
    field_item* item = far_as<field_item>(slot.ref);
    field_item head = *item;
    head.list_menu = nullptr;
    // The copy is blanked so that no memory address gets into the image; the values follow the
    // record as data. The item itself is untouched until the record has been written.
    for (int n = 0; n < OWNED_VALUES; n++) *owned_values(&head, n) = quax{};
    std::string image(reinterpret_cast<const char*>(&head), sizeof head);
    for (int n = 0; n < OWNED_VALUES; n++)
        if (!menu_image_put(image, owned_values(item, n))) return;  // stays in memory
    // Checked before the menu goes out, so there is nothing to undo when the image is too large.
    if (image.size() > REC_RECORD_BUFFER_SIZE) return;
    int32_t menu_number = 0;
    // A menu that cannot be written keeps its item in memory too, since the item would otherwise
    // lose it.
    if (item->list_menu && !(menu_number = menu_swap_out(item->list_menu))) return;
    std::memcpy(image.data() + offsetof(field_item, list_menu), &menu_number, sizeof menu_number);
    const int32_t record = menu_image_write(image);
    if (!record) {
        // The menu had already gone out, so it is read back before the item stays in memory.
        if (menu_number) item->list_menu = menu_swap_in(menu_number);
        return;
    }
    // menu_swap_out has taken the menu over; without this item_free would free it a second time.
    item->list_menu = nullptr;
    item_free(item, "QBFI");
    slot.swapped = 1;
    slot.ref = static_cast<uint32_t>(record);
}

// Returns the record number, or 0 when the list stays in memory. The items go first, because the
// table written afterwards must hold their record numbers.
int32_t fld_swap_out(field_list* list) {
    if (!list) return 0;
    const size_t size = sizeof(field_list) + static_cast<size_t>(list->capacity) * sizeof(menu_slot);
    if (size > REC_RECORD_BUFFER_SIZE) return 0;
    for (int16_t i = 0; i < list->count && i < list->capacity; i++) fld_item_swap_out(i, list);
    field_list head = *list;
    // The table's address is of no use after a swap; its slots follow in the image. An item that
    // could not be written keeps its far address in its slot, and so it must not be freed here.
    head.items = nullptr;
    std::string image(reinterpret_cast<const char*>(&head), sizeof head);
    if (list->items)
        image.append(reinterpret_cast<const char*>(list->items),
                     static_cast<size_t>(list->capacity) * sizeof(menu_slot));
    const int32_t record = menu_image_write(image);
    // The list and its table are still in place on this path; items already written out come back
    // when fld_get_item asks for them.
    if (!record) return 0;
    if (list->items) mem_far_free(list->items, "QMFI");
    mem_far_free(list, "QMFD");
    return record;
}

field_list* fld_swap_in(int32_t record) {
    const std::string image = menu_image_read(record);
    if (image.size() < sizeof(field_list)) return nullptr;
    auto* list = static_cast<field_list*>(mem_far_alloc(sizeof(field_list), "Res Win", image.data()));
    if (!list) return nullptr;
    list->items = nullptr;
    const size_t table = static_cast<size_t>(std::max<int16_t>(list->capacity, 0)) * sizeof(menu_slot);
    // An image too short for its table gives an empty list instead of a read past the image's end.
    if (sizeof(field_list) + table > image.size()) {
        list->capacity = list->count = 0;
        return list;
    }
    if (table)
        list->items = static_cast<menu_slot*>(mem_far_alloc(static_cast<uint32_t>(table), "Menu Items",
                                                           image.data() + sizeof(field_list)));
    // Without a table both counts must be 0, or loops over the list would use a null pointer.
    if (!list->items) list->capacity = list->count = 0;
    return list;
}

void fld_free_list(field_list* list) {
    if (!list) return;
    if (list->items) {
        // Runs to the capacity and not the count, because fld_get_item can make items in slots at
        // or past the count.
        for (int16_t i = 0; i < list->capacity; i++) {
            menu_slot& slot = list->items[i];
            if (!slot.ref) continue;
            if (slot.swapped) {
                // Read back so that its records leave the swap file with it.
                if (field_item* item = item_from_image(static_cast<int32_t>(slot.ref))) item_free(item, "QBI");
            } else {
                item_free(far_as<field_item>(slot.ref), "QBI");
            }
            slot = menu_slot{};
        }
        mem_far_free(list->items, "QBII");
    }
    mem_far_free(list, "QBD");
}

// --- Drawing -------------------------------------------------------------------------------------

void fld_draw_label(field_item* item, int16_t row, int16_t col, int16_t width, bool highlight) {
    if (!item) return;
    menu_draw_line(row, col, 0, highlight, width, &item->rest, item->hot, &item->label);
    win_repaint_line();
}

void fld_draw_box(int16_t row, int16_t col, int16_t len, bool double_lines, int16_t wid) {
    window_record* w = cur_window;
    // Smaller sizes have no room for both edges with a row between them, or for a left and a right
    // side.
    if (!w || len < 3 || wid < 2) return;
    static constexpr char double_set[] = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC";
    static constexpr char single_set[] = "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9";
    const char* set = double_lines ? double_set : single_set;
    // A box wider than what is left of the window is cut at its edge, never wrapped.
    const int16_t room = static_cast<int16_t>(w->wid - col + 1);
    const uint8_t saved = w->colour_slot;
    w->colour_slot = SLOT_BOX;
    // The window is tested before each row because the drawing calls may change it, and w would
    // then no longer be the window drawn on.
    for (int16_t r = 0; r < len && cur_window == w; r++) {
        std::string line(static_cast<size_t>(wid), ' ');
        if (r == 0) line.assign(static_cast<size_t>(wid), set[1]);
        else if (r == len - 1) line.assign(static_cast<size_t>(wid), set[6]);
        // The set is indexed by place: 0 to 2 are the top row from left to right, 3 and 4 the two
        // sides, 5 to 7 the bottom row.
        line.front() = r == 0 ? set[0] : r == len - 1 ? set[5] : set[3];
        line.back() = r == 0 ? set[2] : r == len - 1 ? set[7] : set[4];
        // Cut after the corners are set, so a box 10 wide with room for 6 keeps its left side and
        // loses its right one. No room at all gives an empty line.
        if (room < wid) line.resize(static_cast<size_t>(std::max<int16_t>(room, 0)));
        win_move_to(static_cast<int16_t>(row + r), col);
        win_put_cells(line.c_str());
        win_repaint_line();
    }
    if (cur_window == w) w->colour_slot = saved;
}

// Decides whether an item needs drawing: returns the item if so, and null when its state is
// unchanged or the window did not survive the check expression.
field_item* fld_draw_begin(int16_t i, bool* checked) {
    window_record* w = cur_window;
    field_list* list = w ? w->fields : nullptr;
    field_item* item = fld_get_item(i, list);
    if (!item) return nullptr;
    *checked = false;
    if (!q_is_null(&item->check)) {
        // The check expression can run language text that replaces the window, so the window and
        // the item are both looked up again after it.
        const fld_window_mark mark = fld_mark(w);
        const bool answer = menu_run_action(&item->check) != nullptr;
        quax_return_tf = 0;
        if (!(w = fld_marked(mark))) return nullptr;
        *checked = answer;
        if (!(item = fld_get_item(i, list = w->fields))) return nullptr;
    }
    const uint8_t state = *checked ? 2 : 1;
    // The state is 0 when the item must be drawn, 1 when drawn unchecked and 2 when drawn checked.
    // Setting it to 0 is therefore how other functions force a redraw.
    if (item->check_state == state) return nullptr;
    item->check_state = state;
    if (w->input) {
        // Ending the field runs its hooks, which may flush memory and read the window back.
        const fld_window_mark mark = fld_mark(w);
        inp_finish();
        if (!(w = fld_marked(mark)) || !(item = fld_get_item(i, w->fields))) return nullptr;
    }
    return item;
}

// An input or text field's value shown at its place, not edited.
static void show_value(field_item* item) {
    window_record* w = cur_window;
    if (!w) return;
    const bool input = item->kind == 'i';
    const int16_t row = item->row, len = item->len;
    // The value of an input field follows its label and one blank column: column 3 with the label
    // "Name" puts it at column 8.
    const int16_t col = input ? static_cast<int16_t>(item->col + item->prompt_len + 1) : item->col;
    const int16_t wid = input ? static_cast<int16_t>(item->wid - item->prompt_len - 1) : item->wid;
    // The item may be written out while the field runs language text: the expression is copied.
    quax field{};
    const std::string expression = val_text_string(&item->field);
    if (!q_is_null(&item->field) && q_is_record(&item->field)) quaxcpy(&field, &item->field);
    else if (!expression.empty()) quaxcpy(&field, stoq(expression.c_str()));
    const uint8_t saved = w->colour_slot;
    w->colour_slot = input ? SLOT_SHOWN : SLOT_NORMAL;
    const win_mark mark = win_mark_of(w);
    inp_place_field(row, col, len, wid, q_is_null(&field) ? nullptr : &field, 'o');
    // The field may have run language text, so the colour slot is put back only if the marked
    // window can still be found.
    if ((w = win_marked(mark))) w->colour_slot = saved;
}

// Draws the kinds that look the same in both programs; other kinds, such as buttons, fall through
// to the default and draw nothing here.
void fld_draw_common(int16_t i, field_item* item) {
    window_record* w = cur_window;
    if (!w || !item) return;
    switch (item->kind) {
    case 'i':
        fld_draw_label(item, item->row, item->col, item->prompt_len, false);
        show_value(item);
        break;
    case 't': show_value(item); break;
    case 's':
    case 'p': fld_draw_label(item, item->row, item->col, item->wid, false); break;
    case 'g':
    case 'h':
    case 'v': {
        if (item->kind == 'g') fld_draw_box(item->row, item->col, item->len, false, item->wid);
        else if (item->kind == 'h') win_draw_hline(item->row, item->col, item->wid);
        // The line or box comes first and the label after it, so that the label lies over the top
        // edge, two columns in. Drawing may have moved the item, so it is fetched again.
        if (cur_window != w || !(item = fld_get_item(i, w->fields))) return;
        if (item->prompt_len > 0)
            fld_draw_label(item, item->row, static_cast<int16_t>(item->col + 2), item->prompt_len, false);
        break;
    }
    case 'a':
    case 'l': {
        menu_record* m = item->list_menu;
        if (!m) return;  // lent to the window while its list runs
        menu_record* saved = w->popup;
        // The menu functions work on the window's popup, so the menu is lent to the window. The
        // item gives up its pointer meanwhile, so that the menu has one owner if either is written
        // out or freed.
        item->list_menu = nullptr;
        w->popup = m;
        const fld_window_mark mark = fld_mark(w);
        if (m->from_array && !q_is_null(&item->field)) {
            quax source{};
            quaxcpy(&source, run_eval_text(&item->field, nullptr));
            // Text that writes the window out takes the lent menu with it; it comes back lent.
            if (!(w = fld_marked(mark))) return;
            if (w->popup != m) {
                if (field_item* back = fld_get_item(i, w->fields)) back->list_menu = w->popup;
                w->popup = nullptr;  // a pull-down that was open went out and came back with it
                return;
            }
            // An unchanged array keeps its position and choice; a changed one starts again at the
            // first entry, with the element set to 1 to match current 0.
            if (!val_equal(&source, &m->spare)) {
                if (!q_is_null(&source)) store_save_at_level(1, &source);
                quaxcpy(&m->source, &source);
                quaxcpy(&m->spare, &source);
                const int32_t n = q_is_null(&source) ? 0 : arr_length(&source);
                m->count = static_cast<int16_t>(std::clamp<int32_t>(n, 0, INT16_MAX));
                m->position = m->current = m->top = 0;
                val_set_int(1, &m->element);
            }
        }
        menu_draw();
        if (!(w = fld_marked(mark))) return;
        // Read from the window and not from the old pointer, since the menu may have been written
        // out and read back at another address during the drawing.
        m = w->popup;
        w->popup = saved;
        if (field_item* back = fld_get_item(i, w->fields)) back->list_menu = m;
        break;
    }
    default: break;
    }
}

// Draws the items in order. With refresh set it forces most kinds to be redrawn and gives way to a
// waiting key; without it, items whose state has not changed are skipped.
void fld_draw_all(bool refresh) {
    window_record* w = cur_window;
    field_list* list = w ? w->fields : nullptr;
    if (!list || list->count <= 0) return;
    const fld_window_mark mark = fld_mark(w);
    const bool hidden = mse_hide(w->row, w->col, static_cast<int16_t>(w->len + w->menu_rows), w->wid);
    for (int16_t i = 0; i < list->count; i++) {
        field_item* item = fld_get_item(i, list);
        if (!item) continue;
        // A focused list that has been drawn is left alone, so that the user's place in it is
        // kept. When the window asks for a redraw, the list goes back to its first entry.
        if (i == list->current && is_list_kind(item->kind) && item->check_state) {
            if (!(w->flags & WIN_REDRAW_AT_KEY)) continue;
            if (item->list_menu) item->list_menu->position = item->list_menu->current = 0;
        }
        // The four kinds named here show no changing value, so they are redrawn only when their
        // check state changes.
        if (refresh && !std::strchr("ghsb", item->kind)) item->check_state = 0;
        fld_draw_item(i);
        if (!(w = fld_marked(mark))) {
            // The mouse state taken at the start is given back on this exit as well.
            mse_show(hidden);
            return;
        }
        list = w->fields;
        // A key stops the refresh between two items. The redraw flags stay set, so the window
        // still counts as needing the refresh.
        if (refresh && (w->flags & WIN_SHOWN) && kbd_poll()) break;
    }
    win_repaint_line();
    mse_show(hidden);
    // The poll may run window Actions (quaxwin), and they may flush memory.
    if (!refresh || !(w = fld_marked(mark)) || !(w->flags & WIN_SHOWN) || kbd_poll()) return;
    // Reached only when the refresh ran and no key is waiting. The window is looked up once more
    // because the poll before it may have changed it.
    if ((w = fld_marked(mark))) w->flags &= ~(WIN_REDRAW_AT_KEY | WIN_FIELDS_DIRTY);
}

void fld_refresh_all() { fld_draw_all(true); }

void fld_reset_checks() {
    field_list* list = cur_window ? cur_window->fields : nullptr;
    if (!list || !list->items) return;
    for (int16_t i = 0; i < list->count && i < list->capacity; i++) {
        // An empty slot is passed over, since fld_get_item would make a new item in it.
        if (!list->items[i].ref) continue;
        if (field_item* item = fld_get_item(i, list)) item->check_state = 0;
    }
}

// Returns true when the focus change is dealt with here and false when the caller has to show it
// for that kind.
bool fld_focus_common(field_item* item, bool on) {
    switch (item->kind) {
    case 'p': fld_draw_label(item, item->row, item->col, item->wid, on); return true;
    case 'i':
    case 't':
        if (on) return true;  // the editor of the input loop takes over
        // On losing the focus the plain value is drawn over the edited one, and the input is then
        // ended.
        show_value(item);
        inp_finish();
        return true;
    default: return false;
    }
}
