// A data file written by the record layer and the index, checked by a reader that another
// program could be: read_record_file.py, which knows the file format and nothing of this code.
#include "tests/unit/recfile/record_fixture.h"

#include <map>
#include <random>

#include "core/index.h"
#include "core/value.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(i * 31 + seed);
    return b;
}

std::string hex(const Bytes& b) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t x : b) {
        s += digits[x >> 4];
        s += digits[x & 15];
    }
    return s;
}

quax int_value(int32_t k) {
    quax q{};
    val_set_int(k, &q);
    return q;
}

quax text_value(const std::string& t) {
    quax q{};
    std::memcpy(q.data, t.c_str(), t.size() + 1);
    q.size = static_cast<uint8_t>(t.size() + 1);
    q.kind = QK_TEXT;
    return q;
}

TEST_F(RecordFiles, AnotherReaderFindsWhatTheFormatSays) {
    if (std::system("python3 -c 1 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    use("other.qax");

    // Records: both sides of every size boundary, a rewrite that grows a small chain, one that
    // shrinks a big chain, and deletes that feed both free lists.
    std::map<int32_t, std::pair<bool, Bytes>> live; // first block -> big, data
    std::vector<record_address> made;
    const size_t lengths[] = {1, 59, 60, 255, 256, 1019, 1020, 3000, 40};
    for (size_t k = 0; k < std::size(lengths); k++) {
        Bytes d = pattern(lengths[k], static_cast<uint8_t>(k));
        record_address a{0, 0, 0};
        rec_write(static_cast<uint16_t>(d.size()), false, &a, d.data());
        ASSERT_NE(a.block, 0);
        made.push_back(a);
        live[a.block] = {lengths[k] >= 256, d};
    }
    auto rewrite = [&](size_t k, size_t n) {
        Bytes d = pattern(n, 99);
        rec_write(static_cast<uint16_t>(n), false, &made[k], d.data());
        live[made[k].block].second = d;
    };
    rewrite(3, 2000); // 255 bytes, small: stays small, 34 blocks
    rewrite(7, 10);   // 3000 bytes, big: one big block is kept
    for (size_t k : {0u, 2u, 6u}) {
        rec_delete(&made[k]);
        live.erase(made[k].block);
    }

    // The index: integer and text keys with priorities, negative numbers, deletes, key entries.
    std::string expected;
    std::map<int32_t, std::string> entries; // obj -> its line
    std::mt19937 rng(7);
    for (int n = 0; n < 400; n++) {
        int32_t obj = static_cast<int32_t>(rng() % 2000) - 300;
        if (obj == 0) continue;
        std::string att = std::string(1, static_cast<char>('A' + rng() % 26)) + "b" + std::to_string(obj % 97 < 0 ? -(obj % 97) : obj % 97);
        int16_t prio = static_cast<int16_t>(n % 3 == 0 ? 0 : 100);
        if (entries.count(obj)) continue;
        index_entry e;
        idx_clear_entry(&e);
        quax o = int_value(obj), t = text_value(att), p = int_value(obj * 3 + 1);
        idx_insert('A', prio, &e, &o, &t, nullptr, nullptr, &p);
        entries[obj] = "int 65 " + std::to_string(prio) + " " + std::to_string(obj) + " " + att + " " +
                       std::to_string(obj * 3 + 1) + "\n";
    }
    int removed = 0;
    for (auto it = entries.begin(); it != entries.end();) {
        if (removed++ % 3 != 0) {
            ++it;
            continue;
        }
        index_entry e;
        idx_clear_entry(&e);
        quax o = int_value(it->first);
        ASSERT_NE(idx_delete('A', 0, &e, &o, nullptr, nullptr, nullptr, nullptr), nullptr);
        it = entries.erase(it);
    }
    for (auto& [obj, line] : entries) expected += line;
    for (const char* text : {"Colour", "ALongerKeyTextThanNineteen", "x"}) {
        index_entry e;
        idx_clear_entry(&e);
        quax o = int_value(5);
        quax p = int_value(256);
        idx_insert(IDX_ARRAY_KEY, 100, &e, &o, nullptr, text, nullptr, &p);
        expected += std::string("key 253 100 5 ") + text + " 256\n";
    }
    for (auto& [block, rec] : live)
        expected += "record " + std::to_string(block) + (rec.first ? " big " : " small ") + hex(rec.second) + "\n";

    rec_close_file(current()); // the header reaches the disk
    std::ofstream(path("other.txt")) << expected;
    std::string command = "python3 " QUAX_SOURCE_DIR "/tests/unit/recfile/read_record_file.py " + path("other.qax") +
                          " " + path("other.txt") + " > " + path("reader.out") + " 2>&1";
    int status = std::system(command.c_str());
    std::ifstream out(path("reader.out"));
    std::string said((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said.rfind("ok:", 0), 0u) << said;
}

} // namespace
