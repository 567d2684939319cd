// The main of the view tests: TestMain.cpp with a QApplication. The switch is defined here and
// not on the command line, where it would differ from the tests that reuse this library's
// precompiled headers and so make the compiler ignore them.
#define VANTREL_TEST_GUI
#include "TestMain.cpp"
