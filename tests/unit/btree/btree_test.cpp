// The index: pages, splits and merges, the search modes, key order, and damaged pages.
#include "tests/unit/recfile/record_fixture.h"

#include <algorithm>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "core/btree.h"
#include "core/index.h"
#include "core/value.h"

namespace {

using Bytes = std::vector<uint8_t>;
// One kind for the integer tests, so that their keys differ in the integer alone.
constexpr uint8_t KIND = 'k';

quax int_value(int32_t k) {
    quax q{};
    val_set_int(k, &q);
    return q;
}
// The size counts the closing zero byte. The copy has no bound of its own, so the text with its
// zero must fit into the value's data.
quax text_value(const char* t) {
    quax q{};
    size_t n = std::strlen(t);
    std::memcpy(q.data, t, n + 1);
    q.size = static_cast<uint8_t>(n + 1);
    q.kind = QK_TEXT;
    return q;
}

// Returns nothing: a test sees a failed insert through err_number, find or the bytes on disk. The
// entry is cleared first so that nothing from an earlier call gets into the key.
void insert(int32_t k) {
    index_entry e;
    idx_clear_entry(&e);
    quax obj = int_value(k);
    idx_insert(KIND, 0, &e, &obj, nullptr, nullptr, nullptr, nullptr);
}
bool erase(int32_t k) {
    index_entry e;
    idx_clear_entry(&e);
    quax obj = int_value(k);
    return idx_delete(KIND, 0, &e, &obj, nullptr, nullptr, nullptr, nullptr) != nullptr;
}
// The integer is compared again after the search, so a hit on some other key does not count as
// found.
bool find(int32_t k) {
    index_entry e;
    idx_clear_entry(&e);
    quax obj = int_value(k);
    return idx_search(KIND, 0, &e, &obj, nullptr, nullptr, nullptr, nullptr, IDX_EXACT, 1) != nullptr &&
           q_int(&e.obj) == k;
}

// A reader of the index that knows only the bytes on disk: it checks every page and gives the
// keys in order, or a description of what is wrong.
struct DiskIndex {
    Bytes file;
    std::vector<Bytes> keys; // in key order
    std::string fault;
    int leaf_depth = -1;
    int pages = 0;

