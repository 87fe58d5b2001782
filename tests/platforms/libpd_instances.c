/* An application that embeds Pd through libpd with one or more instances,
 * as plug-in hosts do: each instance opens the same patch at its own rate,
 * gets the same input (a fixed pseudo-random sequence), and its six output
 * channels are written as raw 32-bit floats (PREFIX-K.f32), one file per
 * instance; built for double-precision libpd (PD_FLOATSIZE 64), as raw
 * doubles (PREFIX-K.f64). Halfway
 * through, each instance closes the patch and opens it again (unless
 * MARBLIT_REOPEN=0 is set: libpd opens a patch under its global lock, which
 * waits for every other instance to finish the block it is in, and with
 * instances busy on other threads that can take as long as their whole
 * run, so a benchmark of the instances' own work leaves it out).
 *
 *   libpd_instances SEARCH_DIR PATCH_DIR PATCH SECONDS OUT_PREFIX MODE RATE...
 *
 * MODE: "one-thread" runs the instances in turn, a block each, on this
 * thread; "threads" runs each on a thread of its own, all at once;
 * "pinned-threads" the same, thread k held to the k-th processor this
 * process may use (bench/instances.sh: the scheduler then cannot put two
 * on one processor while others idle, which it does now and then). Built
 * against a single-instance libpd it takes one rate: the reference the
 * instances are compared with, bit for bit (tests/platforms/instances_check.sh).
 * The console goes to stdout, each line prefixed with its instance.
 *
 * Built with MARBLIT_LINKED (a web build: emscripten, Pd and the module
 * linked into one program, as a web build of Pd has them), it calls the
 * module's setup functions by name before opening the patch; there only
 * one-thread runs.
 */
#define _GNU_SOURCE /* pthread_setaffinity_np */
#include <z_libpd.h>

#include <pthread.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kMostInstances = 16, kBlock = 64, kOutputs = 6 };

/* The host's sample type, and libpd's routine for it. */
#if PD_FLOATSIZE == 64
typedef double host_sample;
static const char kSuffix[] = "f64";
static int process_one(const host_sample *in, host_sample *out) {
    return libpd_process_double(1, in, out);
}
#else
typedef float host_sample;
static const char kSuffix[] = "f32";
static int process_one(const host_sample *in, host_sample *out) {
    return libpd_process_float(1, in, out);
}
#endif

typedef struct {
    int index;
    int rate;
    t_pdinstance *pd;
    void *patch;
    FILE *out;
    uint32_t noise; /* the input's generator state */
    long ticks, done;
    int failed;
} instance;

static const char *search_dir, *patch_dir, *patch_name;
static double seconds;
static int reopen = 1;

/* Console text arrives in pieces; one line buffer per thread. */
static __thread char line[4096];
static __thread size_t used;
static __thread int line_owner;
static pthread_mutex_t print_lock = PTHREAD_MUTEX_INITIALIZER;

static void print_hook(const char *text) {
    for (; *text; ++text) {
        if (*text == '\n' || used == sizeof line - 1) {
            line[used] = 0;
            pthread_mutex_lock(&print_lock);
            printf("instance %d: %s\n", line_owner, line);
            fflush(stdout);
            pthread_mutex_unlock(&print_lock);
            used = 0;
        } else {
            line[used++] = *text;
        }
    }
}

/* The same input for every instance: a 32-bit linear congruential sequence
 * scaled to -0.5..0.5 (exact in float). */
static float next_input(instance *x) {
    x->noise = x->noise * 1664525u + 1013904223u;
    return (float)(x->noise >> 8) / 16777216.0f - 0.5f;
}

static int open_patch(instance *x) {
    x->patch = libpd_openfile(patch_name, patch_dir);
    if (!x->patch) {
        fprintf(stderr, "libpd_instances: instance %d cannot open %s/%s\n", x->index, patch_dir,
                patch_name);
        x->failed = 1;
        return 0;
    }
    return 1;
}

/* Makes the instance current on this thread and runs one block. */
static void run_block(instance *x) {
    host_sample in[kBlock], out[kBlock * kOutputs];
    libpd_set_instance(x->pd);
    line_owner = x->index;
    if (reopen && x->done == x->ticks / 2) { /* closed and opened again */
        libpd_closefile(x->patch);
        if (!open_patch(x))
            return;
    }
    for (int j = 0; j < kBlock; ++j)
        in[j] = next_input(x);
    process_one(in, out);
    if (fwrite(out, sizeof out, 1, x->out) != 1)
        x->failed = 1;
    x->done = x->done + 1;
}

