// A library linked whole with what it links itself: every call it makes must be answered below it.
int main() { return 0; }