    // Blocks are 64 bytes and a page takes 16 of them, 1024 bytes. Null for block 0, for a number
    // that is no multiple of 16 and for a page that would reach past the end of the file.
    const uint8_t* page(int32_t block) {
        size_t at = static_cast<size_t>(block) * 64;
        if (block <= 0 || block % 16 != 0 || at + 1024 > file.size()) return nullptr;
        return &file[at];
    }
    // Walks a subtree in key order. Its keys must lie strictly between low and high, where null
    // means no bound on that side. Once a fault is set, further calls return at once, so keys is
    // complete only while fault is empty.
    void walk(int32_t block, int depth, bool root, const Bytes* low, const Bytes* high) {
        if (!fault.empty()) return;
        const uint8_t* b = page(block);
        if (!b) {
            fault = "no page at block " + std::to_string(block);
            return;
        }
        pages++;
        // Five bytes of record header come before the page's own data: a 2-byte magic, the count,
        // a zero byte, the left child at 4, and from 8 on entries of 48 bytes. Each entry is a
        // 42-byte key, a 2-byte found word and a 4-byte child.
        const uint8_t* p = b + 5;
        int16_t magic;
        std::memcpy(&magic, p, 2);
        int count = p[2];
        // A page holds 10 to 20 entries; only the root may go down to 1. Twenty entries end at 8 +
        // 20 * 48 = 968, and the rest up to 1019 (1024 less the 5 header bytes) must be zero.
        if (b[4] != 0x03 || magic != 17 || p[3] != 0) fault = "bad page header at " + std::to_string(block);
        else if (count > 20 || (root ? count < 1 : count < 10)) fault = "count " + std::to_string(count);
        else if (!std::all_of(p + 968, p + 1019, [](uint8_t x) { return x == 0; })) fault = "bytes past 968";
        // Has to come before the entries are read: a count above 20 could lead past the end of the
        // page.
        if (!fault.empty()) return;
        int32_t left;
        std::memcpy(&left, p + 4, 4);
        const Bytes* before = low;
        std::vector<Bytes> own;
        // own is filled completely before pointers to its elements are taken below; a later push
        // would move them and leave before and after dangling.
        for (int k = 0; k < count; k++) own.emplace_back(p + 8 + 48 * k, p + 8 + 48 * k + 42);
        // A page of count entries has count + 1 children, hence the extra round: child 0 is the
        // left one, child k stands in entry k - 1, and the last is bounded by high instead of a
        // key.
        for (int k = 0; k <= count; k++) {
            int32_t child = left;
            if (k > 0) std::memcpy(&child, p + 8 + 48 * (k - 1) + 44, 4);
            const Bytes* after = k < count ? &own[k] : high;
            // Either each child of a page is 0, which makes it a leaf, or none is.
            if ((child == 0) != (left == 0)) fault = "a leaf and an inner page mixed";
            // The first leaf reached sets the depth that the other leaves must share.
            if (child) walk(child, depth + 1, false, before, after);
            else if (leaf_depth < 0) leaf_depth = depth;
            else if (leaf_depth != depth) fault = "leaves at two depths";
            if (k < count) {
                int16_t found;
                std::memcpy(&found, p + 8 + 48 * k + 42, 2);
                if (found != 1) fault = "found word not 1";
                // Strict on both sides, so a key stored twice is a fault as well.
                if ((before && !(*before < own[k])) || (high && !(own[k] < *high))) fault = "keys out of order";
                // Pushed after the child to its left was walked and before the one to its right,
                // which keeps keys in ascending order over the whole tree.
                keys.push_back(own[k]);
                before = &own[k];
            }
        }
    }
    // The keys' integers, read back from their key form.
    std::vector<int32_t> ints() const {
        // Byte 0 of the key comes before the integer, whose four bytes follow with the highest
        // first: 0, 0, 1, 0 is 256.
        std::vector<int32_t> out;
        for (const Bytes& k : keys) out.push_back((k[1] << 24) | (k[2] << 16) | (k[3] << 8) | k[4]);
        return out;
    }
};

struct Index : RecordFiles {
    void SetUp() override {
        RecordFiles::SetUp();
        use("index.qax");
    }
    // Taken from the open file's header in memory, not from the disk.
    int32_t root() { return current()->header.index_root; }
    DiskIndex disk() {
        // Reads index.qax by name but takes the root from the current file, so it suits only tests
        // that have index.qax in use. A root of 0 leaves it without keys and without a fault.
        DiskIndex d;
        d.file = bytes("index.qax");
        if (root()) d.walk(root(), 0, true, nullptr, nullptr);
        return d;
    }
    // The entries of a page as the disk holds them (obj integers).
    std::vector<int32_t> page_ints(int32_t block) {
        DiskIndex d;
        d.file = bytes("index.qax");
        std::vector<int32_t> out;
        const uint8_t* p = d.page(block);
        if (!p) return out;
        // p is the start of the block here, not 5 bytes into it as in walk: the count is at 5 + 2
        // = 7 and the first entry at 5 + 8 = 13.
        for (int k = 0; k < p[7]; k++) {
            const uint8_t* e = p + 13 + 48 * k;
            out.push_back((e[1] << 24) | (e[2] << 16) | (e[3] << 8) | e[4]);
        }
        return out;
    }
    int32_t child(int32_t block, int k) { // k = -1: the left child
        Bytes f = bytes("index.qax");
        int32_t c;
        // From the page's data at 5, the left child is at 4 and the child of entry k at 8 + 48 * k
        // + 44.
        size_t at = static_cast<size_t>(block) * 64 + 5 + (k < 0 ? 4 : 8 + 48 * k + 44);
        std::memcpy(&c, &f[at], 4);
        return c;
    }
};

std::vector<int32_t> range(int32_t from, int32_t to, int32_t step = 1) {
    std::vector<int32_t> v;
    for (int32_t k = from; k <= to; k += step) v.push_back(k);
    return v;
}

TEST_F(Index, TheTwentyFirstInsertSplitsTheRootAroundTheEleventhKey) {
    for (int32_t k = 1; k <= 20; k++) insert(k);
    EXPECT_EQ(page_ints(root()), range(1, 20));
    // With 21 entries the 11th goes up and ten stay on each side, the least a page other than the
    // root may hold.
    insert(21);
    EXPECT_EQ(page_ints(root()), std::vector<int32_t>{11});
    EXPECT_EQ(page_ints(child(root(), -1)), range(1, 10));
    EXPECT_EQ(page_ints(child(root(), 0)), range(12, 21));
    EXPECT_EQ(disk().fault, "");
}

TEST_F(Index, AFullPageAlwaysSendsUpTheEleventhOfItsTwentyOneEntries) {
    struct Case {
        // The page holds 10 to 200 in tens. With 5 or 95 added the 11th entry is 100, with 115 or
        // 205 it is 110, and 105 is itself the 11th and goes straight up.
        int32_t key;
        int32_t promoted;
    } cases[] = {{5, 100}, {95, 100}, {105, 105}, {115, 110}, {205, 110}};
    int n = 0;
    for (const Case& c : cases) {
        // A file of its own for each case, so that the index starts empty. n has moved on after
        // this line, which is why the name is built from n - 1 below.
        use(("case" + std::to_string(n++) + ".qax").c_str());
        for (int32_t k = 10; k <= 200; k += 10) insert(k);
        insert(c.key);
        DiskIndex d;
        d.file = bytes(("case" + std::to_string(n - 1) + ".qax").c_str());
        d.walk(current()->header.index_root, 0, true, nullptr, nullptr);
        EXPECT_EQ(d.fault, "") << c.key;
        EXPECT_EQ(d.pages, 3) << c.key;
        std::vector<int32_t> all = range(10, 200, 10);
        all.push_back(c.key);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(d.ints(), all) << c.key;
        // The root's count is at byte 7; its first entry starts at 13, with the integer in bytes
        // 14 to 17.
        const uint8_t* r = d.page(current()->header.index_root);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r[7], 1);
        EXPECT_EQ((r[14] << 24) | (r[15] << 16) | (r[16] << 8) | r[17], c.promoted) << c.key;
    }
}

