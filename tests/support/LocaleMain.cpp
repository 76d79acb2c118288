// The main() of every test program: the C library's locale is taken from the environment
// first, as the program's toolkit takes it from the desktop at start-up, so a run under
// LC_ALL=de_DE.UTF-8 or tr_TR.UTF-8 meets what such a desktop gives the program.

#include <clocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
