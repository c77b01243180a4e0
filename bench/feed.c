// SPDX-License-Identifier: BSD-2-Clause
/* Starts a program with a file as its standard input, for the whole-game
 * benchmark, which hyperfine runs without a shell:
 *
 *   feed FILE [PROGRAM [ARGUMENT...]]
 *
 * It opens FILE as standard input and replaces itself with PROGRAM (as a
 * shell does for "PROGRAM < FILE"), so PROGRAM's exit status is the run's.
 * Without PROGRAM it exits with status 0 once FILE is open: that run is what
 * feed itself adds to every start.  Hyperfine 1.16 and later do the same
 * with --input FILE; Debian 12 has 1.15. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: feed FILE [PROGRAM [ARGUMENT...]]\n");
    return 2;
  }
  int input = open(argv[1], O_RDONLY);
  if (input < 0 || dup2(input, STDIN_FILENO) < 0) {
    perror("feed");
    return 2;
  }
  if (input != STDIN_FILENO) close(input);
  if (argc == 2) return 0;
  execv(argv[2], argv + 2);
  perror("feed: cannot start the program");
  return 127;
}
