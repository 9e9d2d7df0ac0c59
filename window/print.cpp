// Printing, the part both programs share: destination words, Str:Print, Char:Print, the order of
// work of File:Print (the screen shown 20 lines at a time, a device fed line by line, a file
// destination copied), the "Print File" dialog and Quax:Printer (see print.h).
#include "window/print.h"
#include <cstring>
#include "core/error.h"
#include "core/fileio.h"
#include "core/job.h"
#include "core/line.h"
#include "core/release.h"
#include "core/runstate.h"
#include "core/util.h"
#include "lang/element.h"
#include "lang/event.h"
#include "lang/filemap.h"
#include "lang/frame.h"
#include "lang/array.h"
#include "window/field.h"
#include "window/window.h"

namespace {

constexpr int SCREEN_PAGE = 20; // lines shown before the screen printout waits

// A null value or one without text counts as not Esc. Case is ignored, so the 'esc_key' and
// 'Esc_Key' that the two dialogs' Cancel buttons use both match.
bool is_esc(quax* key) {
    const char* t = q_is_null(key) ? nullptr : qtos(key);
    return t && util_compare_text_nocase(t, "esc_key") == 0;
}

bool last_key_is_esc() { return job_slot_current && is_esc(&job_slot_current->last_key); }

// A window of the dialogs below, from its definition lines, run on its field items.
void run_dialog(const char* title, int16_t wid, const char* definition) {
    // A definition that gives no lines leaves the value null, and the window is then created
    // without a body. The window must exist before fld_run, which works on its field items.
    quax* lines = val_split_lines(definition);
    quax text{};
    if (lines) quaxcpy(&text, lines);
    win_create(0, 0, 0, wid, 0, nullptr, title, nullptr, nullptr, q_is_null(&text) ? nullptr : &text);
    fld_run();
}

// The value of a local of the current frame.
quax* local_value(const char* name) {
    quax* f = frame_find_local(0, stoq(name));
    if (!f) return nullptr;
    // The entry is taken at the line's cursor, which frame_find_local leaves on the word it found.
    // Nothing that moves the cursor may come between the two calls. A missing local and a null one
    // both come back as null.
    word_entry* e = line_entry(f, line_of(qmemptr(f))->cursor);
    return e && !q_is_null(&e->value) ? &e->value : nullptr;
}

// The screen printout of File:Print: the file in a window of its own, 20 lines at a time.
void print_to_screen(buffered_file* f) {
    win_create(-1, -1, 20, 80, 0, nullptr, "print", "print", "o", nullptr);
    // Remembered so that the end deletes this window only while it is still the current one.
    window_record* w = cur_window;
    if (w) w->magic = 0;
    int shown = 0;
    bool waited = false;
    while (!quax_return_tf) {
        const char* line = fio_read_line(f);
        if (!line) break;
        const bool page = std::strchr(line, '\f') != nullptr;
        prn_print_string("screen", line);
        prn_print_string("screen", "\n");
        waited = false;
        if (page || ++shown >= SCREEN_PAGE) {
            shown = 0;
            waited = true;
            if (is_esc(win_pause(0, true))) break;
        }
    }
    // Holds a last, partly filled page on the screen. A file of 45 lines waits after 20, 40 and
    // 45; one of 40 lines waits only twice, because the second wait already set the flag. An empty
    // file waits once, and Esc at a page leaves without a further wait.
    if (!waited) win_pause(0, true);
    if (w && cur_window == w) win_delete();
}

} // namespace

std::string prn_destination_word(quax* destination, bool* given) {
    const char* t = q_is_null(destination) ? nullptr : qtos(destination);
    if (given) *given = t && *t;
    if (!t) return {};
    // Only the text after the last blank counts, so a value ending in a blank gives an empty word
    // although *given is true.
    const char* blank = std::strrchr(t, ' ');
    return blank ? blank + 1 : t;
}

bool prn_is_device(const std::string& word) {
    if (word.empty()) return false;
    // The leading "/" ties the match to the start of a device name: "lpt1" is found, "pt1" is not.
    return util_find_text_nocase(PRN_DEVICES, ("/" + word).c_str()) != nullptr;
}

quax* str_builtin_print(quax* text, quax* destination) {
    bool given = false;
    const std::string word = prn_destination_word(destination, &given);
    const char* t = q_is_null(text) ? nullptr : qtos(text);
    // A copy: the text of a number lives in a buffer the next conversion reuses.
    const std::string copy = t ? t : "";
    // A null word means no destination, which differs from an empty word. A null text prints
    // nothing and still returns true.
    if (t) prn_print_string(given ? word.c_str() : nullptr, copy.c_str());
    return val_true();
}

