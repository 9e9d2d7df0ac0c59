// Text expansion and layout: {expressions} in texts shown in windows.
//
// The expander writes a text through a writer routine; each brace pair is offered to the inline
// items and otherwise run as one statement of the language, "Say(...)" (the statement writes its
// own result) or "print(...)" (it returns the value, which goes to the writer). An expression
// whose result is a text of several lines leaves the lines after the first pending: a window-text
// line is then printed piece by piece, the last piece followed by the rest of the template.
// Measuring walks the same pieces, so a window is sized for what it will show.
//
// The expansion state below is saved and restored around every printing and measuring call, so
// that expressions may print and measure in turn.
#include "window/magic.h"

#include <algorithm>
#include <cstring>
#include <string>
#include "core/error.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "lang/frame.h"
#include "lang/text.h"
#include "window/window.h"
#include "window/wtext.h"

namespace {

constexpr size_t MAGIC_BUFFER = 512;  // the one-shot result, its terminating zero included

struct magic_state {
    uint8_t printing;      // window-text lines are being printed
    quax pending;          // the next line of a multi-line result, null when none
    char* rest;            // the template after the brace pair that gave it ("QMN")
    int16_t block_indent;  // the indent of that result's first line
};
magic_state magic{};
char* magic_out = nullptr;  // the buffer of the one-shot expansion in progress

bool pending() { return !q_is_null(&magic.pending); }

magic_state magic_save(uint8_t printing) {
    magic_state saved = magic;
    magic = magic_state{};
    magic.printing = printing;
    return saved;
}
void magic_restore(const magic_state& saved) {
    if (magic.rest) mem_near_free(magic.rest, "QMGE");
    magic = saved;
}

// The text of a value; for a line of a text from its indent on.
const char* line_text_from_indent(quax* line) {
    if (q_is_record(line)) {
        line_record* r = line_get(line);
        const char* t = r ? line_text(r) : nullptr;
        if (!t) return nullptr;
        return t + std::min<size_t>(r->indent, std::strlen(t));
    }
    return qtos(line);
}

// "&" at the end of a piece continues it on the next line.
bool ends_continued(const char* t, size_t length) { return length && t[length - 1] == '&'; }

}  // namespace

const char* magic_match_brace(const char* text) {
    if (!text) return nullptr;
    int depth = 1;
    bool in_double = false, in_single = false;
    for (const char* p = text; *p; p++) {
        char c = *p;
        if (c == '"' && !in_single)
            in_double = !in_double;
        else if (c == '\'' && !in_double)
            in_single = !in_single;
        else if (in_double || in_single)
            continue;
        else if (c == '{')
            depth++;
        else if (c == '}' && --depth == 0)
            return p;
    }
    return nullptr;
}

void magic_flush_output() {
    if (!magic.printing || !magic_out || !*magic_out) return;
    std::string so_far = magic_out;
    *magic_out = 0;
    win_write_text(so_far.c_str());
}

