// A library that a test module needs and that is kept out of the module's search path.
extern "C" __attribute__((visibility("default"))) int TestDependencyFunction() {
  return 1;
}
