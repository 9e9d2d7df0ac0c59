// Reports: the definition parser, the report run and its lines and pages (see report.h).
//
// Invariants of a running report with pages: `line` is the line the next flush writes, from 1;
// the page ends when it reaches line_offset + page_len, and the end writes the footer and a
// form-feed line and starts the next page at line 1. The header of a page is written once, by
// the first item that writes on it. A page on which nothing was written is never ended, so a
// body that just filled a page is not followed by a page of only header, footer and form feed.
#include "window/report.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include "core/error.h"
#include "core/fileio.h"
#include "core/line.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "lang/frame.h"
#include "lang/parse.h"
#include "lang/text.h"
#include "window/magic.h"

report_state* rep_current = nullptr;

namespace {

constexpr int16_t MARGIN_MAX = 255;  // blank columns before a line's content
constexpr int16_t WIDTH_MAX = 4096;  // columns of content

constexpr const char* keywords[] = {"header", "footer", "next", "item", "text"};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool is_report_keyword(const std::string& k) {
    for (const char* w : keywords)
        if (k == w) return true;
    return false;
}

bool has_text(quax* line) {
    line_record* r = line_get(line);
    const char* t = r ? line_text(r) : nullptr;
    if (!t) return false;
    while (*t == ' ') t++;
    return *t && *t != '|';
}

// The keyword of a definition line: the class part of its first word, lower case.
std::string keyword_of(quax* line) { return lower(val_text_string(word_get(0, 'c', line))); }

// The named words of a line: every word whose name part has two or more characters.
void collect_attributes(quax* line, std::vector<std::pair<std::string, std::string>>& out) {
    quax* h = line_value(line);
    if (!h) return;
    word_ensure_parsed(h);
    const int n = line_of(h)->count;
    for (int i = 0; i < n; i++) {
        const std::string name = lower(val_text_string(word_get(i, 'c', h)));
        if (name.size() >= 2) out.emplace_back(name, val_text_string(word_get(i, 'v', h)));
    }
}

int16_t number(const std::string& t) { return static_cast<int16_t>(std::atoi(t.c_str())); }

quax* run_expression(const std::string& expression) {
    if (rep_current && rep_current->run) return rep_current->run(expression);
    if (expression.empty()) return nullptr;
    return run_eval_text(stoq(expression.c_str()), nullptr);
}

void emit(const char* line) {
    report_state* s = rep_current;
    if (s->emit) s->emit(line);
    else if (s->file) fio_write_line(s->file, line);
}

int16_t page_limit() { return static_cast<int16_t>(rep_current->line_offset + rep_current->page_len); }

bool page_started() { return (rep_current->flags & (REP_HEADER_DONE | REP_LINE_USED)) || rep_current->line > 1; }

} // namespace

// --- Parsing -------------------------------------------------------------------------------------

bool rep_add_item(std::vector<report_item>& items, const std::string& keyword,
                  const std::vector<std::pair<std::string, std::string>>& attributes,
                  std::vector<report_item> children) {
    if (keyword.empty()) return false;
    if (!is_report_keyword(keyword)) {
        err_raise(222, "Unknown Report Item", keyword.c_str());
        return false;
    }
    report_item item;
    item.kind = static_cast<uint8_t>(keyword[0]);
    auto get = [&](const char* name) {
        for (const auto& [n, v] : attributes)
            if (n == name) return v;
        return std::string();
    };
    item.value = get(keyword.c_str());
    item.row = number(get("row"));
    item.col = number(get("col"));
    item.len = number(get("len"));
    item.wid = number(get("wid"));
    item.newrow = number(get("newrow"));
    item.before = get("before");
    item.after = get("after");
    item.action = get("action");
    item.children = std::move(children);
    items.push_back(std::move(item));
    return true;
}

