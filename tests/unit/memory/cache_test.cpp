// The caches: sizing, probing, the flush in its modes, the memory check and the status figures
// (quaxdos forms).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/blocklink.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/memory.h"
#include "core/runstate.h"
#include "core/util.h"
#include "tests/unit/pc/pc_fixture.h"
#include "window/keyboard.h"
#include "core/value.h"


namespace {

TEST(CacheSizes, FollowTheFreeMemory) {
    struct {
        int32_t free_kb;
        uint32_t records, procedures;
    } cases[] = {
        {100, 2048, 8192},     // a = 3, raised to 4
        {2048, 31000, 31000},  // a = 80, cut to 64
        {0, 2048, 8192},       // nothing free: the smallest caches
        {250, 4608, 18432},    // a = 9
        {16384, 31000, 31000}, // the default budget
    };
    for (auto& c : cases) {
        uint32_t r, s, p;
        cache_sizes(c.free_kb, &r, &s, &p);
        EXPECT_EQ(r, c.records) << c.free_kb;
        EXPECT_EQ(s, c.records) << c.free_kb;
        EXPECT_EQ(p, c.procedures) << c.free_kb;
        EXPECT_EQ(p % 8, 0u);
    }
}

// Each test gets small caches of its own; the program's caches are put back afterwards.
struct Caches : ::testing::Test {
    cache_table saved[3];
    void SetUp() override {
        ASSERT_TRUE(arena_init());
        cache_init(); // the program's caches and the standard words
        saved[0] = cache_records;
        saved[1] = cache_strings;
        saved[2] = cache_procedures;
        cache_create(16, &cache_records);
        cache_create(16, &cache_strings);
        cache_create(64, &cache_procedures);
        for (cache_table* c : {&cache_records, &cache_strings, &cache_procedures})
            c->hits = c->misses = c->hash_crashes = c->hash_firsts = 0; // counted from here
        interpreter_state = startup_complete;
        pending_key = 0;
    }
    void TearDown() override {
        for (cache_table* c : {&cache_records, &cache_strings, &cache_procedures})
            if (c->slots) mem_far_free(c->slots, "TST");
        cache_records = saved[0];
        cache_strings = saved[1];
        cache_procedures = saved[2];
        err_clear();
        interpreter_state = 0;
    }
    // A heap value with the given int32 in bytes 0-3 and the given second word.
    static quax* heap_int(int32_t n, uint16_t w1 = 0, uint8_t extra_kind = 0) {
        quax q{};
        std::memcpy(q.data, &n, 4);
        std::memcpy(q.data + 2, &w1, 2);
        q.size = 4;
        q.kind = QK_INT | QK_ALLOCATED | extra_kind;
        return static_cast<quax*>(mem_far_alloc(sizeof q, "itoq", &q));
    }
};

TEST_F(Caches, RecordProbesStepPastCollisionsAndCountThem) {
    // Three values with one home slot: w0 = 1 and w1 (bytes 2-3) differing by multiples of 16.
    quax* v[3];
    for (int i = 0; i < 3; i++) {
        v[i] = heap_int(1, static_cast<uint16_t>(16 * i));
        ASSERT_EQ(util_hash_value(v[i]) % 16, util_hash_value(v[0]) % 16);
        cache_add('r', v[i]);
    }
    for (int i = 0; i < 3; i++) EXPECT_EQ(cache_find('r', 0, v[i]), v[i]);
    EXPECT_EQ(cache_records.hits, 3);
    EXPECT_EQ(cache_records.hash_firsts, 1);
    EXPECT_EQ(cache_records.hash_crashes, 0 + 1 + 2);
    quax absent{};
    q_set_far(&absent, 5);
    absent.size = 4;
    absent.kind = QK_INT;
    EXPECT_EQ(cache_find('r', 0, &absent), nullptr);
    EXPECT_EQ(cache_records.misses, 1);
    EXPECT_EQ(cache_find('r', 0, nullptr), nullptr);
    cache_records.state = 0; // off: lookups miss and count nothing
    EXPECT_EQ(cache_find('r', 0, v[0]), nullptr);
    EXPECT_EQ(cache_records.misses, 1);
}

TEST_F(Caches, AFullProbeSequenceLeavesTheEntryUncachedUnlessBuilding) {
    // In 16 slots a sequence has 4 probes (steps 8, 10, 12, 14); the fifth colliding value stays out.
    quax* v[5];
    for (int i = 0; i < 5; i++) {
        v[i] = heap_int(1, static_cast<uint16_t>(16 * i));
        cache_add('r', v[i]);
    }
    EXPECT_EQ(cache_find('r', 0, v[3]), v[3]);
    EXPECT_EQ(cache_find('r', 0, v[4]), nullptr);
    EXPECT_TRUE(state_has(memory_low)) << "the next memory check flushes the crowded table";
    state_clear(startup_complete);
    state_set(caches_building);
    EXPECT_EXIT(cache_add('r', v[4]), ::testing::ExitedWithCode(1), "Cannot load cache");
}

TEST_F(Caches, PurgedBlocksLeaveTheRecordsBehindThemReachable) {
    // An index block (size byte 0) at the home slot, then a record on the same probe sequence.
    // An index block that was never used since it was cached: the ageing test drops it.
    cache_block blk{};
    blk.address.block = 1;
    blk.kind = QK_ALLOCATED;
    auto* block = static_cast<quax*>(mem_far_alloc(sizeof blk, "Block", &blk));
    uint16_t w1 = 0;
    while ((util_hash_value(block) - util_hash_value(heap_int(1, w1))) % 16 != 0) w1++;
    quax* rec = heap_int(1, w1);
    cache_add('r', block);
    cache_add('r', rec);
    int32_t far = mem_far_count;
    cache_purge_blocks();
    EXPECT_EQ(mem_far_count, far - 1);
    EXPECT_EQ(cache_find('r', 0, rec), rec);
    quax* other = heap_int(1, static_cast<uint16_t>(w1 + 16));
    cache_add('r', other); // the emptied slot is taken again
    EXPECT_EQ(cache_find('r', 0, other), other);
    state_set(flush_barred); // nothing is purged while code holds cached pointers
    far = mem_far_count;
    cache_purge_blocks();
    EXPECT_EQ(mem_far_count, far);
}

TEST_F(Caches, StringsMatchLengthBytesAndKind) {
    quax* abc = stoq("abc");
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(cache_find('s', 4, "abc", QK_TEXT | QK_SUB), abc);
    EXPECT_EQ(cache_find('s', 4, "abc", QK_TEXT), nullptr); // other kind bits
    EXPECT_EQ(cache_find('s', 3, "abc", QK_TEXT | QK_SUB), nullptr);
    // The integer whose bytes spell "abc" and a zero is an integer, not that text.
    int32_t n;
    std::memcpy(&n, "abc", 4);
    quax* i = itoq(n);
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(q_is_int(i));
    EXPECT_NE(i, abc);
    // Long texts are shared too.
    std::string long_text(40, 'q');
    EXPECT_EQ(stoq(long_text.c_str()), stoq(long_text.c_str()));
}

TEST_F(Caches, ProcedureHitGivesBackTheStoredKeyAndPayload) {
    uint32_t entry[4] = {0x1203, 0x5000, 0x6000, 0xABCD};
    cache_add('p', entry);
    uint32_t key[4] = {0x1207, 0x5000, 0x6000, 0}; // another lowest byte, no payload
    ASSERT_NE(cache_find('p', 0, key), nullptr);
    EXPECT_EQ(key[0], 0x1203u); // the registered count travels back
    EXPECT_EQ(key[3], 0xABCDu);
    uint32_t other[4] = {0x1303, 0x5000, 0x6000, 0};
    EXPECT_EQ(cache_find('p', 0, other), nullptr);
}

TEST_F(Caches, ReduceFlushKeepsOnlyPermanentValuesAndRegistrations) {
    quax* shortv = stoq("tmp");
    quax* word = val_intern_word("keepme");
    ASSERT_TRUE(word->kind & QK_PERMANENT);
    quax* rec = heap_int(7, 0, QK_PERMANENT);
    quax* gone = heap_int(8);
    cache_add('r', rec);
    cache_add('r', gone);
    uint32_t fnc = far_of(val_word(std_fnc));
    uint32_t builtin[4] = {(fnc & ~0xFFu) + 2, 1, 2, 3};
    uint32_t method[4] = {(fnc & ~0xFFu) + 0x100 + 2, 1, 2, 3}; // another key word
    cache_add('p', builtin);
    cache_add('p', method);
    int32_t far = mem_far_count, flushes = cache_flush_count;
    state_set(memory_low);

    mem_flush('r');

    EXPECT_EQ(cache_flush_count, flushes + 1);
    EXPECT_FALSE(state_has(memory_low | caches_building));
    EXPECT_EQ(mem_far_count, far - 2); // "tmp" and the non-permanent record are freed
    EXPECT_EQ(cache_find('s', 4, "tmp", QK_TEXT | QK_SUB), nullptr);
    EXPECT_EQ(cache_find('s', 7, "keepme", QK_TEXT | QK_SUB), word);
    EXPECT_EQ(cache_find('r', 0, rec), rec);
    EXPECT_EQ(cache_ndel_count, 1);
    uint32_t key[4] = {builtin[0], 1, 2, 0};
    EXPECT_NE(cache_find('p', 0, key), nullptr);
    uint32_t mkey[4] = {method[0], 1, 2, 0};
    EXPECT_EQ(cache_find('p', 0, mkey), nullptr);
    (void)shortv;
}

TEST_F(Caches, KeptRecordsLoseTheirLineChain) {
    auto* rec = static_cast<quax*>(mem_far_alloc(VAL_HEADER + 32, "Record", nullptr));
    rec->size = 32;
    rec->kind = QK_RECORD | QK_ALLOCATED | QK_PERMANENT;
    record_address a{12, 0, 2};
    q_set_addr(rec, a);
    auto* b = reinterpret_cast<uint8_t*>(rec) + VAL_HEADER;
    std::memset(b + 16, 0x55, 8); // top and next
    cache_add('r', rec);
    mem_flush('i');
    for (int i = 16; i < 24; i++) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(cache_find('r', 0, rec), rec);
}

TEST_F(Caches, IdleFlushGivesWayToAWaitingKey) {
    quax* shortv = stoq("tmp");
    int32_t far = mem_far_count, flushes = cache_flush_count;
    pending_key = 'x'; // a key waits
    mem_flush('i');
    pending_key = 0;
    EXPECT_EQ(cache_flush_count, flushes + 1);
    EXPECT_EQ(mem_far_count, far);
    EXPECT_EQ(cache_find('s', 4, "tmp", QK_TEXT | QK_SUB), shortv);
    EXPECT_FALSE(state_has(caches_building));
}

TEST_F(Caches, FinalFlushReleasesTheTablesAndSwitchesTheCachesOff) {
    stoq("tmp");
    mem_flush('n');
    for (cache_table* c : {&cache_records, &cache_strings, &cache_procedures}) {
        EXPECT_EQ(c->slots, nullptr);
        EXPECT_NE(c->state, 1);
    }
    EXPECT_EQ(cache_find('s', 4, "tmp", QK_TEXT | QK_SUB), nullptr);
    ::testing::internal::CaptureStdout();
    cache_write_figures(&cache_strings, mem_report_write);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Cache is OFF");
}

TEST_F(Caches, ASecondFlushIsRefusedWhileOneRuns) {
    state_set(caches_building);
    int32_t flushes = cache_flush_count;
    mem_flush('n'); // the final flush just does nothing
    EXPECT_EQ(cache_flush_count, flushes + 1);
    state_clear(startup_complete);
    EXPECT_EXIT(mem_flush('r'), ::testing::ExitedWithCode(1), "Cannot reload memory");
}

TEST_F(Caches, StatusFiguresAfterClearShowZeroAndNoDivisionByZero) {
    cache_quax_status_clear();
    ::testing::internal::CaptureStdout();
    cache_write_figures(&cache_records, mem_report_write);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              " Max Buffers: 16\n Percent Used: 0%\n\n Hits:         0\n Misses:       0\n"
              " Hit Ratio:    0%\n\n Hash Crashes: 0\n Hash Firsts:  0\n Hash Ratio:   0%\n");
    cache_records.hits = 3;
    cache_records.misses = 1;
    cache_records.hash_firsts = 2000000000; // the product needs 64 bits
    cache_records.hash_crashes = 0;
    ::testing::internal::CaptureStdout();
    cache_write_figures(&cache_records, mem_report_write);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Hit Ratio:    75%\n"), std::string::npos);
    EXPECT_NE(out.find(" Hash Ratio:   100%\n"), std::string::npos);
}