TEST_F(Index, ALeafOfNineBorrowsThroughTheParentOrMerges) {
    for (int32_t k = 1; k <= 24; k++) insert(k); // leaves of 10 and 13
    ASSERT_EQ(page_ints(child(root(), 0)).size(), 13u);
    // The left leaf drops to 9. Key 11 comes down from the root, 12 moves over and 13 goes up,
    // which leaves 11 entries on each side.
    EXPECT_TRUE(erase(1)); // n = (13 - 9) / 2 = 2
    EXPECT_EQ(page_ints(root()), std::vector<int32_t>{13});
    EXPECT_EQ(page_ints(child(root(), -1)), range(2, 12));
    EXPECT_EQ(page_ints(child(root(), 0)), range(14, 24));

    use("merge.qax");
    for (int32_t k = 1; k <= 21; k++) insert(k);
    int32_t old_root = root();
    // With only ten entries on the right there is nothing to borrow: 9 and 10 entries and the
    // root's 11 make exactly one full page of 20.
    EXPECT_TRUE(erase(1));
    EXPECT_NE(root(), old_root) << "the emptied root gives way to its child";
    Bytes f = bytes("merge.qax");
    // The old root's block is marked as freed where its magic stood, so it can no longer be read
    // as a page.
    EXPECT_EQ(std::memcmp(&f[static_cast<size_t>(old_root) * 64 + 5], "####", 4), 0);
    DiskIndex d;
    d.file = f;
    d.walk(root(), 0, true, nullptr, nullptr);
    EXPECT_EQ(d.pages, 1);
    EXPECT_EQ(d.ints(), range(2, 21));
}

TEST_F(Index, AnInnerEntryIsReplacedByTheLargestEntryOfItsLeftSubtree) {
    for (int32_t k = 10; k <= 210; k += 10) insert(k);
    // Gives the left leaf 11 entries, so that it still has ten after 100 has moved up and no merge
    // hides the replacement.
    insert(5);
    ASSERT_EQ(page_ints(root()), std::vector<int32_t>{110});
    EXPECT_TRUE(erase(110));
    EXPECT_EQ(page_ints(root()), std::vector<int32_t>{100});
    EXPECT_EQ(disk().fault, "");
}

TEST_F(Index, DeletingTheLastEntryLeavesAnEmptyIndex) {
    insert(7);
    int32_t page = root();
    EXPECT_TRUE(erase(7));
    // Block 0 stands for an empty index; search and delete on it find nothing.
    EXPECT_EQ(root(), 0);
    EXPECT_FALSE(erase(7));
    EXPECT_FALSE(find(7));
    insert(8);
    EXPECT_EQ(root(), page) << "the freed page is taken again";
}

