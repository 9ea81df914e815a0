// Test helper: writes its arguments after the first, each followed by a NUL byte, to
// the file named by the first argument (written under a temporary name, then renamed,
// so a reader never sees half of it).
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string tmp = std::string(argv[1]) + ".part";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return 1;
  for (int i = 2; i < argc; ++i) {
    std::fputs(argv[i], f);
    std::fputc('\0', f);
  }
  std::fclose(f);
  return std::rename(tmp.c_str(), argv[1]) == 0 ? 0 : 1;
}
