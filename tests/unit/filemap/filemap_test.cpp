// Record formats of the file maps (fixed, SDF, delimited, dBase III), the dBase III header, and
// the file operations that must leave exactly the bytes they are asked for.
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "core/cache.h"
#include "core/fileio.h"
#include "lang/dbase.h"
#include "lang/filemap.h"
#include "tests/unit/file_bytes.h"
#include "tests/unit/in_memory.h"

namespace {

using Values = std::vector<std::string>;

// The defaults serve the record tests, which give just member and len; dname, dtype and dec matter
// once a dBase header is built.
struct Field {
    const char* member;
    int16_t len;
    const char* dname = "";
    char dtype = 'C';
    int16_t dec = 0;
};

// A record with a map, made on the stack: the format functions read nothing else.
struct Map {
    data_file_record record{};
    std::vector<map_field> fields;
    // The vector gets its full size here and must not grow later, because first_field and the next
    // links point into its elements. A copied Map would still point into the original's fields.
    // The member pointers are borrowed from the caller's strings, here literals.
    Map(const char* type, std::vector<Field> list) : fields(list.size()) {
        std::snprintf(record.map_type, sizeof record.map_type, "%s", type);
        for (size_t i = 0; i < list.size(); i++) {
            map_field& f = fields[i];
            f.member = const_cast<char*>(list[i].member);
            f.len = list[i].len;
            f.dec = list[i].dec;
            f.dtype[0] = list[i].dtype;
            std::snprintf(f.dname, sizeof f.dname, "%s", list[i].dname);
            f.next = i + 1 < list.size() ? &fields[i + 1] : nullptr;
        }
        record.first_field = fields.empty() ? nullptr : &fields[0];
    }
};

// In the delimited rows len cuts before blanks are stripped: " long , b " with len 3 takes " lo"
// and gives "lo", while len 0 sets no limit. An empty record gives one empty value when delimited
// but none when fixed.
TEST(FileMapRecords, FieldsReadFromARecord) {
    struct Case {
        const char* type;
        std::vector<Field> fields;
        std::string record;
        Values values;
    } cases[] = {
        // Fixed and SDF: len characters per field, stripped; filling stops where the data do.
        {"fixed", {{"name", 10}, {"city", 8}}, "Bartholome  Oslo  ", {"Bartholome", "Oslo"}},
        {"sdf", {{"name", 10}, {"city", 8}}, "  Ann     Ro", {"Ann", "Ro"}},
        {"Fixed", {{"name", 10}, {"city", 8}}, "Ann", {"Ann"}},
        {"fixed", {{"name", 4}, {"city", 4}}, "", {}},
        // dBase III: the first byte is the deletion flag.
        {"3base", {{"name", 5}, {"age", 3}}, " Smith 42", {"Smith", "42"}},
        {"3base", {{"name", 5}, {"age", 3}}, "*Ann  7  ", {"Ann", "7"}},
        // Delimited: a quoted field ends at quote-comma, an unquoted one at the comma.
        {"dlm", {{"a", 10}, {"b", 10}, {"c", 10}}, "\"Smith\",\"42\",Ann", {"Smith", "42", "Ann"}},
        {"dlm", {{"a", 10}, {"b", 10}, {"c", 10}}, "\"Smith\",\"42\",\"Ann\"", {"Smith", "42", "Ann"}},
        {"dlm", {{"a", 0}, {"b", 0}}, "\"one, two\",x", {"one, two", "x"}},
        {"dlm", {{"a", 3}, {"b", 0}}, " long , b ", {"lo", "b"}},
        {"dlm", {{"a", 0}, {"b", 0}, {"c", 0}}, "a,b", {"a", "b"}},
        {"dlm", {{"a", 0}, {"b", 0}}, "a,b,c", {"a", "b"}},
        {"dlm", {{"a", 0}, {"b", 0}}, "\"unended", {"unended"}},
        {"dlm", {{"a", 0}, {"b", 0}}, "", {""}},
        // Other accepted types fill nothing.
        {"base", {{"a", 4}}, "abcd", {}},
    };
    for (const Case& c : cases) {
        Map m(c.type, c.fields);
        EXPECT_EQ(fmap_split_fields(c.record, &m.record), c.values) << c.type << " [" << c.record << "]";
    }
}

// Fixed and SDF cut or pad each value to len, so "Bartholomew" loses its last letter at 10 and
// "Oslo" gains four blanks at 8. Missing values are written as blanks or, when delimited, as empty
// quotes. Delimited output ignores len: "long" stays whole with len 2.
TEST(FileMapRecords, RecordsWrittenFromFields) {
    struct Case {
        const char* type;
        std::vector<Field> fields;
        Values values;
        std::string record;
    } cases[] = {
        {"fixed", {{"name", 10}, {"city", 8}}, {"Bartholomew", "Oslo"}, "BartholomeOslo    "},
        {"sdf", {{"name", 3}, {"city", 0}}, {"Li", "gone"}, "Li "},
        {"fixed", {{"name", 4}, {"city", 2}}, {}, "      "},
        {"3base", {{"name", 5}, {"age", 3}}, {"Smith", "42"}, " Smith42 "},
        {"3base", {{"name", 2}}, {}, "   "},
        {"dlm", {{"a", 2}, {"b", 2}}, {"long", " x "}, "\"long\",\" x \""},
        {"dlm", {{"a", 0}, {"b", 0}, {"c", 0}}, {}, "\"\",\"\",\"\""},
        {"e", {{"a", 3}}, {"abc"}, ""},
    };
    for (const Case& c : cases) {
        Map m(c.type, c.fields);
        EXPECT_EQ(fmap_join_fields(c.values, &m.record), c.record) << c.type;
    }
}

TEST(FileMapRecords, TheSystemsOwnDelimitedRecordsReadBackWhole) {
    Map m("dlm", {{"a", 0}, {"b", 0}, {"c", 0}});
    // The inner comma and the inner quotes must survive the round trip; neither inner quote is
    // followed by a comma, so neither ends its field.
    const Values values = {"Smith, John", "a \"quote\" inside", "last"};
    EXPECT_EQ(fmap_split_fields(fmap_join_fields(values, &m.record), &m.record), values);
}

// The header of the published format, built here byte by byte.
std::string expected_header(uint8_t version, std::vector<Field> fields) {
    const size_t n = fields.size();
    // One 32-byte block for the file, one for each field and a closing byte: two fields make 97.
    // The zero fill also leaves the record count in bytes 4 to 7 at 0.
    std::string h(32 * (n + 1) + 1, '\0');
    h[0] = static_cast<char>(version);
    h[1] = 92, h[2] = 1, h[3] = 1;
    // Two-byte numbers are stored low byte first, so 97 becomes 0x61, 0x00.
    h[8] = static_cast<char>(h.size() & 0xFF), h[9] = static_cast<char>(h.size() >> 8);
    // Starts at 1 for the deletion flag, so fields of 20 and 3 give 24.
    size_t length = 1;
    for (size_t i = 0; i < n; i++) {
        std::string d = fields[i].dname;
        h.replace(32 * (i + 1), d.size(), d);
        h[32 * (i + 1) + 11] = fields[i].dtype;
        h[32 * (i + 1) + 16] = static_cast<char>(fields[i].len);
        h[32 * (i + 1) + 17] = static_cast<char>(fields[i].dec);
        length += static_cast<size_t>(fields[i].len);
    }
    h[10] = static_cast<char>(length & 0xFF), h[11] = static_cast<char>(length >> 8);
    h.back() = '\r';
    return h;
}

TEST(DbaseHeader, BuiltFromTheMap) {
    Map people("3base", {{"name", 20, "name", 'C'}, {"age", 3, "AGE", 'N', 0}});
    const std::string h = dbase_header_bytes(&people.record);
    ASSERT_EQ(h.size(), 97u);
    EXPECT_EQ(h, expected_header(3, {{"", 20, "NAME", 'C'}, {"", 3, "AGE", 'N'}}));
    EXPECT_EQ(static_cast<uint8_t>(h[10]), 24) << "the record length counts the deletion flag";

    // A field of type M changes the version byte from 3 to 0x83.
    Map memo("3base", {{"name", 20, "NAME", 'C'}, {"notes", 10, "NOTES", 'M'}, {"p", 8, "PRICE", 'N', 2}});
    EXPECT_EQ(dbase_header_bytes(&memo.record),
              expected_header(0x83, {{"", 20, "NAME", 'C'}, {"", 10, "NOTES", 'M'}, {"", 8, "PRICE", 'N', 2}}));

    // A map without fields gives no bytes at all, not a bare 33-byte header.
    Map none("3base", {});
    EXPECT_EQ(dbase_header_bytes(&none.record), "");
}

struct DbaseFiles : InMemory {
    std::string dir;
    void SetUp() override {
        InMemory::SetUp();
        cache_init(); // the standard words: the true value
        char tmpl[] = "/tmp/quax-fmap-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        // The records go first, while the in-memory setup and the directory they depend on still
        // exist.
        fmap_free_all();
        InMemory::TearDown();
        std::string cmd = "rm -rf " + dir;
        (void)std::system(cmd.c_str());
    }
    std::string path(const char* name) { return dir + "/" + name; }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next call opens it.
    void put(const char* name, const std::string& bytes) { std::ofstream(path(name), std::ios::binary) << bytes; }
    // A failed fmap_open is reported but the record is still returned, so a caller's null check
    // covers just the lookup.
    data_file_record* opened(const char* name) {
        data_file_record* r = fmap_find_or_create(0, path(name).c_str());
        EXPECT_NE(r, nullptr);
        if (r) {
            EXPECT_TRUE(fmap_open("r+b", "w+b", r));
        }
        return r;
    }
};

TEST_F(DbaseFiles, AShortOrOtherFileIsNoDbaseFile) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.dbf", ""},
        {"short.dbf", std::string("\x03\x5c\x01\x01\x05\x00", 6)},
        {"version2.dbf", std::string(1, '\x02') + std::string(40, '\0')},
        {"version82.dbf", std::string(1, '\x82') + std::string(40, '\0')},
    };
    for (const Case& c : cases) {
        put(c.name, c.bytes);
        data_file_record* r = opened(c.name);
        ASSERT_NE(r, nullptr);
        // Clears any earlier error, so that 222 can come only from the header read below.
        err_clear();
        EXPECT_FALSE(dbase_read_header(true, r)) << c.name;
        EXPECT_EQ(err_number, 222) << c.name;
        fmap_free_record(r);
        EXPECT_EQ(slurp(path(c.name)), c.bytes) << c.name << ": nothing is written to it";
    }
}

