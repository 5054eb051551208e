// zarn: the device shell. It starts the application the way the device would.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("zarn: headless client of the Zarn music-video service\n");
  return 0;
}