static void *run_all(void *arg) {
    instance *x = arg;
    while (x->done < x->ticks && !x->failed)
        run_block(x);
    return 0;
}

static int start(instance *x, const char *prefix) {
    char name[4096];
    snprintf(name, sizeof name, "%s-%d.%s", prefix, x->index, kSuffix);
    x->out = fopen(name, "wb");
    if (!x->out) {
        fprintf(stderr, "libpd_instances: cannot write %s\n", name);
        return 0;
    }
    x->pd = x->index == 0 ? libpd_this_instance() : libpd_new_instance();
    if (!x->pd) {
        fprintf(stderr, "libpd_instances: this libpd makes no second instance\n");
        return 0;
    }
    libpd_set_instance(x->pd);
    line_owner = x->index;
    libpd_set_printhook(print_hook);
    libpd_add_to_search_path(search_dir);
    if (libpd_init_audio(1, kOutputs, x->rate) != 0) {
        fprintf(stderr, "libpd_instances: instance %d cannot start audio at %d Hz\n", x->index,
                x->rate);
        return 0;
    }
    x->noise = 12345u;
    x->ticks = (long)(seconds * x->rate / kBlock);
    return open_patch(x);
}

#ifdef MARBLIT_LINKED
void marblit_tilde_setup(void);
void setup_marblit0x2drta_tilde(void);
#endif

int main(int argc, char **argv) {
    if (argc < 8 || argc - 7 > kMostInstances) {
        fprintf(stderr,
                "usage: libpd_instances SEARCH_DIR PATCH_DIR PATCH SECONDS OUT_PREFIX "
                "one-thread|threads RATE... (at most %d)\n",
                kMostInstances);
        return 2;
    }
    search_dir = argv[1], patch_dir = argv[2], patch_name = argv[3];
    const char *reopen_setting = getenv("MARBLIT_REOPEN");
    reopen = !reopen_setting || strcmp(reopen_setting, "0") != 0;
    seconds = atof(argv[4]);
    const char *prefix = argv[5], *mode = argv[6];
    const int count = argc - 7, pinned = !strcmp(mode, "pinned-threads");
    const int threads = pinned || !strcmp(mode, "threads");
    if (!threads && strcmp(mode, "one-thread")) {
        fprintf(stderr, "libpd_instances: MODE is one-thread, threads or pinned-threads, not %s\n",
                mode);
        return 2;
    }
#ifdef __EMSCRIPTEN__
    if (threads) {
        fprintf(stderr, "libpd_instances: the web build runs one-thread only\n");
        return 2;
    }
#else
    cpu_set_t allowed;
    if (pinned &&
        (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < count)) {
        fprintf(stderr, "libpd_instances: fewer processors than instances to pin\n");
        return 1;
    }
#endif
    static instance instances[kMostInstances];
    libpd_set_printhook(print_hook);
    libpd_init();
#ifdef MARBLIT_LINKED
    marblit_tilde_setup();
    setup_marblit0x2drta_tilde();
#endif
    for (int k = 0; k < count; ++k) {
        instances[k].index = k;
        instances[k].rate = atoi(argv[7 + k]);
        if (!start(&instances[k], prefix))
            return 1;
    }
#ifndef __EMSCRIPTEN__
    if (threads) {
        pthread_t ids[kMostInstances];
        for (int k = 0, cpu = 0; k < count; ++k) {
            if (pthread_create(&ids[k], 0, run_all, &instances[k]) != 0) {
                fprintf(stderr, "libpd_instances: cannot start a thread\n");
                return 1;
            }
            if (pinned) {
                while (!CPU_ISSET(cpu, &allowed))
                    ++cpu;
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                ++cpu;
                pthread_setaffinity_np(ids[k], sizeof one, &one);
            }
        }
        for (int k = 0; k < count; ++k)
            pthread_join(ids[k], 0);
    } else
#endif
    {
        for (int more = 1; more;) {
            more = 0;
            for (int k = 0; k < count; ++k)
                if (instances[k].done < instances[k].ticks && !instances[k].failed) {
                    run_block(&instances[k]);
                    more = 1;
                }
        }
    }
    int status = 0;
    for (int k = 0; k < count; ++k) {
        libpd_set_instance(instances[k].pd);
        line_owner = k;
        print_hook("\n");
        if (fclose(instances[k].out) != 0 || instances[k].failed)
            status = 1;
    }
    return status;
}
