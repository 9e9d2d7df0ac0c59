// The B-tree of the index (see btree.h).
//
// In single-user mode a page is the record cache's copy of its block, searched and changed in
// place; a changed page goes to the disk at once through rec_write with the in-place flag, which
// also refreshes the cached copy. In multi-user mode every page is read into a private buffer
// each time, because another instance may have changed it. Every operation holds the file lock
// from start to end and runs with flush_barred set, so no purge frees a page in use.
#include "core/btree.h"
#include <cstdio>
#include <cstring>
#include <vector>
#include "core/blocklink.h"
#include "core/cache.h"
#include "core/error.h"
#include "core/memory.h"
#include "core/recfile.h"
#include "core/runstate.h"

namespace {

constexpr int IDX_MAX_DEPTH = 32; // far beyond any real tree: a deeper walk has met a cycle

enum walk_result { GO_ON, SETTLED, FAILED };
enum insert_result { NONE, PROMOTE, INSERT_FAILED };

// The state of one tree operation. Each operation has its own, so an operation started while
// another runs (a key that stores a value first) never disturbs it.
struct tree_op {
    index_entry* key;
    uint8_t mode;
    int16_t match;
    bool remove;    // the walk deletes what it finds
    bool underflow; // a page just changed holds fewer than 10 entries
    extent* file;
    std::vector<int32_t> in_place; // blocks used in the record cache during the operation
};

record_address page_address(const tree_op& op, int32_t block) {
    return record_address{block, 0, op.file->number};
}

void page_error(int number, const char* format, int count, int32_t block, const tree_op& op) {
    char text[80 + REC_NAME_SIZE];
    unsigned long offset = static_cast<unsigned long>(block) * REC_BLOCK;
    if (number == IDX_ERR_BAD_PAGE) std::snprintf(text, sizeof text, format, offset, op.file->name);
    else std::snprintf(text, sizeof text, format, count, offset, op.file->name);
    err_raise(number, text);
}

void release_page(index_page* p) {
    if (p && (p->flags & IDX_PAGE_PRIVATE)) mem_far_free(p, "Free Page");
}

// The page at a block, or null after an error: a page that cannot be read, is no page, or holds
// more than 20 entries or fewer than `least` is never used (and so never written back). Pages
// other than the root hold at least 10 entries, except the one a deletion has just left with 9.
index_page* read_page(tree_op& op, int32_t block, int least = IDX_PAGE_MIN) {
    record_address a = page_address(op, block);
    auto* p = reinterpret_cast<index_page*>(rec_cached_block(&a));
    if (p) {
        op.in_place.push_back(block);
        p->flags = 0; // the flag is memory's own: a damaged file never makes a cached page "private"
    } else {
        p = static_cast<index_page*>(mem_far_alloc(REC_BIG_BLOCK, "File B-Tree Buffer", nullptr));
        if (!p) return nullptr;
        if (!rec_read_cached(p, &a)) std::memset(p, 0, 4);
        p->flags |= IDX_PAGE_PRIVATE;
    }
    if (p->magic != IDX_PAGE_MAGIC) {
        page_error(IDX_ERR_BAD_PAGE, "Cannot read index node at %lx in %s", 0, block, op);
        release_page(p);
        return nullptr;
    }
    if (p->count > IDX_PAGE_MAX || p->count < least) {
        page_error(IDX_ERR_BAD_COUNT, "Bad count %d in index node at %lx in %s", p->count, block, op);
        release_page(p);
        return nullptr;
    }
    return p;
}

// The page at a depth of the walk: the root may hold fewer than 10 entries, and a walk deeper
// than any real tree has met a cycle of pages.
index_page* page_at_depth(tree_op& op, int32_t block, int depth) {
    if (depth >= IDX_MAX_DEPTH) {
        page_error(IDX_ERR_BAD_PAGE, "Cannot read index node at %lx in %s", 0, block, op);
        return nullptr;
    }
    return read_page(op, block, depth == 0 ? 0 : IDX_PAGE_MIN);
}

void write_page(tree_op& op, int32_t block, index_page* p) {
    uint8_t flags = p->flags;
    p->flags = 0;
    record_address a = page_address(op, block);
    rec_write(IDX_PAGE_LENGTH, true, &a, p);
    p->flags = flags;
    release_page(p);
}

// Writes a page built in memory as a new record; its block, or 0.
int32_t write_new_page(tree_op& op, index_page* p) {
    record_address a = page_address(op, 0);
    rec_write(IDX_PAGE_LENGTH, true, &a, p);
    return a.block;
}

void free_page(tree_op& op, int32_t block, index_page* p) {
    release_page(p);
    record_address a = page_address(op, block);
    rec_delete(&a);
}

int32_t child_at(const index_page* p, int i) { return i < 0 ? p->left : p->entries[i].right; }

// The last entry below the key over all 42 bytes (-1 when none is below it).
int position(const index_page* p, const index_entry* key) {
    int lo = 0, hi = p->count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (idx_compare(&p->entries[mid], key) < 0) lo = mid + 1;
        else hi = mid;
    }
    return hi - 1;
}

