/* SPDX-License-Identifier: MIT */
/* The least a key can cost on this machine and terminal: a program that
   only waits for a key, reads it and writes one cell (poll, read, write),
   for the side-by-side harness. It shows the menu text, "Ein Test" on F1
   and ends on Alt-X; it has no dialog, so its screens never match. */
#include <poll.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static void put(const char* s) {
  if (write(1, s, strlen(s)) < 0) return;
}

int main(void) {
  struct termios saved, raw;
  if (tcgetattr(0, &saved) != 0) return 1;
  raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSANOW, &raw);
  put("\x1b[?1049h\x1b[H\x1b[2JDr\xc3\xbc" "cke F1 f\xc3\xbcr Test / Press F1 to test");
  char in[4096];
  for (;;) {
    struct pollfd p = {0, POLLIN, 0};
    if (poll(&p, 1, -1) < 0) continue;
    const ssize_t n = read(0, in, sizeof in);
    if (n <= 0) break;
    if (n >= 2 && in[0] == 27 && in[1] == 'x') break;
    if (n >= 3 && in[0] == 27 && in[2] == 'P') {
      put("\x1b[5;5HEin Test\x1b[3;3H");
      continue;
    }
    char out[] = "\x1b[3;3H.";
    if (in[n - 1] >= 32 && in[n - 1] < 127) out[6] = in[n - 1];
    put(out);
  }
  put("\x1b[?1049l");
  tcsetattr(0, TCSANOW, &saved);
  return 0;
}