TEST_F(Caches, StatusShowsEveryGroupAndGivesTheTrueValue) {
    pc_test_start("esc_key"); // the figures stay up until a key
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(cache_quax_status(), val_true());
    std::string out = ::testing::internal::GetCapturedStdout();
    for (const char* line : {" Max Buffers: 64\n", "Far Malloc Buffers", "File Reads        ",
                             "Quax Flushes      ", "NDEL Count        "})
        EXPECT_NE(out.find(line), std::string::npos) << line;
}

// The memory check, quaxdos form: the prediction is compared with its sign.
TEST_F(Caches, MemoryCheckFlushesWhenThePredictionIsLowOrNegative) {
    int here = 0;
    mem_init_figures(&here);
    struct {
        int32_t start_far_k;
        int16_t wanted;
        bool flushes;
    } cases[] = {
        {30000, 0, false}, {30000, 29000, false}, {30000, 32000, true},
        {0, 0, true}, // far below zero: the lowest memory of all
        {100000, 32000, false}, // a budget beyond 32767K is plenty, never a wrapped negative
        {-100000, 0, true},     // and far below zero never wraps to plenty
    };
    for (auto& c : cases) {
        mem_start_far_k = c.start_far_k;
        int32_t flushes = cache_flush_count;
        state_set(memory_flushed);
        qfarheapcheck(c.wanted);
        EXPECT_EQ(cache_flush_count - flushes, c.flushes ? 1 : 0) << c.start_far_k << " " << c.wanted;
        EXPECT_EQ(state_has(memory_flushed), c.flushes);
    }
    mem_start_far_k = 30000;
    int32_t flushes = cache_flush_count;
    state_set(flush_barred);
    qfarheapcheck(32000);
    state_clear(flush_barred);
    EXPECT_EQ(cache_flush_count, flushes);
    mem_quax_flush(nullptr); // Quax:Flush with no K forces the flush
    EXPECT_EQ(cache_flush_count, flushes + 1);
    EXPECT_TRUE(state_has(memory_flushed));
}

} // namespace
