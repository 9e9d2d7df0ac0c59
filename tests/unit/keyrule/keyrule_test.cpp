// The keys of indexed elements as the index of a real data file holds them: made when an object is
// first stored, replaced when it is written again, removed when it is deleted, made again for a
// copy in another file; and the Key and Rule built-ins over the same index.
#include "tests/unit/store/store_fixture.h"

#include "core/recfile.h"
#include "lang/builtin.h"
#include "lang/class.h"
#include "lang/element.h"
#include "lang/indexfield.h"
#include "lang/keyrule.h"

namespace {

using key_list = std::vector<std::pair<std::string, int32_t>>; // key text, the object's record

struct Keys : StoreFiles {
    void SetUp() override {
        StoreFiles::SetUp();
        static bool declared = false;
        if (!declared) {
            define_class("class:person index:name index:city age");
            define_class("class:persons index:name");        // "person" is a prefix of it
            define_class("class:customers index:name |index:none");
            define_class("class:plain name city");
            declared = true;
        }
        class_clear_cache();
    }

    static quax* object(const char* cls, const char* name, const char* city) {
        return structure({{cls, {}}, {"name", text(name)}, {"city", text(city)}});
    }
    static quax* person(const char* name, const char* city = "") { return object("person", name, city); }

    // Every key of indexed element n of the class in the current file, in index order.
    static key_list keys(int n, const char* cls) {
        key_list out;
        quax c = text(cls);
        index_entry e;
        idx_clear_entry(&e);
        const uint8_t kind = static_cast<uint8_t>(0x81 + n);
        for (quax* p = idx_search(kind, 100, &e, &c, nullptr, nullptr, nullptr, nullptr, IDX_EXACT, 1); p;
             p = idx_search(kind, 100, &e, &c, nullptr, nullptr, nullptr, nullptr, IDX_NEXT, 1)) {
            // The order byte lies inside a key text of 10 characters or more.
            if (std::strlen(idx_get_str(&e)) < 10) {
                EXPECT_EQ(idx_get_prob(&e), 100);
            }
            out.emplace_back(idx_get_str(&e), q_int(p));
        }
        return out;
    }
    static int32_t at(quax* s) { return store_record_number(s); }
    static void set(quax* s, const char* member, const char* value) {
        quax v = text(value);
        element_put(s, stoq(member), &v);
    }
    static std::string name_of(quax* s) {
        const char* t = s ? class_get_string(s, "name") : nullptr;
        return t ? t : "<null>";
    }
};

TEST_F(Keys, ANewObjectGetsOneKeyPerIndexedElementThatHasAText) {
    quax* brown = person("Brown", "Paris");
    quax* adams = person("Adams");
    store_save_value(brown);
    store_save_value(adams);
    EXPECT_EQ(keys(0, "person"), (key_list{{"adams", at(adams)}, {"brown", at(brown)}}));
    EXPECT_EQ(keys(1, "person"), (key_list{{"paris", at(brown)}})) << "an empty city has no key";
    // A key keeps 19 characters of the text, lower-cased.
    quax* long_one = person("Montgomery-Fitzwilliam Smythe");
    store_save_value(long_one);
    EXPECT_EQ(keys(0, "person").back(), (std::pair<std::string, int32_t>{"montgomery-fitzwill", at(long_one)}));
}

TEST_F(Keys, AnObjectStoredBecauseAnotherRefersToItGetsItsKeys) {
    quax* friend_ = person("Zola", "Nice");
    store_save_value(structure({{"quax", {}}, {"friend", ref(friend_)}}));
    ASSERT_FALSE(line_in_memory(friend_));
    EXPECT_EQ(keys(1, "person"), (key_list{{"nice", at(friend_)}}));
    EXPECT_FALSE(state_has(error_pending));
}

TEST_F(Keys, KeysFollowEveryWriteAndTheDelete) {
    quax* p = person("Brown", "Paris");
    store_save_value(p);
    const int32_t record = at(p);
    set(p, "city", "Oslo");
    set(p, "name", "BROWN"); // the same key: it stays as it is
    store_save_value(p);
    EXPECT_EQ(keys(0, "person"), (key_list{{"brown", record}}));
    EXPECT_EQ(keys(1, "person"), (key_list{{"oslo", record}}));
    set(p, "city", "");
    store_save_value(p);
    EXPECT_TRUE(keys(1, "person").empty()) << "an element emptied loses its key";
    set(p, "city", "Lima");
    store_save_value(p);
    EXPECT_EQ(keys(1, "person"), (key_list{{"lima", record}}));
    store_delete_value(p);
    EXPECT_TRUE(keys(0, "person").empty());
    EXPECT_TRUE(keys(1, "person").empty());
}

TEST_F(Keys, AChangeWrittenByTheFlushAfterReopeningReplacesTheKey) {
    quax* p = person("Brown", "Paris");
    store_save_value(p);
    quax saved = ref(p);
    reopen();
    quax* back = val_resolve(&saved);
    ASSERT_NE(back, nullptr);
    set(back, "city", "Rome");
    reopen(); // the flush writes the changed object, its old keys read from the file
    EXPECT_EQ(keys(1, "person"), (key_list{{"rome", store_record_number(&saved)}}));
    EXPECT_EQ(keys(0, "person").size(), 1u);
}

TEST_F(Keys, ObjectsThatAreNotIndexed) {
    // Held only in memory, of the default class, of a class without indexed elements.
    person("Memory");
    store_save_value(object("quax", "Default", "Paris"));
    store_save_value(object("plain", "Plain", "Paris"));
    for (const char* cls : {"person", "quax", "plain"}) EXPECT_TRUE(keys(0, cls).empty()) << cls;
    // Stored in the swap file.
    {
        store_file_switch swap(1);
        store_save_value(person("Swapped", "Rome"));
        EXPECT_TRUE(keys(0, "person").empty());
    }
    EXPECT_TRUE(keys(0, "person").empty());
}

TEST_F(Keys, ADeleteTakesOnlyTheObjectsOwnKey) {
    quax* smith = person("Smith");
    quax* smithers = person("Smithers");
    store_save_value(smith);
    store_save_value(smithers);
    rule_key_op('d', 0, "person", "smith", smith);
    ASSERT_EQ(keys(0, "person"), (key_list{{"smithers", at(smithers)}}));
    // Smith's key is gone already: neither a second delete nor deleting Smith takes Smithers'.
    rule_key_op('d', 0, "person", "Smith", smith);
    store_delete_value(smith);
    EXPECT_EQ(keys(0, "person"), (key_list{{"smithers", at(smithers)}}));
    // Nor does another object's delete with the same text.
    quax* other = person("Smithers");
    store_save_value(other);
    store_delete_value(other);
    EXPECT_EQ(keys(0, "person"), (key_list{{"smithers", at(smithers)}}));
}

TEST_F(Keys, ACopyInAnotherDataFileHasKeysThere) {
    quax* p = person("Brown", "Paris");
    store_save_value(p);
    ASSERT_EQ(use("other.qax"), 3);
    quax* copy = store_copy_to_file(3, p);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(store_file_number(copy), 3);
    EXPECT_EQ(keys(1, "person"), (key_list{{"paris", at(copy)}}));
    store_file_switch first(2);
    EXPECT_EQ(keys(1, "person"), (key_list{{"paris", at(p)}}));
}

TEST_F(Keys, StructSearchTakesClassNamesWithoutCaseAndStaysInTheClass) {
    quax* c = object("Customers", "Baker", ""); // a class name of more than 7 characters
    store_save_value(c);
    quax* adams = person("Adams");
    store_save_value(adams);
    store_save_value(object("persons", "Zed", ""));
    EXPECT_EQ(name_of(struct_search('f', stoq("CUSTOMERS"), stoq("name"), stoq("b"))), "Baker");
    EXPECT_EQ(name_of(struct_search('f', stoq("customers"), nullptr, nullptr)), "Baker");
    // "persons" begins with "person": its keys are no persons.
    quax from = ref(adams);
    EXPECT_EQ(struct_search('n', stoq("person"), stoq("name"), &from), nullptr);
    EXPECT_EQ(struct_search('f', stoq("person"), stoq("name"), stoq("b")), nullptr);
    EXPECT_EQ(name_of(struct_search('p', stoq("person"), stoq("name"), nullptr)), "Adams");
    // A text from a comment is no indexed element.
    std::string field;
    EXPECT_FALSE(rule_index_field(&field, 1, stoq("customers")));
}

TEST_F(Keys, FindingATextFindsEveryObjectOfThatText) {
    // Objects of one text lie in the order of their records; a search from the text itself
    // starts before all of them, and a step from one object goes to the next.
    for (int i = 0; i < 3; i++) store_save_value(person("Brown"));
    const key_list all = keys(0, "person");
    ASSERT_EQ(all.size(), 3u);
    std::vector<int32_t> walked;
    quax* found = struct_search('f', stoq("person"), stoq("name"), stoq("brown"));
    for (int i = 0; found && i < 4; i++) {
        walked.push_back(store_record_number(found));
        quax from = ref(found);
        found = struct_search('n', stoq("person"), stoq("name"), &from);
    }
    EXPECT_EQ(walked, (std::vector<int32_t>{all[0].second, all[1].second, all[2].second}));
}

// --- Key and Rule --------------------------------------------------------------------------------

struct Rules : Keys {
    static quax* rule(std::initializer_list<std::pair<const char*, quax>> members) {
        quax* r = structure({{"rule", {}}});
        for (auto& [name, value] : members) {
            quax v = value;
            element_put(r, stoq(name), &v);
        }
        return r;
    }
    static std::string member(quax* r, const char* name) {
        const char* t = class_get_string(r, name);
        return t ? t : "";
    }
};

TEST_F(Rules, AHigherPriorityIsFoundFirstAndNextGoesOn) {
    rule_builtin_add(rule({{"type", number(5)}, {"obj", text("bird")}, {"att", text("flies")},
                           {"val", text("rarely")}, {"prob", number(10)}}));
    rule_builtin_add(rule({{"type", number(5)}, {"obj", text("bird")}, {"att", text("flies")},
                           {"val", text("yes")}, {"prob", number(90)}}));
    quax* f = rule({{"type", number(5)}, {"obj", text("bird")}, {"att", text("flies")}, {"klen", number(2)}});
    // Next before anything was found is a find.
    EXPECT_EQ(rule_builtin_next(f), f);
    EXPECT_EQ(member(f, "val") + " " + member(f, "prob") + " " + member(f, "fnd"), "yes 90 1");
    rule_builtin_next(f);
    EXPECT_EQ(member(f, "val") + " " + member(f, "prob"), "rarely 10");
    rule_builtin_next(f);
    EXPECT_EQ(member(f, "fnd"), "");
    rule_builtin_prev(rule({})); // an empty rule finds nothing and breaks nothing
}

TEST_F(Rules, KeysAreFoundByTheirTextWithoutCase) {
    key_builtin_add(rule({{"type", number(3)}, {"obj", text("name")}, {"str", text("Smith")}, {"ptr", number(42)}}));
    quax* m = rule({{"type", number(3)}, {"obj", text("name")}, {"str", text("sm")}, {"klen", number(2)}});
    key_builtin_find(m);
    EXPECT_EQ(member(m, "str") + " " + member(m, "ptr"), "smith 42");
    quax* none = rule({{"type", number(4)}, {"obj", text("name")}, {"klen", number(1)}});
    key_builtin_find(none);
    EXPECT_EQ(member(none, "fnd"), "") << "another type is another kind";
    EXPECT_EQ(rule_dispatch("keyfind", stoq("not a rule")), nullptr);
    EXPECT_EQ(rule_dispatch("keyfind", nullptr), nullptr);
}

TEST_F(Rules, ADeleteByPartsTakesOneMatchingEntryACall) {
    for (const char* v : {"a", "b"})
        rule_builtin_add(rule({{"type", number(6)}, {"obj", text("x")}, {"att", text("y")}, {"val", text(v)}}));
    quax* d = rule({{"type", number(6)}, {"obj", text("x")}, {"att", text("y")}});
    std::string fnd;
    for (int i = 0; i < 3; i++) {
        rule_builtin_del(d);
        fnd += member(d, "fnd") + ",";
    }
    EXPECT_EQ(fnd, "1,1,,");
}

} // namespace