void magic_write(bool on, magic_writer writer, const char* word, const char* text) {
    if (!text || !*text || !writer) return;
    if (!text[1] || !std::strchr(text, '{')) {
        writer(text);
        return;
    }
    // The template is worked on in a copy of its own: the writer may run language code.
    char* copy = static_cast<char*>(mem_far_alloc(static_cast<uint32_t>(std::strlen(text) + 1), "New Magic Buf", text));
    char* p = copy;
    while (on && *p) {
        char* open = std::strchr(p, '{');
        if (!open) break;
        if (open > p) {
            *open = 0;
            writer(p);
            *open = '{';
        }
        char* close = const_cast<char*>(magic_match_brace(open + 1));
        if (!close) {
            err_raise(20721, "Mismatched brackets in", open + 1);
            p = open + 1;  // the "{" is dropped; what follows is still written
            continue;
        }
        *close = 0;
        const char* content = open + 1;
        p = close + 1;
        // What was expanded so far reaches the window first: inline items need the cursor
        // where their text goes.
        magic_flush_output();
        if (win_inline_item(magic.printing != 0, writer, content)) continue;
        std::string statement = std::string(word ? word : "print") + "(" + content + ")";
        quax* result = run_eval_text(stoq(statement.c_str()), nullptr);
        if (q_is_null(result)) continue;
        const char* t = qtos(result);
        std::string first = t ? t : "";
        quax* head = q_is_record(result) ? val_resolve(result) : nullptr;
        quax* next = head ? text_get_next(head) : nullptr;
        if (next) {
            // The result's other lines are printed as further pieces of this line, then the rest
            // of the template: it is kept aside and this template ends here.
            quaxcpy(&magic.pending, next);
            if (magic.rest) mem_near_free(magic.rest, "QMGE");
            magic.rest = *p ? mem_near_strdup("QMN", p) : nullptr;
            *p = 0;
            magic.block_indent = static_cast<int16_t>(text_line_indent(0, head));
        }
        size_t from = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(magic.block_indent, 0)),
                                       first.size());
        if (from < first.size()) writer(first.c_str() + from);
    }
    if (*p) writer(p);
    mem_far_free(copy, "NMB");
}

char* magic_expand(bool on, const char* text) {
    if (!text) return nullptr;
    char buffer[MAGIC_BUFFER];
    buffer[0] = 0;
    char* outer = magic_out;
    magic_out = buffer;
    bool barred = state_has(flush_barred);
    state_set(flush_barred);
    magic_write(on, magic_append, "print", text);
    char* result = buffer[0] ? mem_far_strdup("Mag Buf", buffer) : nullptr;
    magic_out = outer;
    if (!barred) state_clear(flush_barred);
    return result;
}

void magic_append(const char* text) {
    if (!magic_out || !text) return;
    size_t have = std::strlen(magic_out), more = std::strlen(text);
    if (have + more >= MAGIC_BUFFER) {
        err_raise(20701, "Exceeded buffer size (512 Bytes)");
        return;
    }
    std::memcpy(magic_out + have, text, more + 1);
}

char* magic_next_line(bool on, const char* text) {
    if (!pending()) return magic_expand(on, text);
    quax line;
    quaxcpy(&line, &magic.pending);
    quax* head = val_resolve(&line);
    const char* t = head ? qtos(head) : nullptr;
    std::string piece = t ? t : "";
    quax* next = head ? text_get_next(head) : nullptr;
    // An empty line does not end the block; a line indented less does.
    if (next && text_line_indent(static_cast<uint16_t>(magic.block_indent), next) >= magic.block_indent)
        quaxcpy(&magic.pending, next);
    else
        magic.pending = quax{};
    if (!pending()) {
        if (magic.rest) {
            piece += magic.rest;
            mem_near_free(magic.rest, "QMGE");
            magic.rest = nullptr;
        }
        if (piece.empty()) magic.block_indent = 0;
    }
    size_t from = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(magic.block_indent, 0)),
                                   piece.size());
    return mem_far_strdup("QMS", piece.c_str() + from);
}

void magic_print_line(const char* text) {
    if (!text) return;
    magic_state saved = magic_save(1);
    bool continued = false;
    do {
        bool on = cur_window && cur_window->magic;
        char* piece = magic_next_line(on, text);
        continued = false;
        if (piece) {
            size_t length = std::strlen(piece);
            if (on && ends_continued(piece, length)) {
                // The "&" and the blanks before it go, but for one blank when there was one.
                size_t keep = length - 1;
                while (keep && piece[keep - 1] == ' ') keep--;
                if (keep < length - 1) keep++;
                piece[keep] = 0;
                continued = true;
            }
            win_write_text(piece);
            mem_far_free(piece, "MSTR");
        }
    } while (pending());
    if (!continued) win_write_text("\n");
    magic_restore(saved);
}

static int8_t measure_as = -1;

int8_t magic_measure_as(int8_t on) {
    const int8_t was = measure_as;
    measure_as = on;
    return was;
}

