// The headless backend: the key script and the screen dump (the syntax is in headless.h).
#include "platform/pc/headless.h"
#include "platform/os/clock.h"
#include "platform/pc/machine.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Parses the key script once, at start, into a flat list of items, then plays that list forward as
// the program looks at the keyboard. A poll takes the next item and turns it into queued keys, a
// break, mouse state, virtual time or a screen dump. The place in the list and the progress of a
// wait are kept between polls, so the list must be complete before the first one. Running out of
// items ends the process. The screen writer at the end serves both the script's dumps and the one
// made at exit.
enum item_kind : uint8_t {
    key_item,
    wait_item,
    break_item,
    dump_item,
    move_item,
    click_item,
    press_item,
    release_item
};

struct item {
    item_kind kind = key_item;
    uint16_t word = 0; // key
    uint32_t n = 0;    // wait
    int row = 0, col = 0;
    uint16_t button = 1; // 1 left, 2 right, 4 middle
    std::string path;    // dump
    bool ahead = false;  // typed ahead: given with the item before it, without waiting
};

// Sets only the fields that keys and waits use; parse fills in the cell, button or path
// afterwards.
item make(item_kind kind, uint16_t word = 0, uint32_t n = 0) {
    item it;
    it.kind = kind, it.word = word, it.n = n;
    return it;
}

std::vector<item> script;
size_t next_item = 0;
uint32_t wait_left = 0;
// True once wait_left has been loaded from the current wait item, so later polls count it down
// instead of loading it again.
bool waiting = false;
int unsettled_polls = 0; // quiet polls since a click that the driver has not yet shown released

// ---- Reading the script -------------------------------------------------------------------------

struct reader {
    // Views into the caller's storage, which must outlive the reader.
    std::string_view text, file;
    size_t pos = 0;
    int line = 1;

    [[noreturn]] void fail(const std::string& what) {
        pc_machine_fail("key script %.*s line %d: %s", static_cast<int>(file.size()), file.data(),
                        line, what.c_str());
    }
    // The next item's word: a bare word or a quoted text (quoted set when it was one).
    bool token(std::string* out, bool* quoted) {
        for (;;) {
            while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
                line += text[pos++] == '\n';
            if (pos >= text.size()) return false;
            // A "#" with anything but a blank after it starts an ordinary word. The comment's line
            // end is left for the blank skipper, which counts lines.
            if (text[pos] == '#' && (pos + 1 == text.size() ||
                                     std::isspace(static_cast<unsigned char>(text[pos + 1])))) {
                while (pos < text.size() && text[pos] != '\n')
                    ++pos;
                continue;
            }
            break;
        }
        out->clear();
        *quoted = text[pos] == '"';
        // A bare word ends only at a blank, so braces need blanks around them: "{enter_key" is
        // read as one word.
        if (!*quoted) {
            while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])))
                *out += text[pos++];
            return true;
        }
        for (++pos;; ++pos) {
            if (pos >= text.size() || text[pos] == '\n') fail("the text has no closing quote");
            if (text[pos] == '"') break;
            // A backslash before any other character stands for itself and is typed.
            if (text[pos] == '\\' && pos + 1 < text.size() &&
                (text[pos + 1] == '"' || text[pos + 1] == '\\'))
                ++pos;
            *out += text[pos];
        }
        ++pos;
        return true;
    }
    std::string word(const char* what) {
        std::string w;
        bool quoted;
        if (!token(&w, &quoted)) fail(std::string("the script ends where ") + what + " should be");
        return w;
    }
    int number(const char* what) {
        const std::string w = word(what);
        char* end;
        const long v = std::strtol(w.c_str(), &end, 10);
        // *end catches trailing characters ("12x") and w.empty() catches "", where strtol stops at
        // the terminator. The upper limit keeps the value within int and also rejects what strtol
        // clamps on overflow.
        if (w.empty() || *end || v < 0 || v > 10000000)
            fail(std::string("\"") + w + "\" is not a " + what);
        return static_cast<int>(v);
    }
    // An optional button name after a mouse item.
    uint16_t button(uint16_t none_named) {
        // Reads one word ahead. If it is not a button it belongs to the next item, so both
        // position and line go back; a quoted "left" is text to type.
        const size_t save_pos = pos;
        const int save_line = line;
        std::string w;
        bool quoted;
        if (token(&w, &quoted) && !quoted) {
            if (w == "left") return 1;
            if (w == "right") return 2;
            if (w == "middle") return 4;
        }
        pos = save_pos, line = save_line;
        return none_named;
    }
};

