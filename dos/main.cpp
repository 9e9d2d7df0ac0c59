// Entry of quaxdos (filled in by the start-up work).
int main() { return 0; }
