// Packing a data file to its pack file and reading it back: the bytes of the pack file, what comes
// back of structures and texts, and pack files that are damaged or made by hand.
#include "tests/unit/store/store_fixture.h"

#include "core/fileio.h"
#include "core/pack.h"

#include <cmath>

namespace {

// Takes values through a full round trip: they are stored in data.qax, pack_write turns that into
// data.qpk, pack_read brings it back, and structures walks the records to see what survived. Other
// tests write data.qpk by hand and read only that, or call the line parsers directly. Caches are
// emptied by reopen between steps, so checks see what is in the files, and values are carried over
// it as references, not as pointers to loaded data. The pack error number is shared state and is
// zeroed before each test.
struct Pack : StoreFiles {
    void SetUp() override {
        StoreFiles::SetUp();
        pack_error_number = 0;
    }
    // Stores a value in the data file, then writes everything and empties the caches.
    quax stored(quax* v) {
        store_save_value(v);
        // Copied after the save, when the value has its record number, and before reopen empties
        // the caches that v may depend on.
        quax r{};
        quaxcpy(&r, v);
        reopen();
        EXPECT_NE(store_record_number(&r), 0);
        return r;
    }
    static quax str(const char* s) { return text(s); }
    std::string qpk() const {
        auto b = bytes("data.qpk");
        return std::string(b.begin(), b.end());
    }
    void write_qpk(const std::string& s) { std::ofstream(path("data.qpk"), std::ios::binary) << s; }
    // The structures of the data file as loaded values, in record order.
    std::vector<quax*> structures() {
        std::vector<quax*> out;
        // Block 0 stands for both ends of the walk: it starts from there, and the loop stops when
        // rec_next_record gives it again.
        record_address a{0, 0, 0};
        uint8_t head[REC_SMALL_DATA];
        for (rec_next_record(&a, head); a.block; rec_next_record(&a, head)) {
            record_header h;
            std::memcpy(&h, head, sizeof h);
            // Passes over blocks without the mark, those with an odd page kind, and records that
            // are not structures, such as texts.
            if (h.mark != STORE_MARK || (h.page_kind & 1) || !(h.kind & QK_RECORD)) continue;
            quax ref{};
            q_set_addr(&ref, record_address{a.block, 0, a.file});
            ref.size = h.size;
            ref.kind = h.kind;
            out.push_back(store_load_value(&ref));
        }
        return out;
    }
    static std::string text_of(quax* v) {
        // A null value reads as an empty string, so the tests cannot tell the two apart through
        // this function.
        const char* t = v ? qtos(v) : nullptr;
        return t ? t : "";
    }
    static std::string member(quax* s, const char* name) {
        line_record* r = line_get(s);
        for (int i = 0; r && i < r->count; i++)
            if (text_of(&line_entries(r)[i].name) == name) return text_of(&line_entries(r)[i].value);
        return "<none>";
    }
    static std::string trailer(int referenced, int written) {
        // The counts are padded and then cut to 20 characters, with the end mark after them, so a
        // trailer is always 21 bytes. That is why the tests compare the last 21 bytes of the file.
        // "Count:1/2" is 9 characters and gets 11 blanks.
        std::string t = "Count:" + std::to_string(referenced) + "/" + std::to_string(written) + std::string(11, ' ');
        t.resize(20);
        return t + '\x1A';
    }
};

TEST_F(Pack, AnEmptyFilePacksToTheTrailerAloneAndUnpacksEmpty) {
    EXPECT_TRUE(pack_write());
    EXPECT_EQ(qpk(), std::string("Count:0/0           \x1A"));
    EXPECT_TRUE(pack_read());
    EXPECT_EQ(current()->header.next_free, 1);
    EXPECT_EQ(pack_error_number, 0);
}

TEST_F(Pack, TheFileHoldsAGroupPerRecordExactlyAsTheFormatGivesIt) {
    quax* text = lines({"one", "two"});
    // The first entry names the class and has no value. "gone" is null at index 3, and "body" at
    // index 4 refers to the text, which is stored as a record of its own.
    quax* s = structure({{"person", {}}, {"name", str("Brown")}, {"n", number(12)},
                         {"gone", {}}, {"body", ref(text)}});
    quax r = stored(s);
    quax* loaded = val_resolve(&r);
    // The text's record number is known only once the structure is saved, so it is read from entry
    // 4 of the loaded structure.
    const int32_t t = store_record_number(&line_entry(loaded, 4)->value);
    const int32_t at = store_record_number(&r);
    ASSERT_NE(t, 0);
    reopen();
    EXPECT_TRUE(pack_write());
    // The last field of the head line is 1 for a record that another one refers to and 0
    // otherwise. The explicit length 10 covers both lines with their line ends; a zero byte closes
    // the body.
    const std::string text_group = "QuaxData:\"" + std::to_string(t) + ",34,29,2,32,1,2,0,1,1\"\r\n" +
                                   std::string("one\r\ntwo\r\n", 10) + std::string(1, '\0') + "\r\n";
    // The Struct line still says 5 entries although "gone" is not written. The length 145 fits 35
    // bytes plus 22 for each entry; the groups made by hand further down have one entry and 57.
    const std::string struct_group = "QuaxData:\"" + std::to_string(at) + ",34,145,2,32,0,0,0,0,0\"\r\n" +
                                     "  Struct:\"5,0,5,2,0,0,0\"\r\n"
                                     "  person:\r\n"
                                     "  name:\"Brown\"\r\n"
                                     "  n:\"12\"\r\n"
                                     "  body:(" + std::to_string(t) + ",0,2,32)\r\n\r\n";
    // Groups follow the record numbers, and the test does not assume which of the two records got
    // the lower one. One record is referred to and two are written.
    const std::string expected = (t < at ? text_group + struct_group : struct_group + text_group) + trailer(1, 2);
    EXPECT_EQ(qpk(), expected);
}

TEST_F(Pack, WhatComesBackOfAStructure) {
    quax* text = lines({"alpha", std::string(1020, 'a'), std::string(1000, 'b')}); // a page over 2024
    quax* s = structure({{"thing", {}},
                         {"plain", str("x")},
                         {"lines", str("a\r\nb\x1A" "c\\41")},
                         {"odd:name ", str("y")},
                         {"\\start", str("\\z")},
                         {"gone", {}},
                         {"tiny", real(1e-7)},
                         {"huge", real(1.5e300)},
                         {"n", number(12)},
                         {"long", str("a long value of more than eight characters")},
                         {"body", ref(text)}});
    line_record* r = line_of(s);
    quax self{};
    quaxcpy(&self, s);
    // Entry 5 was null only to hold the place. The link to itself must be in before the structure
    // is stored.
    line_entries(r)[5].value = self; // "gone" refers to the structure itself
    stored(s);
    EXPECT_TRUE(pack_write());
    EXPECT_TRUE(pack_read());
    reopen();
    auto all = structures();
    // The body comes back as a record too, but as a text it is not among the structures.
    ASSERT_EQ(all.size(), 1u);
    quax* back = all[0];
    EXPECT_EQ(member(back, "plain"), "x");
    EXPECT_EQ(member(back, "lines"), "a\r\nb\x1A" "c\\41");
    EXPECT_EQ(member(back, "odd:name "), "y");
    EXPECT_EQ(member(back, "\\start"), "\\z");
    // Exact equality is meant: the digits written must be enough to give the same double again.
    EXPECT_EQ(std::strtod(member(back, "tiny").c_str(), nullptr), 1e-7);
    EXPECT_EQ(std::strtod(member(back, "huge").c_str(), nullptr), 1.5e300);
    EXPECT_EQ(member(back, "n"), "12"); // a number comes back as its text
    EXPECT_EQ(member(back, "long"), "a long value of more than eight characters");
    line_record* b = line_get(back);
    int self_at = -1, body_at = -1;
    for (int i = 0; i < b->count; i++) {
        if (text_of(&line_entries(b)[i].name) == "gone") self_at = i;
        if (text_of(&line_entries(b)[i].name) == "body") body_at = i;
    }
    ASSERT_GE(self_at, 0);
    // The link must lead to the new record, and so to the very value that was loaded for it,
    // whatever number the record had before packing.
    EXPECT_EQ(val_resolve(&line_entries(b)[self_at].value), back);
    ASSERT_GE(body_at, 0);
    EXPECT_EQ(read_text(line_entries(b)[body_at].value),
              (std::vector<std::string>{"alpha", std::string(1020, 'a'), std::string(1000, 'b')}));
}

TEST_F(Pack, ANullEntryIsLeftOutAndTheLaterOnesMoveUp) {
    quax* s = structure({{"k", {}}, {"a", number(1)}, {"b", number(2)}, {"c", {}}, {"d", number(4)}});
    stored(s);
    EXPECT_TRUE(pack_write());
    EXPECT_TRUE(pack_read());
    reopen();
    auto all = structures();
    ASSERT_EQ(all.size(), 1u);
    line_record* r = line_get(all[0]);
    // "k" stays although its value is null, because the first entry is always written as the class
    // name. "c" is dropped, so "d" moves from index 4 to index 3.
    ASSERT_EQ(r->count, 4);
    EXPECT_EQ(text_of(&line_entries(r)[3].name), "d");
    EXPECT_EQ(text_of(&line_entries(r)[3].value), "4");
}

TEST_F(Pack, ATextThatNothingNamesIsNotWrittenAStructureIs) {
    quax* text = lines({"alone"});
    store_save_value(text);
    stored(structure({{"k", {}}, {"a", number(1)}}));
    EXPECT_TRUE(pack_write());
    EXPECT_EQ(qpk().find("alone"), std::string::npos);
    // The structure counts as written though nothing refers to it; the text counts in neither
    // number.
    EXPECT_EQ(qpk().substr(qpk().size() - 21), trailer(0, 1));
}

TEST_F(Pack, WithoutReferencedRecordsEveryReferenceComesBackNull) {
    // The entry refers to record 9, but the trailer announces no referenced records, so there is
    // nothing to translate the number with.
    write_qpk("QuaxData:\"5,34,57,2,32,0,0,0,0,0\"\r\n  Struct:\"1,0,1,2,0,0,0\"\r\n  r:(9,0,2,32)\r\n\r\n" +
              trailer(0, 1));
    EXPECT_TRUE(pack_read());
    reopen();
    auto all = structures();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(q_is_null(&line_entry(all[0], 0)->value));
    EXPECT_EQ(text_of(&line_entry(all[0], 0)->name), "r");
}

TEST_F(Pack, APackFileWithoutItsCountLeavesTheRecordFileAlone) {
    stored(structure({{"k", {}}, {"a", number(1)}}));
    // Kept from before the read, to show that the record file was not emptied before the count was
    // found.
    const int32_t next = current()->header.next_free;
    write_qpk("QuaxData:\"5,34,57,2,32,0,0,0,0,0\"\r\nno trailer here at all\r\n");
    EXPECT_FALSE(pack_read());
    EXPECT_EQ(pack_error_number, 106);
    EXPECT_NE(std::string(pack_error_message).find("Can't find count in pack file"), std::string::npos);
    EXPECT_EQ(current()->header.next_free, next);
    EXPECT_EQ(structures().size(), 1u);
}

TEST_F(Pack, SizesReadFromTheFileNeverOverrunAndGoodGroupsStillComeBack) {
    const std::string good = "QuaxData:\"7,34,57,2,32,0,0,0,0,0\"\r\n  Struct:\"1,0,1,2,0,0,0\"\r\n  a:\"kept\"\r\n\r\n";
    // Too long for the record buffer, too many entries, more entries than the length holds, a
    // page shorter than its head; then a body longer than what is left of the file; and counts
    // that the file cannot hold.
    write_qpk(std::string("QuaxData:\"1,34,9999,2,32,0,0,0,0,0\"\r\n  Struct:\"1,0,1,2,0,0,0\"\r\n  a:\"x\"\r\n\r\n") +
              "QuaxData:\"2,34,60,2,32,0,0,0,0,0\"\r\n  Struct:\"300,0,1,2,0,0,0\"\r\n  a:\"x\"\r\n\r\n"
              "QuaxData:\"3,34,60,2,32,0,0,0,0,0\"\r\n  Struct:\"5,0,1,2,0,0,0\"\r\n  a:\"x\"\r\n\r\n"
              "QuaxData:\"4,34,4,2,32,1,1,0,0,0\"\r\nab\r\n\r\n" +
              good + "QuaxData:\"5,34,6000,2,32,1,1,0,0,0\"\r\nshort body\r\n\r\n" + "Count:99999/99999999\x1A");
    // The result is not checked; what matters is which groups survive. The good group stands
    // between bad ones, so the reader has to find the next head line after a body it could not
    // use.
    pack_read();
    reopen();
    std::vector<std::string> back;
    for (quax* s : structures()) back.push_back(member(s, "a"));
    EXPECT_EQ(back, std::vector<std::string>{"kept"});
}

TEST_F(Pack, BlocksPast65535AreCrossReferencedToo) {
    stored(structure({{"k", {}}, {"a", number(1)}}));
    // A file of 70,000 blocks: the next records are given blocks from there on.
    std::filesystem::resize_file(path("data.qax"), 70000 * 64);
    {
        // Bytes 8 to 11 of the file header hold the next free block. The inner scope closes the
        // stream, so the change is on disk before anything more is stored.
        std::fstream f(path("data.qax"), std::ios::in | std::ios::out | std::ios::binary);
        const int32_t next = 70000;
        f.seekp(8);
        f.write(reinterpret_cast<const char*>(&next), 4);
    }
    quax* text = lines({"far away"});
    quax r = stored(structure({{"k", {}}, {"t", ref(text)}}));
    // Makes sure the setup worked: a number that fits in 16 bits would prove nothing here.
    ASSERT_GT(store_record_number(&r), 65535);
    EXPECT_TRUE(pack_write());
    EXPECT_NE(qpk().find("far away"), std::string::npos);
    // Written are two structures and the text, and only the text is referred to.
    EXPECT_EQ(qpk().substr(qpk().size() - 21), trailer(1, 3));
}

TEST_F(Pack, AStaleErrorDropsNoRecord) {
    stored(structure({{"k", {}}, {"a", number(1)}}));
    stored(structure({{"k", {}}, {"a", number(2)}}));
    // The error stays set when packing starts. A writer that took it for a failure of its own
    // would leave out records, and the trailer would not say 2.
    err_raise(139, "Cannot write to file", "elsewhere");
    EXPECT_TRUE(pack_write());
    EXPECT_EQ(qpk().substr(qpk().size() - 21), trailer(0, 2));
}

TEST_F(Pack, APackFileThatCannotBeMadeIsAFailure) {
    stored(structure({{"k", {}}, {"a", number(1)}}));
    // A directory with the name of the pack file makes opening it for writing fail, whatever
    // rights the user has.
    std::filesystem::create_directory(path("data.qpk"));
    EXPECT_FALSE(pack_write());
    EXPECT_EQ(pack_error_number, 106);
    EXPECT_NE(std::string(pack_error_message).find("Can't write to pack file"), std::string::npos);
}

TEST_F(Pack, LinesOfAPackFile) {
    uint8_t head[STORE_HEAD] = {};
    int32_t old = -1, page = -1;
    EXPECT_TRUE(pack_parse_header("QuaxData:\"42,34,70000,2,32,1,3,7,-9,1\"", head, &old, &page));
    record_header h;
    std::memcpy(&h, head, sizeof h);
    EXPECT_EQ(old, 42);
    EXPECT_EQ(page, 7);
    // 70000 does not fit in 16 bits and leaves 70000 - 65536 = 4464.
    EXPECT_EQ(h.length, static_cast<uint16_t>(70000)); // cut to its width
    EXPECT_EQ(h.extra, -9);
    EXPECT_TRUE(pack_parse_header("QuaxData:\"42,34,57,2,32,0,0,0,0,0\"", head, &old, &page));
    // With 0 as the last field the old number is given as 0 too, not as 42.
    EXPECT_EQ(old, 0); // not referenced
    // One field too few is refused, and so is a misspelt keyword in the next line.
    EXPECT_FALSE(pack_parse_header("QuaxData:\"42,34,57,2,32,0,0,0,0\"", head, &old, &page));
    EXPECT_FALSE(pack_parse_header("QuaxDat:\"42,34,57,2,32,0,0,0,0,1\"", head, &old, &page));
    line_record w{};
    EXPECT_TRUE(pack_parse_struct("  Struct:\"3,1,4,2,0,6,100000\"", &w));
    EXPECT_EQ(w.count, 3);
    EXPECT_EQ(w.indent, 6);
    // Unlike the length above, the line count keeps a value beyond 16 bits.
    EXPECT_EQ(w.line_count, 100000);
    EXPECT_FALSE(pack_parse_struct("  Struct:\"3,1,4\"", &w));
    const char* cursor = "(5,2,3,4)";
    // Each call goes on to the number after the next comma, so the first one already skips the 5.
    // Past the last number it gives 0 and sets the cursor to null, which tells the end from a real
    // 0.
    EXPECT_EQ(pack_next_field(&cursor), 2);
    EXPECT_EQ(pack_next_field(&cursor), 3);
    EXPECT_EQ(pack_next_field(&cursor), 4);
    EXPECT_EQ(pack_next_field(&cursor), 0);
    EXPECT_EQ(cursor, nullptr);
    word_entry e;
    EXPECT_FALSE(pack_parse_entry("no colon", &e, nullptr));
    EXPECT_TRUE(pack_parse_entry("  (5,0,2,32):\"v\"", &e, nullptr));
    EXPECT_EQ(text_of(&e.name), "(5,0,2,32)"); // a name always comes back as a text
    pack_pair pairs[] = {{5, 1}, {9, 3}};
    pack_table table{pairs, 2, 2, true};
    EXPECT_TRUE(pack_parse_entry("  r:(9,4,2,32)", &e, &table));
    EXPECT_EQ(store_record_number(&e.value), 3);
    EXPECT_EQ(store_line_number(&e.value), 4);
    EXPECT_EQ(e.value.kind, 2);
    // A number without a pair is no parse error: the entry is still accepted, with a null value.
    EXPECT_TRUE(pack_parse_entry("  r:(8,4,2,32)", &e, &table));
    EXPECT_TRUE(q_is_null(&e.value)); // no pair
}

} // namespace
