// The page's AudioWorklet processor: the equalizer compiled to WebAssembly
// (marblit-web.mjs: libpd and the module, built by web/build.sh), one render
// quantum (128 samples) a call. Settings come from the page through the
// port and from processorOptions (applied before the first quantum, as a
// patch's loadbang would); a measurement posts the twin's impulse response
// back once it is recorded.
import createMarblit from './marblit-web.mjs';

const kBands = 31, kQuantum = 128, kResponse = 32768;

class MarblitProcessor extends AudioWorkletProcessor {
    constructor(options) {
        super();
        // Compiled and instantiated at once (the build asks for it), so the
        // program runs before the first quantum.
        this.m = {};
        createMarblit(this.m);
        const m = this.m;
        m._app_init(sampleRate);
        this.input = m._app_input() >> 2;
        this.output = m._app_output() >> 2;
        this.levels = m._malloc(kBands * 4);
        this.response = m._malloc(kResponse * 4);
        this.strings = {};
        this.measuring = -1;
        this.apply(options.processorOptions || {});
        this.port.onmessage = (event) => this.apply(event.data);
    }

    text(s) { // a string in the program's memory, kept
        if (!this.strings[s]) {
            const n = this.m.lengthBytesUTF8(s) + 1, p = this.m._malloc(n);
            this.m.stringToUTF8(s, p, n);
            this.strings[s] = p;
        }
        return this.strings[s];
    }

    apply(settings) {
        const m = this.m;
        if (settings.levels) {
            m.HEAPF32.set(settings.levels, this.levels >> 2);
            m._app_list(this.text('marblit-app'), this.levels);
        }
        if (settings.accurate !== undefined) {
            this.accurate = settings.accurate ? 1 : 0;
            m._app_float(this.text('marblit-app'), this.text('accurate'), this.accurate);
        }
        if (settings.glide !== undefined)
            m._app_float(this.text('marblit-main'), this.text('glide'), settings.glide);
        if (settings.measure) {
            // the twin from cleared state: a switch of mode and back (no glide)
            m._app_float(this.text('marblit-twin'), this.text('accurate'), 1 - this.accurate);
            m._app_float(this.text('marblit-twin'), this.text('accurate'), this.accurate);
            m._app_bang(this.text('marblit-measure'));
            this.measuring = Math.ceil(kResponse / kQuantum) + 1;
        }
    }

    process(inputs, outputs) {
        const m = this.m, heap = m.HEAPF32;
        const input = inputs[0] && inputs[0][0];
        if (input)
            heap.set(input, this.input);
        else
            heap.fill(0, this.input, this.input + kQuantum);
        m._app_process();
        const out = outputs[0];
        for (let c = 0; c < out.length; ++c)
            for (let j = 0; j < kQuantum; ++j)
                out[c][j] = heap[this.output + 2 * j + (c & 1)];
        if (this.measuring > 0 && --this.measuring === 0) {
            m._app_response(this.response, kResponse);
            this.port.postMessage({
                response: heap.slice(this.response >> 2, (this.response >> 2) + kResponse),
                rate: sampleRate
            });
        }
        return true;
    }
}

registerProcessor('marblit', MarblitProcessor);
