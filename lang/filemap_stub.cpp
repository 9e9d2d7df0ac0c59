// Stand-in for the data files of the file maps: none is ever open, so there is nothing to close.
[[gnu::weak]] void fmap_release_file(const char*) {}
