// Storing and loading: every kind of value through a real data file, read back after the file was
// closed and the caches emptied; the bytes of a structure and of text pages; damaged records.
#include "tests/unit/store/store_fixture.h"

#include "core/fileio.h"

namespace {

// With 35 characters it does not fit inside a quax, so it gets a record of its own and the member
// holds a reference; "abc" below stays in the member itself.
const std::string long_text = "a text longer than eight characters";

TEST_F(StoreFiles, EveryKindOfMemberComesBackAfterReopening) {
    quax* inner = structure({{"class", {}}, {"depth", number(2)}}, "inner text");
    quax* s = structure({{"class", {}},
                         {"count", number(42)},
                         {"half", real(0.5)},
                         {"one_and_half", real(1.5)},
                         {"minus", real(-2.5)},
                         {"big", real(1e300)},
                         {"word", text("abc")},
                         {"long", text(long_text.c_str())},
                         {"inner", ref(inner)}});
    // Saving the outer structure also stores what its members refer to, the inner structure and
    // the long text, so one reference is enough to reach them all after the reopen.
    store_save_value(s);
    ASSERT_FALSE(line_in_memory(s));
    quax saved = ref(s);
    EXPECT_EQ(store_file_number(&saved), 2);
    reopen();

    quax* back = val_resolve(&saved);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(line_of(back)->count, 9);
    EXPECT_EQ(q_int(&entry(back, 1)->value), 42);
    // Doubles whose first four bytes are zero are kept.
    EXPECT_EQ(q_double(&entry(back, 2)->value), 0.5);
    EXPECT_EQ(q_double(&entry(back, 3)->value), 1.5);
    EXPECT_EQ(q_double(&entry(back, 4)->value), -2.5);
    EXPECT_EQ(q_double(&entry(back, 5)->value), 1e300);
    EXPECT_STREQ(qtos(&entry(back, 6)->value), "abc");
    EXPECT_STREQ(qtos(val_resolve(&entry(back, 7)->value)), long_text.c_str());
    EXPECT_STREQ(qtos(&entry(back, 1)->name), "count");
    quax* in = val_resolve(&entry(back, 8)->value);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(q_int(&entry(in, 1)->value), 2);
    EXPECT_EQ(line_string(in), "inner text");
}

TEST_F(StoreFiles, AStructureRecordByteForByte) {
    for (const char* t : {"abc", static_cast<const char*>(nullptr)}) {
        quax* s = structure({{"class", {}}, {"x", number(7)}, {"y", text("hi")}}, t);
        store_save_value(s);
        const int32_t block = store_record_number(s);
        const uint16_t length = t ? 103 : 101; // 18 + 16 + 3 x 22 + the text or one 0 byte
        std::vector<uint8_t> b = raw(block, length);
        EXPECT_EQ(b[0], 1);
        EXPECT_EQ(b[1], 0x22);
        EXPECT_EQ(u16(b, 2), length);
        EXPECT_EQ(b[4], QK_RECORD);
        EXPECT_EQ(b[5], 32);
        EXPECT_EQ(b[6], 0) << "a structure";
        EXPECT_EQ(u16(b, 18), 3) << "the count";
        EXPECT_EQ(u16(b, 22), 3) << "the capacity";
        // Entries start at 18 + 16 = 34 and take 22 bytes each, so entry 1 is at 56 and the text
        // follows entry 2 at 34 + 66 = 100.
        EXPECT_EQ(i32(b, 34 + 22), 7) << "entry 1's value";
        EXPECT_EQ(i32(b, 34), 0) << "the class link is not stored";
        if (t) {
            EXPECT_EQ(std::string(b.begin() + 100, b.begin() + 103), "abc");
        } else {
            // Without a text one 0 byte stands at 100 and is counted in the length; a text is
            // counted without a NUL, which gives 103 for three characters.
            EXPECT_EQ(b[100], 0);
        }
    }
}

TEST_F(StoreFiles, ASelfReferenceComesBackAsTheStructure) {
    quax* s = structure({{"class", {}}, {"me", {}}});
    // The reference can be made only once the structure exists. Saving then meets the structure
    // again among its own members and must come to an end instead of following it round.
    entry(s, 1)->value = ref(s);
    store_save_value(s);
    quax saved = ref(s);
    reopen();
    quax* back = val_resolve(&saved);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(val_resolve(&entry(back, 1)->value), back);
}

TEST_F(StoreFiles, TextsArePagedAtTheFirstLinePast1024) {
    std::vector<std::string> ls;
    for (int i = 0; i < 30; i++) ls.push_back(std::string(98, static_cast<char>('a' + i % 26)));
    quax* top = lines(ls); // 30 lines of 100 bytes with their CR LF
    store_save_value(top);
    const int32_t page0 = store_record_number(top);
    quax saved = ref(top);
    reopen();

    std::vector<uint8_t> p0 = raw(page0, 18);
    EXPECT_EQ(p0[6], PAGE_TEXT);
    EXPECT_EQ(u16(p0, 8), 10) << "ten lines reach 18 + 1000; the eleventh passes 1024";
    EXPECT_EQ(i32(p0, 14), 29) << "page 0 holds the text's line count";
    EXPECT_EQ(u16(p0, 2), 18 + 1000) << "a page that was cut has no NUL counted";
    // Page 1 through its index entry: the other 20 lines fit below 2048 bytes.
    int32_t record = store_page_record(page0, 1);
    ASSERT_NE(record, 0);
    std::vector<uint8_t> p = raw(record, 18);
    EXPECT_EQ(i32(p, 10), 1);
    // The field at 14 has two uses: in page 0 the number of the text's last line, 29 for 30 lines,
    // and in later pages the block of page 0. Its meaning depends on the page number at 10.
    EXPECT_EQ(i32(p, 14), page0) << "later pages name page 0";
    EXPECT_EQ(u16(p, 8), 20);
    EXPECT_EQ(u16(p, 2), 18 + 2000 + 1) << "the last page counts its NUL";
    EXPECT_EQ(store_page_record(page0, 2), 0);
    EXPECT_EQ(read_text(saved), ls);
}

TEST_F(StoreFiles, CuttingPagesEndsWhateverTheLineLengths) {
    // A first line past 1024 then one that overflows; a line longer than a page; short lines.
    std::vector<std::string> ls = {std::string(1500, 'x'), std::string(1000, 'y'), std::string(3000, 'z'), "end"};
    quax* top = lines(ls);
    store_save_value(top);
    quax saved = ref(top);
    reopen();
    // The 1500 characters alone pass 1024, so a page must take at least one line whatever its
    // length, or cutting would make no headway. With head and CR LF page 0 has 1520 bytes; the
    // next line's 1002 would bring it to 2522, so that line starts page 1.
    EXPECT_EQ(read_text(saved), ls);
    EXPECT_NE(store_page_record(store_record_number(&saved), 2), 0) << "each long line has a page";

    err_clear();
    // The short line comes first because it would fit a page by itself: the refusal has to come
    // before any page is written, or the file would hold half a text.
    quax* huge = lines({"before", std::string(7000, 'h')});
    store_save_value(huge);
    EXPECT_EQ(err_number, 334) << "a line that no page can hold is refused";
    EXPECT_TRUE(line_in_memory(huge)) << "and nothing of the text is written";
    err_clear();
}

TEST_F(StoreFiles, EqualLongTextsShareOneRecord) {
    quax a = text(long_text.c_str());
    // b is a separate block in memory with the same characters, its size of 36 counting the NUL,
    // so only a comparison by content can bring both values to one record.
    quax b{};
    quaxcpy(&b, val_alloc(static_cast<uint8_t>(long_text.size() + 1), QK_LOWER_TEXT | QK_INDIRECT, "t",
                          long_text.c_str()));
    store_save_value(&a);
    store_save_value(&b);
    // Checked first, since two values left without a record would both give 0 and pass as equal
    // below.
    EXPECT_NE(store_record_number(&a), 0);
    EXPECT_EQ(store_record_number(&a), store_record_number(&b));
    quax other = text("another text of some length");
    store_save_value(&other);
    EXPECT_NE(store_record_number(&other), store_record_number(&a));
}

TEST_F(StoreFiles, WithoutACurrentFileValuesAreNumberedInMemory) {
    rec_set_job_file(0);
    // The numbering runs on from value to value, so it is restarted here to begin at 1, and again
    // at the end to leave nothing behind for other tests.
    store_reset_resident();
    std::vector<int32_t> numbers;
    for (int i = 0; i < 3; i++) {
        quax* s = structure({{"class", {}}});
        store_save_value(s);
        EXPECT_FALSE(line_in_memory(s));
        numbers.push_back(store_record_number(s));
    }
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));
    rec_set_job_file(2);
    EXPECT_EQ(rec_next_free_block(), 1) << "nothing was written";
    store_reset_resident();
}

