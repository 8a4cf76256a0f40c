// The environment's program entry.
#include <cstdio>
#include <cstring>

#include "kesh/kesh.h"

int main(int argc, char** argv) {
  std::printf("Quendrel IDE %s.%d\n", kesh::VERSION, kesh::BUILD);
  return 0;
}
