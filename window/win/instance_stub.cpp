// Stand-in for start-up's knowledge of another running instance of quaxwin: there is none.
[[gnu::weak]] bool win_previous_instance() { return false; }
