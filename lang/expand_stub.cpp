// Stand-in for brace expansion of texts until text expansion lands: a text comes back as it is
// (null: the caller uses the text itself).
[[gnu::weak]] char* magic_expand(const char*, int) { return nullptr; }