std::vector<report_item> rep_parse_block(quax* line) {
    std::vector<report_item> items;
    quax* l = line_value(line);
    while (l && !has_text(l)) l = text_get_next(l);
    if (!l) return items;
    const uint16_t block = text_line_indent(0, l);
    while (l && text_line_indent(0, l) >= block) {
        if (!has_text(l)) {
            l = text_get_next(l);
            continue;
        }
        const std::string keyword = keyword_of(l);
        std::vector<std::pair<std::string, std::string>> attributes;
        collect_attributes(l, attributes);
        std::vector<report_item> children;
        quax* next = text_get_next(l);
        while (next && (!has_text(next) || text_line_indent(0, next) > block)) {
            if (!has_text(next)) {
                next = text_get_next(next);
                continue;
            }
            if (is_report_keyword(keyword_of(next))) {
                // A block of items under this one: its children, kept with it.
                const uint16_t deeper = text_line_indent(0, next);
                std::vector<report_item> more = rep_parse_block(next);
                children.insert(children.end(), std::make_move_iterator(more.begin()),
                                std::make_move_iterator(more.end()));
                while (next && (!has_text(next) || text_line_indent(0, next) >= deeper))
                    next = text_get_next(next);
                continue;
            }
            collect_attributes(next, attributes);
            next = text_get_next(next);
        }
        rep_add_item(items, keyword, attributes, std::move(children));
        l = next;
    }
    return items;
}

// --- Lines and pages -----------------------------------------------------------------------------

void rep_clear_line() {
    report_state* s = rep_current;
    s->buffer.assign(static_cast<size_t>(s->margin + s->width), ' ');
}

void rep_write_field(int col, int wid, const char* text) {
    report_state* s = rep_current;
    const std::string t = text ? text : "";
    if (col < 0) col = 0;
    int field = wid > 0 ? wid : static_cast<int>(t.size());
    field = std::min(field, s->width - col);
    if (field >= 1) {
        const size_t n = std::min(t.size(), static_cast<size_t>(field));
        s->buffer.replace(static_cast<size_t>(s->margin + col), n, t, 0, n);
    }
    s->flags |= REP_LINE_USED;
}

void rep_flush_line() {
    report_state* s = rep_current;
    if (!(s->flags & REP_LINE_USED)) return;
    std::string out = s->buffer;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    emit(out.c_str());
    s->flags &= static_cast<int16_t>(~REP_LINE_USED);
    rep_clear_line();
    s->line++;
    if (s->page_len > 0 && s->line >= page_limit()) rep_page_end();
}

void rep_page_header() {
    report_state* s = rep_current;
    if (s->page_len <= 0 || (s->flags & REP_HEADER_DONE)) return;
    s->flags |= REP_HEADER_DONE;
    rep_run_items("h", s->items);
    rep_flush_line();
}

void rep_page_end() {
    report_state* s = rep_current;
    rep_flush_line();
    if (s->page_len <= 0 || (s->flags & REP_IN_FOOTER) || !page_started()) return;
    s->flags |= REP_IN_FOOTER;
    rep_run_items("f", s->items);
    rep_flush_line();
    emit("\f");
    s->flags &= static_cast<int16_t>(~(REP_HEADER_DONE | REP_IN_FOOTER));
    s->line = 1;
}

void rep_blank_lines(int n) {
    for (int i = 0; i < n; i++) {
        rep_current->flags |= REP_LINE_USED;
        rep_flush_line();
    }
}

// Without pages a row is ignored; with pages only a row that the page holds is gone to, so the
// blank lines always end.
void rep_goto_row(int row) {
    report_state* s = rep_current;
    if (row < 1 || s->page_len <= 0 || row >= page_limit()) return;
    // Past the row already: the rest of the page stays blank and the row is found on the next.
    while (s->line > row && !(s->flags & REP_IN_FOOTER)) rep_blank_lines(1);
    if (s->line + s->page_len <= row) return;
    rep_page_header();
    while (s->line < row && s->line < page_limit()) rep_blank_lines(1);
}

// --- Running -------------------------------------------------------------------------------------

bool rep_run_items(const char* kinds, std::vector<report_item>& items) {
    // An item may run a report's expression that changes nothing here, but the list is walked by
    // index so that nothing depends on the vector staying where it is.
    for (size_t i = 0; i < items.size(); i++)
        if (std::strchr(kinds, items[i].kind) && !rep_run_item(items[i])) return false;
    return true;
}

