// Test programs that open a GL context: the driver unloads its modules before
// the leak check runs, so their allocations cannot be told from ours.
extern "C" int __lsan_is_turned_off() { return 1; }
