// Empties a folder with the launcher's cache walk (CleanFolder), like `rm -r FOLDER/*` does; its
// diagnostic lines go to standard error as in the launcher.
#include <cstdio>

#include "mainwnd/cache_cleaning.h"
#include "platform/text.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: clean_folder FOLDER\n");
    return 2;
  }
  return cache_cleaning::CleanFolder(text::FromUtf8(argv[1])) ? 0 : 1;
}
