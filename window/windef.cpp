// Window definition items: the dispatcher that sends each item of a definition block to the menus,
// the field items or the window's own structure, and the inline items of window text.
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include "core/error.h"
#include "core/release.h"
#include "core/util.h"
#include "lang/element.h"
#include "window/field.h"
#include "window/magic.h"
#include "window/menu.h"
#include "window/window.h"
#include "window/wtext.h"

namespace {

// Routes each item of a window definition to its owner and turns inline items in window text into
// fields. win_item looks its keyword up in one table and passes the attributes to the menus, the
// field items or a member of the window's structure. win_inline_item is offered the content of a
// text expression and tells its caller whether it was an item. The text may be walked several
// times, so the field list keeps a running inline_count that ties each inline item met to its
// field; the passes must therefore meet the items in the same order.
enum class item_owner { menu, field, member };

struct item_keyword {
    const char* name;
    item_owner owner;
};

// "hline" stands with the menu keywords, ahead of the field items: a definition line "HLine:" is
// always a menu separator.
constexpr item_keyword keywords[] = {
    {"menu", item_owner::menu},       {"mline", item_owner::menu},
    {"hline", item_owner::menu},      {"button", item_owner::field},
    {"chbox", item_owner::field},     {"radio", item_owner::field},
    {"group", item_owner::field},     {"vline", item_owner::field},
    {"input", item_owner::field},     {"prompt", item_owner::field},
    {"array", item_owner::field},     {"list", item_owner::field},
    {"string", item_owner::field},    {"text", item_owner::field},
    {"before", item_owner::member},   {"after", item_owner::member},
    {"inpbefore", item_owner::member}, {"inpafter", item_owner::member},
    {"magic", item_owner::member},    {"flrco", item_owner::member},
    {"save", item_owner::member},     {"idle", item_owner::member},
};

// The keywords that make an inline item of a {expression} in window text.
constexpr const char* inline_keywords[] = {"chbox", "hline", "input",  "radio", "group",
                                           "prompt", "button", "list", "array", "string"};

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is defined only for unsigned char values and EOF, so the cast keeps characters above
    // 127 valid.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // The result still points into the caller's characters and is valid only as long as they are.
    return s;
}

// The kind letter of an inline item, or 0 when the content is none.
char inline_kind(const char* content) {
    if (!content) return 0;
    const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(content[0])));
    // A quick refusal by first letter, before any string is built. The zero test is needed because
    // strchr would find the closing zero.
    if (!kind || !std::strchr("chirgpblas", kind)) return 0;
    const char* colon = std::strchr(content, ':');
    if (!colon) return 0;
    // The whole word before the colon must match: "Input : x" is trimmed and lowered to "input"
    // and gives "i", whereas "item: x" passes the letter test but matches no keyword and gives 0.
    const std::string word = lower(trimmed(std::string_view(content, colon - content)));
    for (const char* k : inline_keywords)
        if (word == k) return kind;
    return 0;
}

} // namespace

// Matching ignores case, and the first table entry with the name decides. A null keyword is passed
// over quietly, an unknown one raises error 222.
void win_item(quax* keyword, quax* attributes) {
    if (q_is_null(keyword)) return;
    const char* k = qtos(keyword);
    if (!k) return;
    const std::string name = lower(k);
    for (const item_keyword& entry : keywords) {
        if (name != entry.name) continue;
        switch (entry.owner) {
        case item_owner::menu: menu_window_item(keyword, attributes); break;
        case item_owner::field: fld_window_item(keyword, attributes); break;
        case item_owner::member: {
            // A missing attribute stores null into the member.
            quax* value = attributes ? class_get_value(attributes, entry.name) : nullptr;
            class_put_window_element(entry.name, value);
            break;
        }
        }
        return;
    }
    err_raise(222, "Unknown window item", k);
}

