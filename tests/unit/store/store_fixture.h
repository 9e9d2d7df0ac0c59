// A data file in a scratch directory, the caches, and helpers that build structures and texts in
// memory, store them, and read them back after the file was closed and the caches emptied.
#pragma once
#include "tests/unit/recfile/record_fixture.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/cache.h"
#include "core/index.h"
#include "core/line.h"
#include "core/load.h"
#include "core/release.h"
#include "core/store.h"
#include "lang/text.h"

struct StoreFiles : RecordFiles {
    void SetUp() override {
        ASSERT_TRUE(arena_init());
        RecordFiles::SetUp();
        cache_init();
        ASSERT_EQ(use("data.qax"), 2);
    }
    void TearDown() override {
        mem_flush('r');
        RecordFiles::TearDown();
    }

    // A structure held in memory: named members and an optional text.
    static quax* structure(std::initializer_list<std::pair<const char*, quax>> members, const char* text = nullptr) {
        quax* s = store_new_record(static_cast<uint16_t>(members.size()), 0, "test", text, nullptr);
        line_record* r = line_of(s);
        word_entry* e = line_entries(r);
        int i = 0;
        for (auto& [name, value] : members) {
            e[i].value = value;
            quaxcpy(&e[i].name, stoq(name));
            i++;
        }
        r->count = static_cast<uint16_t>(members.size());
        return s;
    }
    static quax number(int32_t n) { quax q{}; val_set_int(n, &q); return q; }
    static quax real(double d) { quax q{}; val_set_double(d, &q); return q; }
    static quax text(const char* s) { quax q{}; quaxcpy(&q, stoq(s)); return q; }
    static quax ref(quax* v) { quax q{}; quaxcpy(&q, v); return q; }
    // A text held in memory.
    static quax* lines(const std::vector<std::string>& ls) {
        quax* top = nullptr;
        quax* last = nullptr;
        for (const std::string& l : ls) {
            last = text_append_line(l.c_str(), last);
            if (!top) top = last;
        }
        return top;
    }
    // Writes everything changed, empties the caches and closes the data files, so that what is
    // read next comes from the disk.
    void reopen() {
        mem_flush('r');
        for (extent* e = rec_extents; e; e = e->next)
            if (e->number >= 2 && (e->flags & EXT_OPEN)) rec_close_file(e);
    }
    static word_entry* entry(quax* s, int i) { return line_entry(s, i); }
    static std::string line_string(quax* line) {
        line_record* r = line_get(line);
        const char* t = r ? line_text(r) : nullptr;
        return t ? t : "";
    }
    // Every line of a text, resolved one by one from its reference.
    static std::vector<std::string> read_text(quax text_ref) {
        std::vector<std::string> out;
        quax* top = val_resolve(&text_ref);
        line_record* t = line_get(top);
        if (!t) return out;
        for (int32_t n = 0; n <= t->line_count; n++) out.push_back(line_string(text_get_line(static_cast<uint16_t>(n), top)));
        return out;
    }
    // The raw record at a block of the current data file.
    std::vector<uint8_t> raw(int32_t block, uint16_t length) {
        std::vector<uint8_t> b(STORE_BUFFER, 0);
        record_address a{block, 0, 2};
        rec_read(length, false, &a, b.data());
        b.resize(length);
        return b;
    }
    static uint16_t u16(const std::vector<uint8_t>& b, size_t at) { uint16_t v; std::memcpy(&v, &b[at], 2); return v; }
    static int32_t i32(const std::vector<uint8_t>& b, size_t at) { int32_t v; std::memcpy(&v, &b[at], 4); return v; }
};