void remove_slot(index_page* p, int k) {
    std::memmove(&p->entries[k], &p->entries[k + 1], (p->count - k - 1) * sizeof(index_entry));
    p->count--;
    std::memset(&p->entries[p->count], 0, sizeof(index_entry));
}

// The child at slot s of par has just fallen to 9 entries: borrow from a neighbour or merge with
// it. par itself is written by the caller.
bool rebalance(tree_op& op, index_page* par, int s) {
    int32_t cb = child_at(par, s);
    index_page* c = read_page(op, cb, 0);
    if (!c) return false;
    if (c->count != IDX_PAGE_MIN - 1) {
        char text[80];
        std::snprintf(text, sizeof text, "Underflow count %d at %lx", c->count,
                      static_cast<unsigned long>(cb) * REC_BLOCK);
        err_raise(IDX_ERR_UNDERFLOW, text);
        release_page(c);
        return false;
    }
    const size_t E = sizeof(index_entry);
    if (s + 1 < par->count) {
        int32_t rb = par->entries[s + 1].right;
        index_page* r = read_page(op, rb);
        if (!r) {
            release_page(c);
            return false;
        }
        c->entries[9] = par->entries[s + 1];
        c->entries[9].right = r->left;
        int n = (r->count - 9) / 2;
        if (n < 1) {
            std::memcpy(&c->entries[10], &r->entries[0], r->count * E);
            c->count = static_cast<uint8_t>(10 + r->count);
            remove_slot(par, s + 1);
            free_page(op, rb, r);
            write_page(op, cb, c);
            op.underflow = par->count < IDX_PAGE_MIN;
        } else {
            std::memcpy(&c->entries[10], &r->entries[0], (n - 1) * E);
            c->count = static_cast<uint8_t>(9 + n);
            index_entry up = r->entries[n - 1];
            r->left = up.right;
            up.right = rb;
            par->entries[s + 1] = up;
            std::memmove(&r->entries[0], &r->entries[n], (r->count - n) * E);
            std::memset(&r->entries[r->count - n], 0, n * E);
            r->count = static_cast<uint8_t>(r->count - n);
            write_page(op, rb, r);
            write_page(op, cb, c);
            op.underflow = false;
        }
        return true;
    }
    if (s < 0) { // a parent without entries: no neighbour to take from
        page_error(IDX_ERR_BAD_COUNT, "Bad count %d in index node at %lx in %s", par->count, cb, op);
        release_page(c);
        return false;
    }
    int32_t lb = child_at(par, s - 1);
    index_page* l = read_page(op, lb);
    if (!l) {
        release_page(c);
        return false;
    }
    index_entry sep = par->entries[s];
    int n = (l->count - 9) / 2;
    if (n < 1) {
        sep.right = c->left;
        l->entries[l->count] = sep;
        std::memcpy(&l->entries[l->count + 1], &c->entries[0], 9 * E);
        l->count = static_cast<uint8_t>(l->count + 10);
        std::memset(&par->entries[s], 0, E);
        par->count--;
        write_page(op, lb, l);
        free_page(op, cb, c);
        op.underflow = par->count < IDX_PAGE_MIN;
    } else {
        std::memmove(&c->entries[n], &c->entries[0], 9 * E);
        sep.right = c->left;
        c->entries[n - 1] = sep;
        int kept = l->count - n;
        std::memcpy(&c->entries[0], &l->entries[kept + 1], (n - 1) * E);
        c->left = l->entries[kept].right;
        index_entry up = l->entries[kept];
        up.right = cb;
        par->entries[s] = up;
        std::memset(&l->entries[kept], 0, n * E);
        l->count = static_cast<uint8_t>(kept);
        c->count = static_cast<uint8_t>(9 + n);
        write_page(op, lb, l);
        write_page(op, cb, c);
        op.underflow = false;
    }
    return true;
}