TEST_F(DbaseFiles, AnAppendCountsOneRecordInTheHeader) {
    std::string bytes = expected_header(3, {{"", 4, "CODE", 'C'}});
    // The count is stored low byte first: 255 + 0 * 256 + 1 * 65536 = 65791. Its low byte is full,
    // so adding one must carry into the next.
    bytes[4] = '\xff', bytes[5] = '\x00', bytes[6] = '\x01'; // 65791 records
    put("count.dbf", bytes + " ABCD");
    data_file_record* r = opened("count.dbf");
    ASSERT_NE(r, nullptr);
    // With false the header is just read: 32 * 2 + 1 = 65 bytes of header, and 1 + 4 = 5 for a
    // record. The call with true below adds the record to the count.
    ASSERT_TRUE(dbase_read_header(false, r));
    EXPECT_EQ(r->header_length, 65);
    EXPECT_EQ(r->record_length, 5);
    ASSERT_TRUE(dbase_read_header(true, r));
    fmap_free_record(r);
    // 65792 is 00 01 01 in the low three bytes, so byte 6 stays as it was. Had the call with false
    // counted too, byte 4 would be 01.
    bytes[4] = '\x00', bytes[5] = '\x01';
    EXPECT_EQ(slurp(path("count.dbf")), bytes + " ABCD") << "only the count changes";
}

