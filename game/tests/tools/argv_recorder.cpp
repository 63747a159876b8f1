// Stands in for the desktop's link opener in tests: writes its parent's
// process id and its arguments, each with its length, to the file named by
// ARGV_RECORD_FILE.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const char* path = std::getenv("ARGV_RECORD_FILE");
  if (!path) return 2;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return 3;
  std::fprintf(f, "%ld\n%d\n", static_cast<long>(getppid()), argc);
  for (int i = 0; i < argc; ++i) {
    std::fprintf(f, "%zu:", std::strlen(argv[i]));
    std::fwrite(argv[i], 1, std::strlen(argv[i]), f);
    std::fputc('\n', f);
  }
  std::fclose(f);
  return 0;
}