// Removes the largest entry of the subtree at block into out, rebalancing on the way back up.
bool take_last(tree_op& op, int32_t block, index_entry* out, int depth) {
    index_page* p = page_at_depth(op, block, depth);
    if (!p) return false;
    if (p->count == 0) {
        page_error(IDX_ERR_BAD_COUNT, "Bad count %d in index node at %lx in %s", 0, block, op);
        release_page(p);
        return false;
    }
    int last = p->count - 1;
    if (int32_t r = p->entries[last].right) {
        if (!take_last(op, r, out, depth + 1) || (op.underflow && !rebalance(op, p, last))) {
            release_page(p);
            return false;
        }
        write_page(op, block, p);
        return true;
    }
    *out = p->entries[last];
    std::memset(&p->entries[last], 0, sizeof(index_entry));
    p->count--;
    op.underflow = p->count < IDX_PAGE_MIN;
    write_page(op, block, p);
    return true;
}

bool matches(const index_entry* a, const tree_op& op) { return idx_compare(a, op.key, op.match) == 0; }

walk_result walk(tree_op& op, int32_t block, int depth) {
    if (block == 0) return GO_ON;
    index_page* p = page_at_depth(op, block, depth);
    if (!p) return FAILED;
    int i = position(p, op.key);
    int32_t child = child_at(p, i);
    if (child != 0) {
        walk_result r = walk(op, child, depth + 1);
        if (r == FAILED) {
            release_page(p);
            return FAILED;
        }
        if (r == SETTLED) {
            if (!op.underflow) {
                release_page(p);
                return SETTLED;
            }
            if (!rebalance(op, p, i)) {
                release_page(p);
                return FAILED;
            }
            write_page(op, block, p);
            return SETTLED;
        }
    }
    // Previous: entry[i] is the entry just below the key; look at it as the next entry in mode 0.
    if ((op.mode == IDX_PREVIOUS || op.mode == IDX_CLIMB) && i >= 0) {
        i--;
        op.mode = IDX_EXACT;
    }
    if (i + 1 >= p->count || op.mode == IDX_PREVIOUS || op.mode == IDX_CLIMB) {
        // Nothing here at or above the key (or, climbing, nothing below it): the parent decides.
        if (op.mode == IDX_PREVIOUS) op.mode = IDX_CLIMB;
        release_page(p);
        return GO_ON;
    }
    index_entry* q = &p->entries[i + 1];
    if (op.mode == IDX_NEXT && idx_compare(q, op.key) != 0) op.mode = IDX_EXACT;
    if (!matches(q, op)) {
        release_page(p);
        return SETTLED;
    }
    if (op.mode == IDX_EXACT) {
        *op.key = *q;
        if (!op.remove) {
            release_page(p);
            return SETTLED;
        }
        if (q->right == 0) {
            remove_slot(p, i + 1);
            op.underflow = p->count < IDX_PAGE_MIN;
        } else {
            index_entry taken;
            if (child == 0) {
                page_error(IDX_ERR_BAD_COUNT, "Bad count %d in index node at %lx in %s", p->count, block, op);
                release_page(p);
                return FAILED;
            }
            if (!take_last(op, child, &taken, depth + 1)) {
                release_page(p);
                return FAILED;
            }
            taken.right = q->right;
            *q = taken;
            if (op.underflow && !rebalance(op, p, i)) {
                release_page(p);
                return FAILED;
            }
        }
        write_page(op, block, p);
        return SETTLED;
    }
    // Next, and q is the key itself: the answer is the entry after it.
    if (q->right != 0) {
        int32_t b = q->right;
        for (int d = depth + 1;; d++) {
            index_page* c = page_at_depth(op, b, d);
            if (!c) {
                release_page(p);
                return FAILED;
            }
            if (c->left != 0) {
                b = c->left;
                release_page(c);
                continue;
            }
            if (c->count > 0 && matches(&c->entries[0], op)) *op.key = c->entries[0];
            release_page(c);
            break;
        }
        release_page(p);
        return SETTLED;
    }
    if (i + 2 < p->count) {
        if (matches(&p->entries[i + 2], op)) *op.key = p->entries[i + 2];
        release_page(p);
        return SETTLED;
    }
    release_page(p);
    op.mode = IDX_EXACT;
    return GO_ON;
}

