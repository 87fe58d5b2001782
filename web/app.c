/* The page's equalizer: libpd and the module compiled to WebAssembly and
 * linked into one program (as a web build of Pd has them), run by the
 * page's AudioWorklet (processor.js) a render quantum at a time. It opens
 * app.pd (embedded in the program's file system) and takes the page's
 * settings through the patch's receivers.
 *
 * Its functions, called from JavaScript (EMSCRIPTEN_KEEPALIVE):
 *   app_init(rate)              libpd, the module's classes, the patch, DSP on
 *   app_input(), app_output()   the quantum's buffers: 128 samples in, 128 x 2
 *                               out (interleaved)
 *   app_process()               one quantum: two of Pd's 64-sample blocks
 *   app_list(receiver, levels)  the 31 levels to a receiver
 *   app_float(receiver, selector, value), app_bang(receiver)
 *   app_response(dest, n)       the twin's recorded impulse response
 */
#include <emscripten.h>
#include <z_libpd.h>

enum { kQuantum = 128, kBlocksPerQuantum = kQuantum / 64, kBands = 31 };

void marblit_tilde_setup(void);
void setup_marblit0x2drta_tilde(void);

static float input[kQuantum], output[kQuantum * 2];

static void print(const char *text) {
    emscripten_log(EM_LOG_CONSOLE, "%s", text);
}

EMSCRIPTEN_KEEPALIVE int app_init(int rate) {
    libpd_set_printhook(print);
    libpd_init();
    marblit_tilde_setup();
    setup_marblit0x2drta_tilde();
    if (libpd_init_audio(1, 2, rate) != 0 || !libpd_openfile("app.pd", "/"))
        return 0;
    libpd_start_message(1);
    libpd_add_float(1);
    libpd_finish_message("pd", "dsp");
    return 1;
}

EMSCRIPTEN_KEEPALIVE float *app_input(void) {
    return input;
}

EMSCRIPTEN_KEEPALIVE float *app_output(void) {
    return output;
}

EMSCRIPTEN_KEEPALIVE void app_process(void) {
    libpd_process_float(kBlocksPerQuantum, input, output);
}

EMSCRIPTEN_KEEPALIVE void app_list(const char *receiver, const float *levels) {
    libpd_start_message(kBands);
    for (int i = 0; i < kBands; ++i)
        libpd_add_float(levels[i]);
    libpd_finish_list(receiver);
}

EMSCRIPTEN_KEEPALIVE void app_float(const char *receiver, const char *selector, float value) {
    libpd_start_message(1);
    libpd_add_float(value);
    libpd_finish_message(receiver, selector);
}

EMSCRIPTEN_KEEPALIVE void app_bang(const char *receiver) {
    libpd_bang(receiver);
}

EMSCRIPTEN_KEEPALIVE int app_response(float *dest, int n) {
    return libpd_read_array(dest, "marblit-response", 0, n);
}