TEST_F(DbaseFiles, ACopyLeavesExactlyTheSourceBytes) {
    std::string source(1500, 'x');
    // Steps of 7 run through all 256 byte values, zero and line ends included, so a copy that
    // treats the data as text would show.
    for (size_t i = 0; i < source.size(); i++) source[i] = static_cast<char>(i * 7);
    put("source.bin", source);
    put("dest.bin", std::string(4000, 'o'));
    ASSERT_NE(fmap_copy_file(path("source.bin").c_str(), path("dest.bin").c_str()), nullptr);
    // Frees the records before the result is read back from disk.
    fmap_free_all();
    EXPECT_EQ(slurp(path("dest.bin")), source) << "the longer old file's tail is gone";

    // The second path differs only in case, yet it must count as the same file and the copy must
    // be refused with null.
    EXPECT_EQ(fmap_copy_file(path("source.bin").c_str(), path("SOURCE.BIN").c_str()), nullptr);
    fmap_free_all();
    EXPECT_EQ(slurp(path("source.bin")), source) << "a file copied onto itself is left alone";
}

// Opening through the map keeps a handle on the file, and fio_delete refuses a file that is open.
// Releasing by path must therefore both drop the record from fmap_records and close the handle
// before the delete can succeed.
TEST_F(DbaseFiles, ReleasedByTheHostPathThatDeletingHands) {
    put("held.txt", "x");
    ASSERT_NE(opened("held.txt"), nullptr);
    fmap_release_file(path("held.txt").c_str());
    EXPECT_EQ(fmap_records, nullptr);
    EXPECT_TRUE(fio_delete(path("held.txt").c_str())) << "no handle holds the file any more";
}

} // namespace
