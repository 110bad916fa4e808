#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
  // Text is drawn with the font the game ships, whatever the machine has installed, so the
  // pictures tests compare are the same everywhere.
  setenv("WRAPPLE_FONT", WRAPPLE_CONTENT_DIR "/fonts/DejaVuSans.ttf", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
