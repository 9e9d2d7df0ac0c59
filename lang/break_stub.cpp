// Stand-in for break points until the trace part lands: no line is a break point, so there is
// none to stop at and none to move when lines are inserted or deleted.
struct quax;
[[gnu::weak]] int run_check_break(int, quax*) { return 0; }
[[gnu::weak]] void run_shift_break_lines(int, quax*) {}