// A structure record written by hand, with the given count and length.
int32_t write_structure_record(uint16_t count, uint16_t length, uint16_t stored_length) {
    std::vector<uint8_t> b(stored_length, 0);
    // The fixed bytes are those a saved structure has, so that count and length are what is wrong
    // with the record. The length put in the head is only a claim and may differ from the
    // stored_length bytes written.
    b[0] = 1;
    b[1] = 0x22;
    std::memcpy(&b[2], &length, 2);
    b[4] = QK_RECORD;
    b[5] = 32;
    std::memcpy(&b[18], &count, 2);
    record_address a{0, 0, 0};
    rec_write(stored_length, false, &a, b.data());
    return a.block;
}

TEST_F(StoreFiles, DamagedStructureRecordsAreRefused) {
    struct Case { uint16_t count, length; } cases[] = {
        {300, 6000},  // more entries than a structure holds
        {10, 100},    // entries past the length
        {2, 7000},    // longer than the record buffer
    };
    // Ten entries need 34 + 220 = 254 bytes, more than the 100 claimed. Two entries need only 78,
    // so in the last case the length alone is wrong. Each record has 120 bytes in the file,
    // whatever its head says.
    for (auto [count, length] : cases) {
        err_clear();
        int32_t block = write_structure_record(count, length, 120);
        quax r{};
        q_set_addr(&r, record_address{block, 0, 2});
        r.size = 32;
        r.kind = QK_RECORD;
        EXPECT_EQ(store_load_value(&r), nullptr) << count << " " << length;
        EXPECT_EQ(err_number, 405);
    }
    err_clear();
}

