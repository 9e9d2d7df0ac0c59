// Arrays: the small and the large form, blocks of 16 in the swap file and in data files, what the
// store does with the blocks, the sort order, and the directory lines of Arr:Dir.
#include <sys/stat.h>
#include <utime.h>
#include <ctime>
#include <fstream>
#include "core/recfile.h"
#include "lang/array.h"
#include "tests/unit/store/store_fixture.h"

namespace {

// The helpers reach elements through arr_get_element, which hands out the slot itself, so a write
// to the slot changes the array. An ASSERT that fails in put leaves only put; the test goes on.
struct Arrays : StoreFiles {
    // Sets element i to a text.
    static void put(quax* a, int32_t i, const char* s) {
        quax* slot = arr_get_element(i, a);
        ASSERT_NE(slot, nullptr) << i;
        quaxcpy(slot, stoq(s));
    }
    // A missing slot, a value that does not resolve and one without text all read as "", so a test
    // that must tell them apart has to look at the slot itself.
    static std::string at(quax* a, int32_t i) {
        quax* slot = arr_get_element(i, a);
        quax* v = slot ? val_resolve(slot) : nullptr;
        const char* t = v ? qtos(v) : nullptr;
        return t ? t : "";
    }
    // Joins elements 1 to the length, empty ones included: x at 1 and y at 5 give "x,,,,y". Entry
    // 0 and negative indexes do not show here.
    static std::string all(quax* a) {
        std::string s;
        for (int32_t i = 1; i <= arr_length(a); i++)
            s += (i > 1 ? "," : "") + at(a, i);
        return s;
    }
    // The record number of block b of a stored array, read from the index of its file.
    static int32_t block_of(quax* a, int32_t b) {
        // The block lookup takes a record number but no file, so the switch to the array's own
        // file has to be alive until it has returned.
        quax* h = line_value(a);
        store_file_switch in(store_file_number(h));
        return store_array_block(store_record_number(h), b);
    }
};

// An index i outside 1 to 15 lies in block floor(i / 16) at place i - 16 * block. So 20 is place 4
// of block 1, 32 is place 0 of block 2, and -17 is place 15 of block -2.
TEST_F(Arrays, ElementsOutsideOneToFifteenGoIntoBlocksOfSixteen) {
    quax* a = arr_new();
    put(a, 1, "one");
    put(a, 15, "fifteen");
    EXPECT_EQ(arr_length(a), 15);
    EXPECT_TRUE(line_in_memory(a)) << "the small form needs no record";

    put(a, 16, "sixteen");
    EXPECT_EQ(arr_length(a), 16);
    EXPECT_FALSE(line_in_memory(a)) << "an array with blocks is stored in the swap file";
    EXPECT_EQ(store_file_number(a), 1);
    EXPECT_EQ(line_of(a)->count, ARR_LARGE);

    put(a, 20, "twenty");
    put(a, 31, "thirty-one");
    EXPECT_EQ(arr_length(a), 31);
    // arr_locate_element writes the place within the block back into the index it is given, so
    // each call needs a variable of its own.
    int32_t i20 = 20, i31 = 31, i32 = 32;
    quax* b20 = arr_locate_element(&i20, a, nullptr);
    quax* b31 = arr_locate_element(&i31, a, nullptr);
    quax* b32 = arr_locate_element(&i32, a, nullptr);
    EXPECT_EQ(b20, b31);
    EXPECT_NE(b20, b32);
    EXPECT_EQ(i20, 4);
    EXPECT_EQ(i31, 15);
    EXPECT_EQ(i32, 0);
    EXPECT_EQ(line_of(b20)->line_count, store_record_number(a)) << "a block names its array";
    EXPECT_NE(block_of(a, 1), 0);
    EXPECT_EQ(block_of(a, 1), store_record_number(b20));

    // Negative indexes round down, not toward zero: -1 = -1 * 16 + 15 and -17 = -2 * 16 + 15, so
    // both end at place 15, in neighbouring blocks.
    int32_t minus_one = -1, minus_seventeen = -17;
    quax* neg = arr_locate_element(&minus_one, a, nullptr);
    EXPECT_EQ(minus_one, 15);
    EXPECT_EQ(block_of(a, -1), store_record_number(neg));
    arr_locate_element(&minus_seventeen, a, nullptr);
    EXPECT_EQ(minus_seventeen, 15);
    EXPECT_NE(block_of(a, -2), 0);
    // The lowest index reached is kept without its sign: 17 stands for -17.
    EXPECT_EQ(val_get_int(&line_entry(a, ARR_LOW_ENTRY)->value), 17);
    EXPECT_EQ(arr_length(a), 32)
        << "reaching element 32 counts as its use; negative indexes do not count";
    // Elements 1 and 15 were put while the array was small; reading them here shows that the
    // change to the large form kept them.
    EXPECT_EQ(at(a, 1) + at(a, 15) + at(a, 16) + at(a, 20) + at(a, 31),
              "onefifteensixteentwentythirty-one");
}

TEST_F(Arrays, LengthsOfEachKindOfValue) {
    // The length is not a count of filled elements: element 2 is set, yet the length is 0 once the
    // put at -3 has come first.
    quax* negative_only = arr_new();
    put(negative_only, -3, "x");
    put(negative_only, 2, "y");
    EXPECT_EQ(arr_length(negative_only), 0) << "entry 18 is empty";
    EXPECT_EQ(arr_length(nullptr), 0);
    EXPECT_EQ(arr_length(stoq("plain")), 1);
    quax* s = structure({{"quax", text("c")}, {"a", number(1)}, {"b", number(2)}});
    EXPECT_EQ(arr_length(s), 2) << "entry 0 of a structure is its class";
    quax* t = lines({"one two three"});
    EXPECT_EQ(arr_length(t), 3) << "a line counts its words";
}

TEST_F(Arrays, InsertAndDeleteMoveTheElementsAfterThePosition) {
    quax* a = arr_new();
    put(a, 1, "x");
    put(a, 2, "y");
    // A positive count opens that many empty elements at the position: y moves from 2 to 5. The
    // result is assigned back because the caller must go on with the array that arr_shift returns.
    a = arr_shift(2, a, 3);
    EXPECT_EQ(all(a), "x,,,,y");
    // A negative count removes from the position on: 2, 3 and 4 go, and y comes back from 5 to 2.
    a = arr_shift(2, a, -3);
    EXPECT_EQ(all(a), "x,y");

    // Across the blocks, and back.
    for (int i = 1; i <= 40; i++)
        put(a, i, std::to_string(i).c_str());
    // The elements cross block borders here: old 10 moves to 17 and old 40 to 47, while 9, just
    // before the position, stays.
    a = arr_shift(10, a, 7);
    EXPECT_EQ(arr_length(a), 47);
    EXPECT_EQ(at(a, 9) + "|" + at(a, 10) + "|" + at(a, 17) + "|" + at(a, 47), "9||10|40");
    a = arr_shift(10, a, -7);
    EXPECT_EQ(arr_length(a), 40);
    EXPECT_EQ(at(a, 9) + "|" + at(a, 10) + "|" + at(a, 40), "9|10|40");

    // More than the array holds, or from before the first element, removes what is there only.
    quax* c = arr_new();
    put(c, 1, "a");
    put(c, 2, "b");
    put(c, 3, "c");
    // Only 2 and 3 exist from the position on, so a count of 100 removes those two.
    c = arr_shift(2, c, -100);
    EXPECT_EQ(all(c), "a");
    // Position 0 lies before the first element. The one element left goes, but entry 0, which
    // holds the class, must not be taken for an element.
    c = arr_shift(0, c, -1);
    EXPECT_EQ(arr_length(c), 0);
    EXPECT_TRUE(val_equal(&line_entry(c, 0)->name, val_word(std_quax))) << "the class entry stays";
}

// A text gives null and a structure gives null with error 606. A null array with a positive count
// is made new, and its two empty elements count in the length.
TEST_F(Arrays, ShiftingWhatIsNoArray) {
    EXPECT_EQ(arr_shift(1, stoq("text"), -2), nullptr);
    quax* made = arr_shift(1, nullptr, 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(arr_length(made), 2);
    quax* s = structure({{"quax", text("c")}, {"a", number(1)}});
    EXPECT_EQ(arr_shift(1, s, 1), nullptr);
    EXPECT_EQ(err_number, 606);
}

TEST_F(Arrays, AnArrayOutlivesAFlushThroughItsReference) {
    quax* a = arr_new();
    for (int i = 1; i <= 40; i++)
        put(a, i, ("element number " + std::to_string(i)).c_str());
    quax ref{};
    // The reference is taken before the flush, and the array is then looked up again through it;
    // the old pointer a is not used afterwards.
    quaxcpy(&ref, a);
    mem_flush('r');
    quax* again = line_value(&ref);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(arr_length(again), 40);
    // One element from each part: 1 is in the array's own line, 17 in block 1 and 40 in block 2.
    EXPECT_EQ(at(again, 1) + "|" + at(again, 17) + "|" + at(again, 40),
              "element number 1|element number 17|element number 40");
}

TEST_F(Arrays, ACopyInADataFileTakesEveryBlockAlong) {
    quax* a = arr_new();
    for (int i = 1; i <= 40; i++)
        put(a, i, ("element number " + std::to_string(i)).c_str());
    // Index -2 falls in block -1 at place 14, so the copy has to take along blocks on both sides
    // of zero.
    put(a, -2, "minus two");
    quax* copy = store_copy_to_file(2, a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(store_file_number(copy), 2);
    quax ref{};
    // ref lies outside the files and carries the address over the reopening, after which the copy
    // is read back from data.qax.
    quaxcpy(&ref, copy);
    reopen();
    use("data.qax");
    quax* back = line_value(&ref);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(arr_length(back), 40);
    EXPECT_EQ(at(back, 5) + "|" + at(back, 16) + "|" + at(back, 40) + "|" + at(back, -2),
              "element number 5|element number 16|element number 40|minus two");
    // block_of looks in the file that back itself lies in, so numbers other than 0 show that the
    // data file has its own index entries for the blocks.
    EXPECT_NE(block_of(back, 1), 0);
    EXPECT_NE(block_of(back, 2), 0);
}

TEST_F(Arrays, DeletingAnArrayDeletesItsBlocks) {
    quax* a = arr_new();
    // 20 makes block 1 and -20 makes block -2, as -20 = -2 * 16 + 12. Both must be gone after the
    // delete.
    put(a, 20, "x");
    put(a, -20, "y");
    const int32_t b1 = block_of(a, 1), bm2 = block_of(a, -2);
    ASSERT_NE(b1, 0);
    ASSERT_NE(bm2, 0);
    quax ref{};
    quaxcpy(&ref, a);
    EXPECT_EQ(store_delete_value(a), 0);
    {
        // block_of would first have to resolve the deleted array, so the blocks are looked up by
        // the record number kept in ref, with the swap file, number 1, switched in.
        store_file_switch in(1);
        EXPECT_EQ(store_array_block(store_record_number(&ref), 1), 0);
        EXPECT_EQ(store_array_block(store_record_number(&ref), -2), 0);
    }
    // A new array that takes the same record finds no block of the old one.
    quax* fresh = arr_new();
    put(fresh, 20, "z");
    EXPECT_EQ(at(fresh, 20), "z");
    EXPECT_EQ(at(fresh, -20), "");
}

TEST_F(Arrays, SortOrder) {
    struct row {
        // The elements are put from 1 on in this order. It matters for equal keys, which must come
        // out in the order they went in.
        std::vector<const char*> in;
        // Case does not matter ("Down" works as "down"), and an empty direction sorts upward.
        const char* direction;
        const char* out;
    } rows[] = {
        {{"pear", "Abc", "banana", "abc", "cherry"}, "up", "Abc,abc,banana,cherry,pear"},
        {{"pear", "banana", "cherry"}, "Down", "pear,cherry,banana"},
        // Descending compares the complemented bytes as they are: lower case first.
        {{"Abc", "abc"}, "down", "abc,Abc"},
        // Descending is the ascending order reversed at the ends of keys too: a key comes before
        // the keys it begins with, and an empty one (a null element) last.
        {{"a", "", "ab", "b", "ab"}, "down", "b,ab,ab,a,"},
        {{"a", "", "ab", "b"}, "up", ",a,ab,b"},
        // Only the first 19 characters count; equal keys keep their order.
        {{"a123456789012345678Z", "a123456789012345678B", "a"},
         "",
         "a,a123456789012345678Z,a123456789012345678B"},
    };
    for (const row& r : rows) {
        quax* a = arr_new();
        int32_t i = 1;
        for (const char* s : r.in)
            put(a, i++, s);
        a = arr_sort(a, "", r.direction);
        EXPECT_EQ(all(a), r.out) << r.direction;
    }
    quax* n = arr_new();
    for (int32_t i = 1; int v : {5, 5, 3})
        val_set_int(v, arr_get_element(i++, n));
    // A null key name is accepted for plain elements just as the empty one above.
    n = arr_sort(n, nullptr, "up");
    EXPECT_EQ(all(n), "3,5,5") << "equal values are all kept";
    quax* z = arr_new();
    for (int32_t i = 1; int v : {3, 0, 7})
        val_set_int(v, arr_get_element(i++, z));
    z = arr_sort(z, nullptr, "down");
    EXPECT_EQ(val_get_int(arr_get_element(3, z)), 0) << "0 has the empty text: last, descending";
    EXPECT_EQ(val_get_int(arr_get_element(1, z)), 7);
    // What is no array comes back as the same pointer, not as null, unlike with arr_shift.
    quax* t = stoq("not an array");
    EXPECT_EQ(arr_sort(t, "", "up"), t);
}

TEST_F(Arrays, TheExclusionListOfArrDir) {
    struct row {
        const char* name;
        const char* exclude;
        // The rows fit a comparison of the first three characters without case: "bak" drops BAKED
        // and "qaxe" drops QAX, but "qax" keeps Q. Blanks after a comma are skipped. An empty
        // entry beside a comma drops names without an extension, while a wholly empty list drops
        // nothing but ".".
        bool listed;
    } rows[] = {
        {".", "", false},
        {"..", "", true},
        {"NOTES.BAK", "bak", false},
        {"NOTES.BAKED", "bak", false},
        {"NOTES.TXT", "bak", true},
        {"NOTES.TXT", "q, txt", false},
        {"README", "", true},
        {"README", "bak,", false},
        {"README", ",", false},
        {"CODE.QAX", "qaxe", false},
        {"CODE.Q", "qax", true},
        {"code.q", "Q", false},
    };
    for (const row& r : rows)
        EXPECT_EQ(arr_dir_filter(r.name, r.exclude), r.listed) << r.name << " / " << r.exclude;
}

TEST_F(Arrays, ArrDirWritesOneLinePerFile) {
    const std::string folder = dir + "/listing";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder + "/sub").c_str(), 0755), 0);
    std::ofstream(folder + "/report.txt") << "12345";
    std::ofstream(folder + "/a-name-longer-than-the-column.txt") << "";
    struct tm when {};
    // tm counts years from 1900 and months from 0, so 91, 2, 7 is 7 March 1991, listed as
    // 03-07-91.
    when.tm_year = 91;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 9;
    when.tm_min = 5;
    // An odd second on purpose: the listing shows 32, as DOS file times count in steps of two
    // seconds.
    when.tm_sec = 33;
    // -1 lets mktime work out daylight saving itself, so that 09:05 local time comes back as
    // 09:05.
    when.tm_isdst = -1;
    utimbuf times{mktime(&when), mktime(&when)};
    ASSERT_EQ(utime((folder + "/report.txt").c_str(), &times), 0);

    quax* a = arr_builtin_dir(stoq((folder + "/*.txt").c_str()), nullptr, nullptr);
    ASSERT_EQ(arr_length(a), 2);
    EXPECT_EQ(at(a, 2), "REPORT.TXT            5 03-07-91 09:05:32");
    // The name takes 33 characters and the size field 9, together 42. The date behind them is that
    // of the test run and is not compared.
    EXPECT_EQ(at(a, 1).substr(0, 42), "A-NAME-LONGER-THAN-THE-COLUMN.TXT        0")
        << "a long name is never cut short";
    // A name without an extension or wildcard still finds REPORT.TXT. The last argument, 12, sets
    // the line's width: the 10 characters of the name and two blanks.
    a = arr_builtin_dir(stoq((folder + "/REPORT").c_str()), nullptr, itoq(12));
    EXPECT_EQ(all(a), "REPORT.TXT  ");
    a = arr_builtin_dir(stoq((folder + "/*.zzz").c_str()), nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(arr_length(a), 0);
}

} // namespace