// False means the content is no item and the caller must treat it as an ordinary expression. Once
// the kind is known the answer is true even when nothing could be shown, so the text is not
// evaluated as well.
bool win_inline_item(bool printing, magic_writer writer, const char* content) {
    const char kind = inline_kind(content);
    if (!kind) return false;
    window_record* w = cur_window;
    if (!w) return true;

    // The fields are made on the pass that first meets them; when inline_made is set, the existing
    // ones are only looked up again.
    if (!w->fields || !w->fields->inline_made) {
        quax* lines = val_split_lines(content);
        if (lines) {
            quax holder{};
            quaxcpy(&holder, lines);
            menu_parse_block(&holder);
            store_delete_value(&holder);
        }
    }
    // Parsing may have created the field list or changed the window, so both are read afresh.
    w = cur_window;
    field_list* list = w ? w->fields : nullptr;
    if (!list) return true;
    list->inline_count++;
    field_item* item =
        fld_get_item(static_cast<int16_t>(list->inline_first + list->inline_count - 1), list);
    if (!item) return true;

    std::string shown;
    if (kind == 'h') {
        // A separator takes the full window width in blanks; a negative width counts as 0.
        shown.assign(w->wid > 0 ? static_cast<size_t>(w->wid) : 0, ' ');
    } else {
        if (kind == 'c') shown = "[ ]";
        else if (kind == 'r') shown = "( )";
        if (std::strchr("crsp", kind)) shown += val_text_string(&item->label);
        if (item->hot) shown += static_cast<char>(item->hot & 0xFF);
        shown += val_text_string(&item->rest);
        if (kind == 'i') {
            const size_t from = item->prompt_len > 0 ? static_cast<size_t>(item->prompt_len) : 0;
            // The text is cut or padded to exactly prompt_len, then wid blanks keep room for the
            // input: prompt_len 6 and wid 10 take 16 cells.
            shown.resize(from, ' ');
            shown.append(item->wid > 0 ? static_cast<size_t>(item->wid) : 0, ' ');
        }
    }
    // Blanks that word wrap and justification must never split.
    for (char& c : shown)
        if (c == ' ') c = '\xFF';

    const bool has_row = util_find_text_nocase(content, "row:") != nullptr;
    const bool has_col = util_find_text_nocase(content, "col:") != nullptr;
    const bool has_wid = util_find_text_nocase(content, "wid:") != nullptr;
    // The item's row counts within the whole text, so the scroll offset comes off first. The
    // column is passed as 0, which win_move_to leaves alone.
    if (has_row) win_move_to(static_cast<int16_t>(item->row - w->rowoff), 0);
    if (has_col && cur_window)
        win_move_to(0, static_cast<int16_t>(item->col - cur_window->coloff));
    if (writer) writer(shown.c_str());

    // Only a printing pass fixes positions. Pending output is flushed first, so that currow and
    // curcol take in the text just written.
    if (printing && cur_window) {
        magic_flush_output();
        win_repaint_line();
        window_record* now = cur_window;
        if (!now) return true;
        if (kind == 'h') {
            // A position given in the definition wins; only missing ones are filled in from the
            // cursor.
            if (!has_row) item->row = now->currow;
            if (!has_col) item->col = 1;
            if (!has_wid) item->wid = now->wid;
        } else {
            if (!has_row) item->row = static_cast<int16_t>(now->currow + 1);
            if (!has_col) {
                int16_t col = static_cast<int16_t>(now->curcol + 1);
                // The cursor stands behind the item, so its lead is taken off again. For a
                // checkbox with curcol 12 and prompt_len 4 this gives 13 - 4 = 9, and the three
                // cells of "[ ]" bring it to 6.
                if (std::strchr("crsp", kind)) col = static_cast<int16_t>(col - item->prompt_len);
                if (kind == 'c' || kind == 'r') col = static_cast<int16_t>(col - 3);
                item->col = col;
            }
        }
    }
    return true;
}
