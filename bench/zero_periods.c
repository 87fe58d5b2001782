/* A JACK client that counts the periods of another client's output that
 * are all zeros: Pd's JACK output is zeros when Pd's scheduler falls behind,
 * so these are the periods a listener hears as dropouts.
 *
 *   zero_periods SOURCE-PORT SECONDS
 *
 * Connects its input to SOURCE-PORT (say pure_data:output_1), waits for the
 * first period that is not all zeros (the patch has started), then counts
 * for SECONDS and prints "periods N, all zero Z (P %)". Exit 1 when it
 * cannot connect or hears nothing. */
#define _POSIX_C_SOURCE 200809L
#include <jack/jack.h>

#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static jack_port_t *input;
static atomic_long periods, zero_periods;
static atomic_int started;

static void pause_ms(double ms) {
    const time_t whole = (time_t)(ms / 1000.0);
    struct timespec t = {whole, (long)((ms - 1000.0 * (double)whole) * 1e6)};
    nanosleep(&t, NULL);
}

static int process(jack_nframes_t frames, void *arg) {
    (void)arg;
    const jack_default_audio_sample_t *in = jack_port_get_buffer(input, frames);
    int zero = 1;
    for (jack_nframes_t j = 0; j < frames && zero; ++j)
        zero = in[j] == 0.0f;
    if (!zero)
        atomic_store(&started, 1);
    if (atomic_load(&started)) {
        atomic_fetch_add(&periods, 1);
        if (zero)
            atomic_fetch_add(&zero_periods, 1);
    }
    return 0;
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: zero_periods SOURCE-PORT SECONDS\n");
        return 2;
    }
    const double seconds = atof(argv[2]);
    jack_client_t *client = jack_client_open("zero_periods", JackNoStartServer, NULL);
    if (!client) {
        fprintf(stderr, "zero_periods: no JACK server\n");
        return 1;
    }
    input = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client, process, NULL);
    if (!input || jack_activate(client) != 0) {
        fprintf(stderr, "zero_periods: cannot activate\n");
        return 1;
    }
    char own[256];
    snprintf(own, sizeof own, "%s:in", jack_get_client_name(client));
    int connected = 0;
    for (int tries = 0; tries < 100 && !connected; ++tries) {
        connected = jack_connect(client, argv[1], own) == 0;
        if (!connected)
            pause_ms(100);
    }
    if (!connected) {
        fprintf(stderr, "zero_periods: cannot connect %s\n", argv[1]);
        return 1;
    }
    for (int tries = 0; tries < 200 && !atomic_load(&started); ++tries)
        pause_ms(50);
    if (!atomic_load(&started)) {
        fprintf(stderr, "zero_periods: %s stayed silent\n", argv[1]);
        return 1;
    }
    pause_ms(seconds * 1000.0);
    const long n = atomic_load(&periods), z = atomic_load(&zero_periods);
    jack_client_close(client);
    printf("periods %ld, all zero %ld (%.1f %%)\n", n, z, n ? 100.0 * (double)z / (double)n : 0.0);
    return 0;
}
