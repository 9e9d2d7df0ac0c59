// Stand-in for the window system and the keyboard buffer as job slots and the exit see them,
// until they are built: no display, no screens to save, no pending key, no window structure.
struct quax;

[[gnu::weak]] void win_save_job_screen() {}
[[gnu::weak]] bool win_display_started() { return false; }
[[gnu::weak]] int inp_pending_key_stub = 0;
[[gnu::weak]] int inp_pending_key() { return inp_pending_key_stub; }
[[gnu::weak]] void inp_clear_pending_key() { inp_pending_key_stub = 0; }
[[gnu::weak]] quax* win_ptr() { return nullptr; }
