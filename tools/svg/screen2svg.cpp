// SPDX-License-Identifier: MIT
// screen2svg: renders a screen dump (as the tests write them, for instance
// a golden screen) as an SVG picture on standard output.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/svg/screen_svg.h"

// Takes the arguments in one pass, reads the whole dump into memory and parses it before printing,
// so a malformed dump leaves standard output empty. The exit status is 2 for a bad option and 1
// for a failed read, parse or write.
int main(int argc, char** argv) {
  tvsvg::TSvgOptions options;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    // A --title with nothing after it fails this test and ends at the usage message.
    if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
      options.Title = argv[++i];
    } else if (std::strcmp(argv[i], "--no-cursor") == 0) {
      options.ShowCursor = false;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "usage: screen2svg [--title TEXT] [--no-cursor] [DUMP] > picture.svg\n");
      return 2;
    } else {
      // A lone "-" gets here too, and the last path given wins.
      path = argv[i];
    }
  }
  std::stringstream text;
  if (path == nullptr || std::strcmp(path, "-") == 0) {
    text << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "screen2svg: cannot read %s\n", path);
      return 1;
    }
    text << in.rdbuf();
  }
  tvsvg::TSvgScreen screen;
  std::string error;
  if (!tvsvg::ParseDump(text.str(), screen, error)) {
    std::fprintf(stderr, "screen2svg: %s: %s\n", path ? path : "stdin", error.c_str());
    return 1;
  }
  std::cout << tvsvg::RenderSvg(screen, options);
  return std::cout.good() ? 0 : 1;
}