// A long seeded run of inserts and deletes, checked after every step against an ordered set
// and by the reader of the bytes on disk.
TEST_F(Index, RandomInsertsAndDeletesKeepEveryInvariant) {
    // A fixed seed gives the same run each time, so a failing step number can be reached again.
    std::mt19937 random(20261221);
    std::set<int32_t> model;
    for (int step = 0; step < 3000; step++) {
        int32_t k = 1 + static_cast<int32_t>(random() % 1200);
        // Three inserts to two deletes on average, so the tree grows. Keys already there and keys
        // that are missing both turn up, and the index must treat them as the set does.
        if (random() % 5 < 3) {
            insert(k);
            model.insert(k);
            ASSERT_TRUE(find(k)) << "step " << step;
        } else {
            ASSERT_EQ(erase(k), model.erase(k) == 1) << "step " << step;
            ASSERT_FALSE(find(k)) << "step " << step;
        }
        DiskIndex d = disk();
        ASSERT_EQ(d.fault, "") << "step " << step;
        ASSERT_EQ(d.ints(), std::vector<int32_t>(model.begin(), model.end())) << "step " << step;
    }
    // The root has depth 0, so leaves at depth 2 mean three levels. Without this check the run
    // might never have split or merged an inner page.
    ASSERT_GT(disk().leaf_depth, 1) << "the run grew a tree of three levels";

    // Another reader of the file, after it was closed, finds everything that was written.
    rec_close_file(current());
    rec_close_all(true);
    // rec_close_all closed the swap file too, so it is opened again before the data file is used.
    rec_open_swap_file();
    use("index.qax");
    for (int32_t k = 1; k <= 1200; k++) EXPECT_EQ(find(k), model.count(k) == 1) << k;
}

TEST_F(Index, NextAndPreviousStepThroughTheKeysInOrder) {
    for (int32_t k : range(1, 300, 3)) insert(k);
    insert(5000);
    std::vector<int32_t> forward, backward;
    index_entry e;
    idx_clear_entry(&e);
    quax first = int_value(1);
    // The entry e carries the position: the first call finds key 1, and the later ones pass no key
    // and step on from what e holds. Clearing e between steps would lose the place.
    for (quax* p = idx_search(KIND, 0, &e, &first, nullptr, nullptr, nullptr, nullptr, IDX_EXACT, 0); p;
         p = idx_search(KIND, 0, &e, nullptr, nullptr, nullptr, nullptr, nullptr, IDX_NEXT, 0))
        forward.push_back(q_int(&e.obj));
    std::vector<int32_t> expected = range(1, 300, 3);
    expected.push_back(5000);
    EXPECT_EQ(forward, expected);

    idx_clear_entry(&e);
    // 4000 is not in the index and lies between 298 and 5000, so the first step back must land on
    // 298.
    quax above = int_value(4000);
    for (quax* p = idx_search(KIND, 0, &e, &above, nullptr, nullptr, nullptr, nullptr, IDX_PREVIOUS, 0); p;
         p = idx_search(KIND, 0, &e, nullptr, nullptr, nullptr, nullptr, nullptr, IDX_PREVIOUS, 0))
        backward.push_back(q_int(&e.obj));
    std::reverse(expected.begin(), expected.end());
    expected.erase(expected.begin()); // 5000 lies above the key
    EXPECT_EQ(backward, expected);
}

TEST_F(Index, NextGoesOnFromAnEntryThatWasDeletedMeanwhile) {
    // 700 keys, enough for many pages, which are merged and freed while the loop walks over them.
    for (int32_t k : range(3, 2100, 3)) insert(k);
    index_entry e;
    idx_clear_entry(&e);
    size_t seen = 0;
    // Without a key and with 0 as the last argument, the exact search gives the lowest entry.
    for (quax* p = idx_search(KIND, 0, &e, nullptr, nullptr, nullptr, nullptr, nullptr, IDX_EXACT, 0); p;
         p = idx_search(KIND, 0, &e, nullptr, nullptr, nullptr, nullptr, nullptr, IDX_NEXT, 0)) {
        ASSERT_EQ(q_int(&e.obj), static_cast<int32_t>(3 * ++seen));
        // The entry that e names is gone before the next step, and its page may be gone too. The
        // search can only go on from the key in e, not from a place in a page.
        ASSERT_TRUE(erase(q_int(&e.obj)));
    }
    EXPECT_EQ(seen, 700u);
    EXPECT_EQ(root(), 0);
}

