// The program that holds the test programs' precompiled header (tests/CMakeLists.txt); it has no tests.
