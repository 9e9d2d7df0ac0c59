// Stand-in for break points until the trace part lands: no line is a break point.
struct quax;
[[gnu::weak]] int run_check_break(int, quax*) { return 0; }