TEST_F(Index, APreviousSearchInAOneEntryIndexFindsIt) {
    insert(4);
    index_entry e;
    idx_clear_entry(&e);
    // No entry equals 9; with 0 as the last argument the entry found need not match the key that
    // was asked for.
    quax above = int_value(9);
    ASSERT_NE(idx_search(KIND, 0, &e, &above, nullptr, nullptr, nullptr, nullptr, IDX_PREVIOUS, 0), nullptr);
    EXPECT_EQ(q_int(&e.obj), 4);
}

TEST_F(Index, KeysFollowTheirByteOrder) {
    index_entry e;
    // As little-endian integers 256 (0, 1, 0, 0) would sort before 5 (5, 0, 0, 0) byte by byte, so
    // this pair shows whether the stored bytes are reversed.
    quax five = int_value(5), big = int_value(256);
    idx_clear_entry(&e);
    idx_insert(KIND, 0, &e, &big, nullptr, nullptr, nullptr, nullptr);
    idx_clear_entry(&e);
    idx_insert(KIND, 0, &e, &five, nullptr, nullptr, nullptr, nullptr);
    Bytes f = bytes("index.qax");
    // The page's first entry at 5 + 8 = 13. The next one is 48 bytes on, so its integer starts at
    // p + 49.
    const uint8_t* p = &f[static_cast<size_t>(root()) * 64 + 13];
    EXPECT_EQ(Bytes(p + 1, p + 5), (Bytes{0, 0, 0, 5})) << "integers reversed: 5 sorts before 256";
    EXPECT_EQ(Bytes(p + 49, p + 53), (Bytes{0, 0, 1, 0}));
    EXPECT_EQ(q_int(&e.obj), 5) << "the caller's entry is in value form";

    idx_clear_entry(&e);
    idx_insert(KIND, 0, &e, &five, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(disk().keys.size(), 2u) << "two inserts of one key leave one entry";
    EXPECT_EQ(q_int(&e.obj), 5) << "and the caller receives the entry that is there";
}

TEST_F(Index, TextsMatchByPrefixWithoutCase) {
    const char* names[] = {"Apple", "apricot", "banana", "Avocado"};
    for (const char* n : names) {
        index_entry e;
        idx_clear_entry(&e);
        quax obj = text_value(n);
        // The pointer holds the name's length, so a hit shows which entry it came from: 5 is
        // Apple.
        quax ptr = int_value(static_cast<int32_t>(std::strlen(n)));
        idx_insert('t', IDX_SYSTEM_PRIORITY, &e, &obj, nullptr, nullptr, nullptr, &ptr);
    }
    index_entry e;
    idx_clear_entry(&e);
    quax ap = text_value("AP");
    ASSERT_NE(idx_search('t', 0, &e, &ap, nullptr, nullptr, nullptr, nullptr, IDX_EXACT, 1), nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(e.obj.data), "apple");
    EXPECT_EQ(q_int(&e.ptr), 5);
    EXPECT_EQ(idx_get_prob(&e), 100);
    // Giving the key again keeps the search within the prefix: avocado follows apricot but does
    // not begin with "ap", so the step after it finds nothing. Passing null instead, as the walks
    // above do, steps without such a limit.
    ASSERT_NE(idx_search('t', 0, &e, &ap, nullptr, nullptr, nullptr, nullptr, IDX_NEXT, 1), nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(e.obj.data), "apricot");
    EXPECT_EQ(idx_search('t', 0, &e, &ap, nullptr, nullptr, nullptr, nullptr, IDX_NEXT, 1), nullptr)
        << "the last entry of the prefix has no next";

    // A delete by a prefix removes the lowest match only.
    idx_clear_entry(&e);
    quax a = text_value("a");
    // Apple, apricot and avocado all begin with "a"; apple is the lowest, so it goes and three
    // entries remain.
    ASSERT_NE(idx_delete('t', 0, &e, &a, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(e.obj.data), "apple");
    EXPECT_EQ(disk().keys.size(), 3u);
}

TEST_F(Index, KeyEntriesHoldNineteenCharactersOfText) {
    index_entry e;
    idx_clear_entry(&e);
    quax obj = int_value(3);
    // The text has 25 characters; the key keeps the first 19, in lower case.
    idx_insert(IDX_ARRAY_KEY, 0, &e, &obj, nullptr, "TwentyFiveCharactersLongX", nullptr, nullptr);
    EXPECT_STREQ(idx_get_str(&e), "twentyfivecharacter");
    idx_clear_entry(&e);
    // With 2 as the last argument the string after the object has to match as well, again by its
    // beginning.
    ASSERT_NE(idx_search(IDX_ARRAY_KEY, 0, &e, &obj, nullptr, "twenty", nullptr, nullptr, IDX_EXACT, 2), nullptr);
    EXPECT_STREQ(idx_get_str(&e), "twentyfivecharacter");
}

// Damage: a page whose count is above 20, or that cannot be read as a page, stops the operation
// with an error, and nothing is written over the damaged page or its subtree.
TEST_F(Index, ADamagedPageStopsTheOperationAndIsNeverWrittenBack) {
    struct Case {
        const char* file;
        // Byte 7 is the page's count, set to 21, one above the limit; byte 5 is the low byte of
        // the magic.
        int offset; // within the leaf's block
        uint8_t byte;
        int error;
    } cases[] = {{"count.qax", 7, 21, IDX_ERR_BAD_COUNT}, {"magic.qax", 5, 0, IDX_ERR_BAD_PAGE}};
    for (const Case& c : cases) {
        use(c.file);
        // The root holds 11, the left leaf 1 to 10 and the right leaf 12 to 30. With 19 entries
        // the right leaf can take one more without a split, which would bring in other pages.
        for (int32_t k = 1; k <= 30; k++) insert(k);
        int32_t top = current()->header.index_root;
        Bytes f = bytes(c.file);
        int32_t leaf = int_at(f, static_cast<size_t>(top) * 64 + 9); // the root's left child
        // Closed before the bytes are changed, so that the page is read from the disk again
        // afterwards and not taken from memory.
        rec_close_file(current());
        {
            std::fstream out(path(c.file), std::ios::in | std::ios::out | std::ios::binary);
            out.seekp(static_cast<std::streamoff>(leaf) * 64 + c.offset);
            out.put(static_cast<char>(c.byte));
        }
        // Taken after the damage: the comparison below is with the damaged page, not with the
        // sound one.
        Bytes before = bytes(c.file);
        use(c.file);
        EXPECT_FALSE(find(3)) << c.file;
        EXPECT_EQ(err_number, c.error) << c.file;
        // Cleared after each step, so that the next check sees only the error of its own
        // operation.
        err_clear();
        insert(0x7FFF); // lands in the right subtree: unharmed
        EXPECT_EQ(err_number, 0) << c.file;
        EXPECT_TRUE(find(0x7FFF)) << c.file;
        insert(2);
        EXPECT_EQ(err_number, c.error) << c.file;
        err_clear();
        EXPECT_FALSE(erase(4)) << c.file;
        EXPECT_EQ(err_number, c.error) << c.file;
        err_clear();
        EXPECT_FALSE(find(2)) << c.file;
        err_clear();
        Bytes after = bytes(c.file);
        EXPECT_EQ(Bytes(after.begin() + leaf * 64, after.begin() + leaf * 64 + 1024),
                  Bytes(before.begin() + leaf * 64, before.begin() + leaf * 64 + 1024))
            << c.file << ": the damaged page is never written";
    }

    // A root that names a block beyond the end of the file.
    current()->header.index_root = 4096;
    size_t size = bytes("magic.qax").size();
    insert(1);
    EXPECT_NE(err_number, 0);
    err_clear();
    EXPECT_EQ(current()->header.index_root, 4096) << "never taken as an empty index";
    EXPECT_EQ(bytes("magic.qax").size(), size) << "nothing was written";
}

// Bytes of a record file changed at random, as a damaged disk or another program would leave
// them: every operation ends, with or without an error, and none writes over the header.
TEST_F(Index, RandomDamageNeverBreaksTheProgram) {
    std::mt19937 random(7);
    for (int round = 0; round < 12; round++) {
        std::string name = "damaged" + std::to_string(round) + ".qax";
        use(name.c_str());
        for (int32_t k = 1; k <= 400; k++) insert(k * 5);
        record_address records[40];
        for (auto& a : records) {
            a = record_address{0, 0, 0};
            std::string data(static_cast<size_t>(random() % 3000), 'r');
            rec_write(static_cast<uint16_t>(data.size()), false, &a, data.data());
        }
        rec_close_file(current());
        Bytes f = bytes(name.c_str());
        // The first 64 bytes, the file header, are left alone, so the damage falls on pages,
        // records and their headers.
        for (int n = 0; n < 60; n++) f[64 + random() % (f.size() - 64)] = static_cast<uint8_t>(random());
        {
            std::ofstream out(path(name.c_str()), std::ios::binary);
            out.write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
        }
        use(name.c_str());
        // As long as the largest read asked for below, so a record whose length was damaged cannot
        // make a read run past the buffer.
        std::vector<uint8_t> buffer(4000);
        for (int step = 0; step < 300; step++) {
            // Stored keys are multiples of 5 up to 2000, so keys up to 2199 hit, miss and run past
            // the end.
            int32_t k = static_cast<int32_t>(random() % 2200);
            switch (random() % 6) {
            case 0: insert(k); break;
            case 1: erase(k); break;
            case 2: find(k); break;
            case 3: rec_read(4000, false, &records[random() % 40], buffer.data()); break;
            case 4: {
                std::string data(static_cast<size_t>(random() % 3000), 'w');
                rec_write(static_cast<uint16_t>(data.size()), false, &records[random() % 40], data.data());
                break;
            }
            default: rec_delete(&records[random() % 40]); break;
            }
            // Errors are expected here and not checked; they are cleared so that one step's error
            // does not carry over into the next.
            err_clear();
        }
        rec_close_file(current());
        Bytes after = bytes(name.c_str());
        ASSERT_GE(after.size(), 64u);
        EXPECT_EQ(std::memcmp(after.data(), "Quax\x1A", 5), 0) << round;
    }
}

TEST_F(Index, SinglePageReadsComeFromTheRecordCacheButNotInMultiUserMode) {
    insert(1);
    // The address of the root page's record, the key under which the cache would hold it.
    record_address r{root(), 0, current()->number};
    EXPECT_NE(rec_cache_lookup(&r), nullptr);
    extent* e = current();
    rec_close_file(e);
    rec_open_on_use(e);
    EXPECT_EQ(rec_cache_lookup(&r), nullptr) << "a closed file's pages are forgotten: it may change meanwhile";
    EXPECT_TRUE(find(1));
    EXPECT_NE(rec_cache_lookup(&r), nullptr);
    // Changed only in memory. Closing must not count through this many blocks to drop them from
    // the cache.
    e->header.next_free = 0x1000000; // a damaged header: forgetting does not walk its blocks
    rec_close_file(e);
    rec_open_on_use(e);
    EXPECT_EQ(rec_cache_lookup(&r), nullptr);
    rec_close_file(e);
    // Set while the file is closed, so that it is opened in multi-user mode. Another process may
    // then change a page at any time, so none may be served from the cache.
    ini_flags |= INI_MULTIUSER;
    use("index.qax");
    insert(2);
    EXPECT_EQ(rec_cache_lookup(&r), nullptr);
    EXPECT_TRUE(find(1) && find(2));
}

// Two processes insert into one index at the same time in multi-user mode; the lock held for
// each whole operation keeps the tree whole.
TEST_F(Index, TwoInstancesInsertIntoOneIndex) {
    ini_flags |= INI_MULTIUSER;
    // Makes the root before the fork, so both processes add to an existing tree. Closing the file
    // then keeps them from sharing one open file.
    insert(1);
    rec_close_file(current());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status alone, as a failed check in it would not reach the
    // parent. _exit leaves without running the fixture's teardown or flushing output inherited
    // from the parent.
    if (child == 0) {
        for (int32_t k = 3; k <= 801; k += 2) insert(k);
        bool ok = true;
        for (int32_t k = 3; k <= 801; k += 2) ok = ok && find(k);
        _exit(ok ? 0 : 1);
    }
    // The parent adds the even keys while the child adds the odd ones, so both keep changing the
    // same leaves.
    for (int32_t k = 2; k <= 800; k += 2) insert(k);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    rec_close_file(current());
    use("index.qax");
    for (int32_t k = 1; k <= 801; k++) ASSERT_TRUE(find(k)) << k;
    current()->header.index_root = 0; // the reader below takes the root from the file
    DiskIndex d;
    d.file = bytes("index.qax");
    // The root's block number is at byte 20 of the file header.
    d.walk(RecordFiles::int_at(d.file, 20), 0, true, nullptr, nullptr);
    EXPECT_EQ(d.fault, "");
    EXPECT_EQ(d.ints(), range(1, 801));
}

} // namespace