TEST_F(StoreFiles, AFailedReadIsAnErrorAndLeavesTheReference) {
    quax* s = structure({{"class", {}}, {"x", number(1)}});
    store_save_value(s);
    quax saved = ref(s);
    const int32_t number = store_record_number(&saved);
    reopen();
    // The file is cut short behind the record layer's back.
    ASSERT_EQ(truncate(path("data.qax").c_str(), 64), 0);
    err_clear();
    EXPECT_EQ(val_resolve(&saved), nullptr);
    EXPECT_EQ(err_number, 137);
    // A failed read does not prove that the value is gone, so its reference must survive; one
    // whose record turns out to be freed is cleared, as the next test shows.
    EXPECT_EQ(store_record_number(&saved), number) << "the reference is left as it was";
    err_clear();
}

TEST_F(StoreFiles, AFreedRecordIsNoBadRecordButTheReferenceGoes) {
    ini_flags |= INI_MEM_STATUS;
    quax* s = structure({{"class", {}}});
    store_save_value(s);
    quax saved = ref(s);
    record_address a = q_addr(&saved);
    // The caches are emptied before the delete, or a copy still loaded could answer for the freed
    // record.
    reopen();
    rec_delete(&a);
    err_clear();
    EXPECT_EQ(val_resolve(&saved), nullptr);
    EXPECT_NE(err_number, 405);
    EXPECT_EQ(store_record_number(&saved), 0);

    int32_t other = write_structure_record(0, 40, 40);
    std::vector<uint8_t> junk(40, 'j');
    record_address o{other, 0, 2};
    // Written to the same block with the same length, so the record is still in use and only its
    // content is wrong.
    rec_write(40, false, &o, junk.data());
    quax r{};
    q_set_addr(&r, o);
    r.size = 32;
    r.kind = QK_RECORD;
    err_clear();
    EXPECT_EQ(store_load_value(&r), nullptr);
    EXPECT_EQ(err_number, 405) << "a record that is no record of the store";
    err_clear();
}

TEST_F(StoreFiles, ValuesOfAnotherFileAreCopiedIn) {
    quax* s = structure({{"class", {}}, {"long", text(long_text.c_str())}});
    store_save_value(s);
    quax in_first = ref(s);
    ASSERT_EQ(use("other.qax"), 3);
    quax* copy = store_fetch_at_level(3, nullptr, &in_first);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(store_file_number(copy), 3);
    quax copied = ref(copy);
    reopen();
    quax* back = val_resolve(&copied);
    ASSERT_NE(back, nullptr);
    // A reference to file 2 inside a structure of file 3 would leave the copy dependent on another
    // file, so copying has to go down into the members.
    EXPECT_EQ(store_file_number(&entry(back, 1)->value), 3) << "its long member was copied too";
    EXPECT_STREQ(qtos(val_resolve(&entry(back, 1)->value)), long_text.c_str());
}