bool ends_with(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A key name of the system ("alt_x_key", "space_bar") as the BIOS word that gives it; 0 when no
// key of the keyboard does.
uint16_t name_word(std::string_view name) {
    std::string_view base = name;
    if (ends_with(lower(base), "_key")) base.remove_suffix(4);
    uint8_t mods = 0;
    // Takes modifiers in any order until a pass finds none: "ctrl_shift_f1" loses both and leaves
    // "f1". With several modifiers pc_key_word prefers Alt, then Ctrl, then Shift.
    for (bool found = true; found && base.size() > 1;) {
        found = false;
        for (auto [prefix, mod] :
             {std::pair{"alt_", pc_mod_alt}, {"ctrl_", pc_mod_ctrl}, {"shift_", pc_mod_shift}}) {
            if (lower(base.substr(0, std::string_view(prefix).size())) == prefix) {
                base.remove_prefix(std::string_view(prefix).size());
                mods |= mod, found = true;
            }
        }
    }
    // Without a modifier the letter's case counts: "A_key" gives 1E41h and "a_key" 1E61h. With
    // one, "alt_x_key" looks up x and gives 2D00h.
    if (base.size() == 1) {
        const auto c = static_cast<uint8_t>(base[0]);
        return mods ? pc_key_char_mod_word(static_cast<uint8_t>(std::tolower(c)), mods)
                    : pc_key_char_word(c);
    }
    const pc_key* key = pc_key_find(lower(base));
    return key ? pc_key_word(*key, mods) : 0;
}

void parse(std::string_view text, std::string_view file) {
    reader r{text, file};
    std::string w;
    bool quoted;
    size_t group = 0; // where the open { began in the script, or 0
    bool in_group = false;
    while (r.token(&w, &quoted)) {
        const size_t before = script.size();
        if (!quoted && (w == "{" || w == "}")) {
            // True in both wrong cases: a "{" while a group is open, and a "}" while none is.
            if ((w == "{") == in_group) r.fail(in_group ? "a { inside { }" : "a } without {");
            in_group = w == "{";
            group = script.size();
            continue;
        }
        if (quoted) {
            for (size_t i = 0; i < w.size();) {
                char32_t u;
                const int len = pc_utf8_get(std::string_view(w).substr(i), &u);
                const int c = len > 0 ? pc_cp437_from_unicode(u) : -1;
                // Malformed UTF-8 ends up here too. Since fail does not return, len is positive
                // below and the loop moves on.
                if (c < 0) r.fail("\"" + w + "\" has a character that no key types");
                script.push_back(make(key_item, pc_key_char_word(static_cast<uint8_t>(c))));
                i += static_cast<size_t>(len);
            }
        } else if (w == "wait") {
            script.push_back(
                make(wait_item, 0, static_cast<uint32_t>(r.number("number of hundredths"))));
        } else if (w == "break" || lower(w) == "ctrl_break_key") {
            // Must be tested before the "_key" branch, which would look for a key named "break"
            // and find none.
            script.push_back(make(break_item));
        } else if (w == "dump") {
            item it = make(dump_item);
            it.path = r.word("a file name");
            script.push_back(it);
        } else if (w == "move" || w == "click" || w == "dclick" || w == "press") {
            item it = make(w == "move" ? move_item : w == "press" ? press_item : click_item);
            it.row = r.number("row");
            it.col = r.number("column");
            if (w != "move") it.button = r.button(1);
            script.push_back(it);
            // A double click is the same item twice; each is held back until the mouse has
            // settled.
            if (w == "dclick") script.push_back(it);
        } else if (w == "release") {
            item it = make(release_item);
            // 7 is 1 | 2 | 4, all three buttons.
            it.button = r.button(7);
            script.push_back(it);
        } else if (ends_with(lower(w), "_key") || lower(w).find("bar") != std::string::npos) {
            const uint16_t word = name_word(w);
            if (word == 0) r.fail("no key gives \"" + w + "\"");
            script.push_back(make(key_item, word));
        } else {
            r.fail("\"" + w + "\" is no key name or script item");
        }
        if (!in_group) continue;
        // One text can add several items, hence the loop from before. The group's first item is
        // not ahead, so it still waits for the program: with group at 5, { "ab" enter_key } marks
        // items 6 and 7 but not 5.
        for (size_t i = before; i < script.size(); ++i) {
            const item_kind k = script[i].kind;
            if (k != key_item && k != break_item)
                r.fail("only keys, texts and break go inside { }");
            script[i].ahead = i > group;
        }
    }
    if (in_group) r.fail("the { has no }");
}

// ---- Running it ---------------------------------------------------------------------------------

[[noreturn]] void exhausted() {
    std::fputs("key script exhausted\n", stderr);
    // exit runs pc_stop, so the screen named by QUAX_SCREEN is still written.
    std::exit(125);
}

bool step_one(bool blocking);

// One step of the script, with the items typed ahead after it. Returns true when the keyboard
// may have got a key.
bool step(bool blocking) {
    bool fed = step_one(blocking);
    // Items ahead are only keys and breaks, which always advance next_item, so this loop ends.
    while (next_item < script.size() && script[next_item].ahead)
        fed |= step_one(blocking);
    return fed;
}

// Looks in a row that found the script out: a program that only polls ends after this many.
constexpr uint32_t exhausted_look_limit = 1000000;
uint32_t exhausted_looks = 0;

bool step_one(bool blocking) {
    if (next_item >= script.size()) {
        if (blocking || ++exhausted_looks >= exhausted_look_limit) exhausted();
        return false;
    }
    const item& it = script[next_item];
    switch (it.kind) {
    case key_item:
        pc_kbd_push(it.word);
        ++next_item;
        return true;
    case wait_item:
        if (!waiting) waiting = true, wait_left = it.n;
        // A blocked read passes the whole remainder at once; a mere look passes one hundredth.
        // Polled without blocking, "wait 3" takes three looks and moves on at the third.
        if (blocking) {
            os_clock_wait(wait_left);
            wait_left = 0;
        } else if (wait_left > 0) {
            os_clock_wait(1);
            --wait_left;
        }
        if (wait_left == 0) waiting = false, ++next_item;
        return false;
    case break_item:
        // Advance first: the handler runs inside pc_kbd_break, and if it looked at the keyboard it
        // would meet this same break again.
        ++next_item;
        pc_kbd_break(pc_vector_break);
        return true; // a blocked read looks again: the break may have left it its key
    case dump_item:
        if (!pc_screen_dump(pc_machine_path(it.path.c_str()).c_str()))
            std::fprintf(stderr, "key script: cannot write the screen to %s\n", it.path.c_str());
        ++next_item;
        return false;
    case move_item:
        pc_mouse_move(it.row, it.col);
        break;
    case click_item:
        pc_mouse_move(it.row, it.col);
        pc_mouse_click(it.button);
        break;
    case press_item:
        pc_mouse_move(it.row, it.col);
        pc_mouse_buttons(static_cast<uint16_t>(pc_mouse_held() | it.button));
        break;
    case release_item:
        // Buttons not named stay down: with left and right held (3), "release right" leaves 3 & ~2
        // = 1.
        pc_mouse_buttons(static_cast<uint16_t>(pc_mouse_held() & ~it.button));
        break;
    }
    ++next_item;
    return false;
}

void headless_start() {
    const char* rows = std::getenv("QUAX_ROWS");
    pc_video_reset(rows && *rows ? std::atoi(rows) : 25);
    pc_mouse_reset_state(true);
    script.clear();
    next_item = 0, wait_left = 0, waiting = false, unsettled_polls = 0, exhausted_looks = 0;
    const char* path = std::getenv("QUAX_KEYS");
    if (!path || !*path) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) pc_machine_fail("cannot read the key script %s", path);
    std::stringstream text;
    text << in.rdbuf();
    // The temporary string lives until parse returns, and the items keep copies of what they need.
    parse(text.str(), path);
}