quax* char_builtin_print(quax* code, quax* destination) {
    bool given = false;
    const std::string word = prn_destination_word(destination, &given);
    // Only the low eight bits are used: 321 prints as 65, "A". A code of 0 or 256 makes an empty
    // string.
    const char one[2] = {static_cast<char>(val_get_int(code) & 0xFF), 0};
    prn_print_string(given ? word.c_str() : nullptr, one);
    return val_true();
}

quax* file_builtin_print(quax* file, quax* destination) {
    bool given = false;
    const std::string word = prn_destination_word(destination, &given);
    const char* ft = q_is_null(file) ? nullptr : qtos(file);
    const std::string name = ft ? ft : "";
    // No destination at all is the standard printer.
    if (given && !prn_is_device(word)) {
        std::string target = word;
        if (util_compare_text_nocase(word.c_str(), "file") == 0) {
            quax* asked = prn_ask_file();
            const char* a = asked ? qtos(asked) : nullptr;
            target = a ? a : "";
        }
        // A cancelled dialog ends here with null, before any file is touched.
        if (target.empty()) return nullptr;
        return fmap_copy_file(name.c_str(), target.c_str());
    }
    const bool screen = util_compare_text_nocase(word.c_str(), "screen") == 0;
    fmap_close_file(name.c_str());
    char full[FIO_NAME_SIZE];
    fio_name_from_text(full, name.c_str());
    buffered_file* f = full[0] ? fio_open("r", full) : nullptr;
    if (!f) {
        err_raise(222, "Cannot print file", name.c_str());
        return nullptr;
    }
    if (screen) {
        print_to_screen(f);
        fio_close(f);
        return val_true();
    }
    const char* device = given ? word.c_str() : nullptr;
    // From here on the input file is open, so each way out has to close it. prn_device_end is
    // called only after a successful begin.
    if (!prn_device_begin(device)) {
        fio_close(f);
        return nullptr;
    }
    bool ended_by_page = false;
    while (!quax_return_tf) {
        const char* line = fio_read_line(f);
        if (!line) break;
        // Set anew for each line, so only the last line read decides; an empty file leaves it
        // false.
        ended_by_page = std::strchr(line, '\f') != nullptr;
        prn_device_line(device, line);
    }
    fio_close(f);
    prn_device_end(ended_by_page);
    return val_true();
}

quax* prn_ask_file() {
    run_push_frame();
    quax level{};
    // Read after the push, so the event gets the depth of the dialog's own frame.
    val_set_int(run_depth, &level);
    event_builtin_add(stoq("EditKey"), nullptr, &level);
    run_dialog("Print File", 38,
               "Input:\"Print to File \", Wid:20, Row:2 Col:2 Field:\"Mem:Ptr->Printfile\"\n"
               "Button:\"   &Go   \", Wid:12 Row:4 Col:2  Action:\"Null\"\n"
               "Button:\" &Cancel \", Wid:12 Row:4 Col:18 Action:\"'esc_key'\"");
    quax kept{};
    // Go and Cancel are told apart by the last key alone. The field edits printfile in the global
    // structure directly, so the name is read back from there, and after Cancel it is ignored.
    if (!last_key_is_esc() && global_structure) {
        quax* v = class_get_value(global_structure, "printfile");
        if (!q_is_null(v)) quaxcpy(&kept, v);
    }
    // Saved at level 1 before the frame is popped, so that the result outlives the dialog's frame.
    // The same order is needed in quax_builtin_printer.
    store_save_at_level(1, &kept);
    run_pop_frame();
    return q_is_null(&kept) ? nullptr : qmemptr(&kept);
}

quax* quax_builtin_printer(quax*) {
    if (quax_return_tf) return nullptr;
    run_push_frame();
    // The definition text below refers to these three locals by name, so they must exist before
    // the dialog runs, and a renamed one must be changed there too.
    frame_add_local(stoq("dest"), nullptr);
    frame_add_local(stoq("printchoice"), nullptr);
    frame_add_local(stoq("printlist"), arr_builtin_printers());
    event_builtin_add(nullptr, nullptr, nullptr);
    run_dialog("Select Printer", 0,
               "Group:\"&Printers\", Row:1 Col:1 Len:6 Wid:22\n"
               "Array:\"\" Field:\"PrintList\" Choice:\"PrintChoice\"\n"
               "\n"
               "Button:\"   &Go   \" Row:1 Col:32\n"
               "  Action:\"Dest=PrintList[PrintChoice]\"\n"
               "Button:\" &Cancel \" Row:4 Col:32 Action:\"Return ('Esc_Key')\"");
    quax kept{};
    quax* dest = local_value("dest");
    // Dest stays null until Go assigns it, so leaving without a choice gives null. The result is
    // the whole list entry, from which prn_destination_word later takes the device.
    if (dest && !is_esc(dest) && !last_key_is_esc()) quaxcpy(&kept, dest);
    store_save_at_level(1, &kept);
    run_pop_frame();
    return q_is_null(&kept) ? nullptr : qmemptr(&kept);
}