bool rep_run_item(report_item& item) {
    if (!item.before.empty()) {
        quax* ok = run_expression(item.before);
        if (!state_has(exit_requested)) quax_return_tf = 0;
        if (q_is_null(ok)) return true;
    }
    if (item.kind == 'n') return !q_is_null(run_expression(item.value));
    rep_page_header();
    rep_blank_lines(item.newrow);
    rep_goto_row(item.row);
    quax* result = run_expression(item.value);
    if (item.kind != 't') {
        rep_write_field(item.col, item.wid, val_text_string(result).c_str());
        return true;
    }
    // A text: each of its lines on a report line of its own.
    quax* line = q_is_null(result) ? nullptr : line_value(result);
    line_record* r = line ? line_get(line) : nullptr;
    if (r && (r->flags & LR_TEXT_LINE)) {
        // The lines are copied out first: expanding them and a new page's header run language
        // text, which may flush memory and take the text's lines with it.
        std::vector<std::string> lines;
        for (quax* l = text_get_top(line); l; l = text_get_next(l)) {
            line_record* lr = line_get(l);
            lines.emplace_back(lr && line_text(lr) ? line_text(lr) : "");
        }
        for (size_t k = 0; k < lines.size(); k++) {
            char* expanded = magic_expand(true, lines[k].c_str());
            rep_write_field(item.col, item.wid, expanded ? expanded : "");
            if (expanded) mem_far_free(expanded, "REPT");
            if (k + 1 < lines.size()) {
                rep_blank_lines(1);
                rep_page_header();
            }
            qfarheapcheck(0);
        }
    } else {
        char* expanded = magic_expand(true, val_text_string(result).c_str());
        rep_write_field(item.col, item.wid, expanded ? expanded : "");
        if (expanded) mem_far_free(expanded, "REPT");
    }
    rep_flush_line();
    return true;
}

void rep_run(report_state* s) {
    report_state* outer = rep_current;
    rep_current = s;
    s->line = 1;
    rep_clear_line();
    // Without a "next" item the body runs once; the stop and quit flags end it too.
    const bool has_next = std::any_of(s->items.begin(), s->items.end(),
                                      [](const report_item& i) { return i.kind == 'n'; });
    while (rep_run_items("nit", s->items) && has_next && !quax_return_tf && !quit_flag) {
    }
    rep_page_end();
    rep_current = outer;
}

quax* rep_builtin_add(quax* title, quax* line_offset, quax* margin, quax* page_len, quax* width,
                      quax*, quax* definition) {
    if (rep_current) return val_true();
    report_state s;
    s.title = val_text_string(title);
    s.line_offset = static_cast<int16_t>(val_get_int(line_offset));
    s.margin = static_cast<int16_t>(std::clamp<int32_t>(val_get_int(margin), 0, MARGIN_MAX));
    s.page_len = static_cast<int16_t>(std::clamp<int32_t>(val_get_int(page_len), 0, INT16_MAX));
    const int32_t w = val_get_int(width);
    s.width = static_cast<int16_t>(w < 10 ? 80 : std::min<int32_t>(w, WIDTH_MAX));
    quax def{};
    if (!q_is_null(definition)) {
        quax* v = qmemptr(definition);
        if (v && !q_is_record(v)) v = val_split_lines(qtos(v));
        if (v) quaxcpy(&def, v);
    }
    rep_current = &s;
    s.items = rep_parse_block(&def);
    rep_current = nullptr;
    if (state_has(error_pending)) {
        err_report();
        return val_true();
    }
    char name[FIO_NAME_SIZE];
    fio_name_from_text(name, "qreport.lst");
    fio_delete(name);
    s.file = name[0] ? fio_open("w", name) : nullptr;
    if (!s.file) {
        err_raise(20122, "Cannot open QREPORT.LST");
        return val_true();
    }
    rep_run(&s);
    fio_close(s.file);
    return val_true();
}
