// SPDX-License-Identifier: BSD-2-Clause
/* The least a program must do to keep a long first line whole in memory,
 * for reading the long-name benchmark: it reads standard input to its end,
 * the first line straight into fresh memory, mapped once for SIZE bytes so
 * that it never grows or moves, and the rest into a small buffer, as cat
 * reads.  With "huge" it asks for transparent huge pages for that memory
 * (madvise), which the kernel gives where its setting allows.  It writes
 * nothing and exits with status 0.
 *
 *   keep SIZE [huge] */
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

enum { kBlock = 64 * 1024 };

/* Reads up to `size` bytes into `into`; returns the count, 0 at the end. */
static size_t read_some(char *into, size_t size) {
  for (;;) {
    ssize_t n = read(STDIN_FILENO, into, size);
    if (n >= 0) return (size_t)n;
    if (errno != EINTR) {
      perror("keep: read");
      exit(1);
    }
  }
}

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && strcmp(argv[2], "huge") != 0)) {
    fprintf(stderr, "usage: keep SIZE [huge]\n");
    return 2;
  }
  /* A whole number of 2 MiB huge pages: Linux then places the mapping on a
   * huge page's boundary. */
  size_t huge = (size_t)2 << 20;
  size_t capacity = ((size_t)strtoull(argv[1], NULL, 10) + kBlock + huge - 1) / huge * huge;
  char *line = mmap(NULL, capacity, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (line == MAP_FAILED) {
    perror("keep: mmap");
    return 1;
  }
  if (argc == 3 && madvise(line, capacity, MADV_HUGEPAGE) != 0) {
    perror("keep: madvise");
    return 1;
  }
  size_t kept = 0, n;
  while (kept + kBlock <= capacity && (n = read_some(line + kept, kBlock)) > 0) {
    const char *end = memchr(line + kept, '\n', n);
    kept += n;
    if (end != NULL) break;
  }
  static char rest[kBlock];
  while (read_some(rest, sizeof rest) > 0) continue;
  return kept == 0;
}
