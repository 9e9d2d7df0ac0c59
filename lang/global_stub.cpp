// Stand-in for the members of the global structure that error reporting sets, until element
// access exists: a few named slots of an integer or a text.
#include <cstdint>
#include <cstring>
#include <string>

struct global_stub_member {
    const char* name;
    int32_t number;
    bool has_text;
    std::string text;
};
static global_stub_member members[] = {
    {"errnum", 0, false, {}}, {"errdos", 0, false, {}}, {"errline", 0, false, {}}, {"errmsg", 0, false, {}}};

static global_stub_member* find(const char* name) {
    for (auto& m : members)
        if (!std::strcmp(m.name, name)) return &m;
    return nullptr;
}

[[gnu::weak]] void global_set_int(const char* member, int32_t value) {
    if (auto* m = find(member)) m->number = value, m->has_text = false;
}
[[gnu::weak]] void global_set_text(const char* member, const char* text) {
    if (auto* m = find(member)) m->has_text = text != nullptr, m->text = text ? text : "";
}
[[gnu::weak]] int32_t global_get_int(const char* member) {
    auto* m = find(member);
    return m ? m->number : 0;
}
// Null for a null member.
[[gnu::weak]] const char* global_get_text(const char* member) {
    auto* m = find(member);
    return m && m->has_text ? m->text.c_str() : nullptr;
}