TEST_F(StoreFiles, ATwoPageTextCopiedToAnotherFileHasItsOwnPages) {
    std::vector<std::string> ls(25, std::string(98, 'q'));
    quax* top = lines(ls);
    store_save_value(top);
    quax saved = ref(top);
    reopen();
    ASSERT_EQ(use("other.qax"), 3);
    quax* copy = store_copy_to_file(3, &saved);
    ASSERT_NE(copy, nullptr);
    quax copied = ref(copy);
    EXPECT_EQ(store_file_number(&copied), 3);
    reopen();
    EXPECT_EQ(read_text(copied), ls);
    // store_page_record takes a block but no file number, so file 3 has to be the current one for
    // its pages to be looked up.
    store_file_switch in(3);
    EXPECT_NE(store_page_record(store_record_number(&copied), 1), 0);
    EXPECT_EQ(store_page_record(store_record_number(&copied), 2), 0);
}

// Pages written one by one from a caller's buffer, as a source file is read in, then read back
// page by page and line by line.
TEST_F(StoreFiles, PagesWrittenFromABufferAndReadBackOneByOne) {
    quax* top = store_new_record(0, LR_TEXT_LINE, "test", nullptr, nullptr);
    std::vector<uint8_t> buffer(STORE_BUFFER, 0);
    const char* pages[] = {"one\r\ntwo\r\n", "three\r\n"};
    for (uint16_t n = 0; n < 2; n++) {
        std::strcpy(reinterpret_cast<char*>(&buffer[STORE_HEAD]), pages[n]);
        // The length counts the head and the text: 10 characters for page 0, and for page 1 its 7
        // plus 1 for the NUL, which only the last page counts.
        const uint16_t length = static_cast<uint16_t>(STORE_HEAD + std::strlen(pages[n]) + (n == 1));
        store_write_text_page(n, length, 0, 2, buffer.data(), top);
    }
    EXPECT_FALSE(line_in_memory(top));
    quax text = ref(top);
    reopen();
    EXPECT_EQ(read_text(text), (std::vector<std::string>{"one", "two", "three"}));

    quax counter = text;
    store_set_line_number(&counter, 0);
    std::vector<std::string> read;
    // The reader moves counter on to the next page and clears its kind when none is left, hence
    // the second look at kind before the buffer is used. guard ends the loop even if kind is never
    // cleared.
    for (int guard = 0; counter.kind && guard < 5; guard++) {
        store_read_next_page(&counter, buffer.data());
        if (counter.kind) read.emplace_back(reinterpret_cast<char*>(&buffer[STORE_HEAD]));
    }
    EXPECT_EQ(read, (std::vector<std::string>{"one\r\ntwo\r\n", "three\r\n"}));
}

TEST_F(StoreFiles, LinesPastTheEndOfATextAreAppendedUpTo100) {
    quax* top = lines({"a", "b", "c", "d", "e"});
    store_save_value(top);
    quax far_line = ref(top);
    store_set_line_number(&far_line, 104);
    quax* l = val_resolve(&far_line);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(line_of(text_get_top(l))->line_count, 104);
    quax too_far = ref(top);
    store_set_line_number(&too_far, 205);
    err_clear();
    EXPECT_EQ(val_resolve(&too_far), nullptr);
    EXPECT_EQ(err_number, 408);
    err_clear();
}

} // namespace

namespace {

// A long text in an index key is stored first, so the key holds its record; the same text made
// again later finds that record through its hash and so finds the entry.
TEST_F(StoreFiles, LongTextsInIndexKeysNameTheirRecords) {
    const char* name = "a class name of some length";
    quax obj = text(name);
    quax att = text("walk");
    index_entry e{};
    idx_insert(IDX_METHOD, IDX_SYSTEM_PRIORITY, &e, &obj, &att, nullptr, nullptr, nullptr);
    EXPECT_FALSE(obj.kind & QK_INDIRECT) << "stored";
    reopen();
    quax again = text(name);
    quax att2 = text("walk");
    index_entry found{};
    EXPECT_NE(idx_search(IDX_METHOD, 0, &found, &again, &att2, nullptr, nullptr, nullptr, IDX_EXACT, 2), nullptr);
}

} // namespace

namespace {

TEST_F(StoreFiles, AStructureTooLongForTheRecordBufferIsRefused) {
    std::string long_text(6200, 's');
    // The record would take 18 + 16 + 2 x 22 + 6200 = 6278 bytes. Unlike a text of many lines, a
    // structure is not cut into pages, so it is refused as a whole.
    quax* s = structure({{"class", {}}, {"x", number(1)}}, long_text.c_str());
    const int32_t before = rec_next_free_block();
    err_clear();
    store_save_value(s);
    EXPECT_EQ(err_number, 334);
    EXPECT_TRUE(line_in_memory(s)) << "it stays in memory, whole";
    EXPECT_EQ(line_string(s), long_text);
    EXPECT_EQ(rec_next_free_block(), before) << "nothing was written";
    err_clear();
}

} // namespace
