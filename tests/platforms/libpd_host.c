/* A small application that embeds Pd through libpd, as the platform tests
 * run it: it puts one folder on the search path, opens a patch, and runs the
 * DSP ticks for a given time at a given rate; the console goes to stdout.
 *
 *   libpd_host SEARCH_DIR PATCH_DIR PATCH RATE SECONDS
 */
#include <z_libpd.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Console text arrives in pieces; a line is printed when it ends. */
static char line[4096];
static size_t used;

static void print_hook(const char *text) {
    for (; *text; ++text) {
        if (*text == '\n' || used == sizeof line - 1) {
            line[used] = 0;
            printf("%s\n", line);
            fflush(stdout);
            used = 0;
        } else {
            line[used++] = *text;
        }
    }
}

int main(int argc, char **argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: libpd_host SEARCH_DIR PATCH_DIR PATCH RATE SECONDS\n");
        return 2;
    }
    const int rate = atoi(argv[4]);
    const double seconds = atof(argv[5]);
    libpd_set_printhook(print_hook);
    libpd_init();
    libpd_add_to_search_path(argv[1]);
    if (libpd_init_audio(1, 1, rate) != 0) {
        fprintf(stderr, "libpd_host: cannot start audio at %d Hz\n", rate);
        return 1;
    }
    if (!libpd_openfile(argv[3], argv[2])) {
        fprintf(stderr, "libpd_host: cannot open %s/%s\n", argv[2], argv[3]);
        return 1;
    }
    /* The patch may quit Pd, which ends this process; otherwise it ends when
     * the time is up. */
    float in[64] = {0}, out[64];
    const long ticks = (long)(seconds * rate / libpd_blocksize());
    for (long t = 0; t < ticks; ++t)
        libpd_process_float(1, in, out);
    print_hook("\n");
    return 0;
}