insert_result insert(tree_op& op, int32_t block, index_entry* out, int depth) {
    if (block == 0) {
        *out = *op.key;
        out->right = 0;
        return PROMOTE;
    }
    index_page* p = page_at_depth(op, block, depth);
    if (!p) return INSERT_FAILED;
    int i = position(p, op.key);
    if (i + 1 < p->count && idx_compare(&p->entries[i + 1], op.key) == 0) {
        // Already there: the caller receives the entry as it stands.
        *op.key = p->entries[i + 1];
        release_page(p);
        return NONE;
    }
    index_entry up;
    insert_result r = insert(op, child_at(p, i), &up, depth + 1);
    if (r != PROMOTE) {
        release_page(p);
        return r;
    }
    const size_t E = sizeof(index_entry);
    int j = i + 1;
    if (p->count < IDX_PAGE_MAX) {
        std::memmove(&p->entries[j + 1], &p->entries[j], (p->count - j) * E);
        p->entries[j] = up;
        p->count++;
        write_page(op, block, p);
        return NONE;
    }
    // A full page splits: the 11th of the 21 entries goes up, 10 stay, 10 go to a new page.
    index_entry middle;
    if (j < 10) {
        middle = p->entries[9];
        std::memmove(&p->entries[j + 1], &p->entries[j], (9 - j) * E);
        p->entries[j] = up;
    } else if (j > 10) {
        middle = p->entries[10];
        std::memmove(&p->entries[10], &p->entries[11], (i - 10) * E);
        p->entries[i] = up;
    } else {
        middle = up;
    }
    alignas(8) uint8_t buffer[REC_BIG_BLOCK] = {};
    auto* n = reinterpret_cast<index_page*>(buffer);
    n->magic = IDX_PAGE_MAGIC;
    n->count = 10;
    n->left = middle.right;
    std::memcpy(&n->entries[0], &p->entries[10], 10 * E);
    std::memset(&p->entries[10], 0, 10 * E);
    p->count = 10;
    int32_t nb = write_new_page(op, n);
    if (nb == 0) {
        release_page(p);
        return INSERT_FAILED;
    }
    middle.right = nb;
    write_page(op, block, p);
    *out = middle;
    return PROMOTE;
}

// Runs one tree operation under the file lock with flush_barred set. Inside it no purge may free
// the cached pages it works on, so an allocation that fails there is fatal: when memory is already
// low, the little-used blocks are purged first, while no page is in use. A flush that stores many
// values makes one tree operation after another without a memory check between them.
template <typename F> bool run_tree_op(tree_op& op, F body) {
    bool barred = state_has(flush_barred);
    if (!barred && mem_predict_far_left() < mem_threshold) cache_purge_blocks();
    state_set(flush_barred);
    op.file = rec_hold_lock();
    bool ok = true;
    if (op.file) {
        record_address root;
        rec_get_index_root(&root);
        ok = body(root.block);
        if (!ok) {
            // Pages changed in the cache but never written must not be found again.
            for (int32_t b : op.in_place) {
                record_address a = page_address(op, b);
                rec_cache_forget(&a);
            }
        }
        rec_release_lock(op.file);
    }
    if (!barred) state_clear(flush_barred);
    return ok;
}

} // namespace

bool idx_tree_search(index_entry* key, uint8_t mode, int16_t match) {
    tree_op op{key, mode, match, false, false, nullptr, {}};
    key->found = 0;
    return run_tree_op(op, [&](int32_t root) { return walk(op, root, 0) != FAILED; });
}

bool idx_tree_delete(index_entry* key, int16_t match) {
    tree_op op{key, IDX_EXACT, match, true, false, nullptr, {}};
    key->found = 0;
    return run_tree_op(op, [&](int32_t root) {
        if (walk(op, root, 0) == FAILED) return false;
        if (op.underflow && root != 0) {
            index_page* p = read_page(op, root, 0);
            if (!p) return false;
            if (p->count == 0) {
                // The root was emptied by a merge: its only child becomes the root. The header
                // names the child before the old root is freed, so it never names a free block.
                record_address next{p->left, 0, op.file->number};
                rec_set_index_root(&next);
                free_page(op, root, p);
            } else {
                release_page(p);
            }
        }
        return true;
    });
}

bool idx_tree_insert(index_entry* key) {
    tree_op op{key, IDX_EXACT, IDX_KEY, false, false, nullptr, {}};
    key->found = 1;
    return run_tree_op(op, [&](int32_t root) {
        index_entry up;
        insert_result r = insert(op, root, &up, 0);
        if (r == INSERT_FAILED) return false;
        if (r == PROMOTE) {
            alignas(8) uint8_t buffer[REC_BIG_BLOCK] = {};
            auto* n = reinterpret_cast<index_page*>(buffer);
            n->magic = IDX_PAGE_MAGIC;
            n->count = 1;
            n->left = root;
            n->entries[0] = up;
            record_address a{write_new_page(op, n), 0, op.file->number};
            if (a.block == 0) return false;
            rec_set_index_root(&a);
        }
        return true;
    });
}
