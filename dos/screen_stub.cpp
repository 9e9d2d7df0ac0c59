// Stand-in for the DOS screen driver's part in the shell until it is built: there is no screen to
// save, clear or bring back, and no window whose cursor to follow. Weak, so the real screen
// driver replaces it when linked.

[[gnu::weak]] void disp_save_job_screen() {}
[[gnu::weak]] void disp_cursor_to_window() {}
[[gnu::weak]] void disp_clear_screen() {}
[[gnu::weak]] void disp_activate_job_screen() {}
[[gnu::weak]] void win_clear_current() {}