void headless_stop() {}

void headless_idle() {
    if (next_item >= script.size()) exhausted();
}

// A click waits until the program's polls have seen the button go down and come up, so that
// clicks in a row are told apart (and two make a double press); a program that never reads the
// mouse loses the click after a few quiet polls.
void headless_poll(bool wait) {
    // A program blocked in a read is plainly waiting, so neither quiet nor a settled mouse is
    // required. Items that give no key are played through until one may have; an empty script
    // exits from within step.
    if (wait) {
        while (!step(true)) {
        }
        return;
    }
    if (!pc_machine_quiet()) return;
    // The count rises only while a click is unsettled: three quiet polls pass, and the fourth
    // settles the mouse by force and goes on.
    if (!pc_mouse_settled() && ++unsettled_polls <= 3) return;
    pc_mouse_settle();
    unsettled_polls = 0;
    step(false);
}

} // namespace

// The last two entries are null; pc_console_lend and pc_console_take_back test theirs before
// calling.
const pc_backend pc_backend_headless = {headless_start, headless_stop, headless_poll,
                                         headless_idle,  nullptr,       nullptr};

bool pc_screen_dump(const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    // Two bytes a cell, character then attribute: with 80 columns, row 1 column 2 has its
    // character at (80 + 2) * 2 = 164 and its attribute at 165.
    auto page = pc_video_page_bytes();
    const int rows = pc_video_rows(), cols = pc_video_cols();
    for (int r = 0; r < rows; ++r) {
        std::string line;
        char buf[4];
        for (int c = 0; c < cols; ++c)
            line.append(buf, pc_utf8_put(buf, pc_cp437_to_unicode(page[(r * cols + c) * 2])));
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        std::fprintf(f, "%s\n", line.c_str());
    }
    std::fputc('\n', f);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            std::fprintf(f, "%02x", page[(r * cols + c) * 2 + 1]);
        std::fputc('\n', f);
    }
    // Closing flushes what is still buffered, so a write that fails only then is reported as well.
    return std::fclose(f) == 0;
}