void magic_measure_line(int16_t width, int16_t* column, int32_t* rows, quax* line) {
    magic_state saved = magic_save(0);
    const char* text = q_is_null(line) ? nullptr : line_text_from_indent(line);
    if (!text || !*text) {
        if (rows) {
            (*rows)++;
            if (column) *column = 0;
        }
        magic_restore(saved);
        return;
    }
    std::string template_text = text;  // a loaded line can move while expressions run
    int32_t col = column ? *column : 0;
    do {
        bool on = measure_as >= 0 ? measure_as == 1 : cur_window && cur_window->magic;
        char* piece = on ? magic_next_line(true, template_text.c_str()) : nullptr;
        const char* t = on ? (piece ? piece : "") : template_text.c_str();
        int32_t length = static_cast<int32_t>(std::strlen(t));
        bool continued = ends_continued(t, static_cast<size_t>(length));
        if (continued) {
            length--;
            while (length && t[length - 1] == ' ') length--;
            if (pending()) length++;
        }
        while (width > 0 && col + length > width) {
            int32_t cut = 0;
            for (int32_t b = width - col - 1; b >= 1; b--)
                if (t[b] == ' ') {
                    cut = b;
                    break;
                }
            if (!cut && col == 0) cut = width;  // a long word is cut
            t += cut;
            if (*t == ' ') t++;  // the skipped blank stays counted in the length
            length -= cut;
            col = 0;
            if (rows) (*rows)++;
        }
        col += length;
        if (rows && !continued) {
            (*rows)++;
            col = 0;
        }
        if (piece) mem_far_free(piece, "LSB");
    } while (pending());
    if (column) *column = static_cast<int16_t>(std::clamp<int32_t>(col, INT16_MIN, INT16_MAX));
    magic_restore(saved);
}

int16_t magic_line_width(bool on, quax* line) {
    if (q_is_null(line) || !q_is_record(line)) return 0;
    if (!on) return static_cast<int16_t>(std::min<uint32_t>(text_line_length(line), INT16_MAX));
    int16_t column = 0;
    magic_measure_line(0, &column, nullptr, line);
    return column;
}

int16_t magic_widest_line(int16_t n, bool on, quax* line) {
    if (q_is_null(line) || !q_is_record(line)) return 0;
    uint16_t indent = text_line_indent(0, line);
    int16_t widest = 0;
    int16_t seen = 0;
    for (quax* l = line; l; l = text_get_next(l)) {
        if (text_line_indent(indent, l) < indent) break;
        widest = std::max(widest, magic_line_width(on, l));
        if (n > 0 && ++seen >= n) break;
    }
    return widest;
}

int32_t magic_count_lines(int16_t indent, int16_t width, quax* line) {
    if (q_is_null(line)) return 0;
    if (!q_is_record(line)) return 1;
    if (indent < 1 && width < 1) {
        line_record* top = line_get(text_get_top(line));
        // The top line keeps the number of the last line, counted from 0.
        return top ? top->line_count + 1 : 0;
    }
    int32_t count = 0, result = 0;
    // A line continued with "&" is printed on the row of the next one: the column it ends at
    // carries over, and a row it leaves begun at the end of the text counts too.
    int16_t column = 0;
    uint16_t least = static_cast<uint16_t>(std::max<int16_t>(indent, 0));
    for (quax* l = line; l; l = text_get_next(l)) {
        if (text_line_indent(least, l) < least) break;
        if (width >= 2) {
            // The line stays loaded while its expressions run.
            quax* head = line_value(l);
            uint8_t kept = head ? head->kind & QK_PERMANENT : 0;
            if (head) head->kind |= QK_PERMANENT;
            int32_t rows = 0;
            magic_measure_line(width, &column, &rows, l);
            if (head && !kept) head->kind &= static_cast<uint8_t>(~QK_PERMANENT);
            count += rows;
        } else {
            count += 1;
        }
        if (text_line_length(l) > 0) result = count + (column > 0 ? 1 : 0);
    }
    return result;
}
