// The page: 31 sliders, the mode switch and the measured curve around the
// equalizer in an AudioWorklet (processor.js); a sound file or the test
// sound through it. With ?test in the address it instead renders the test
// sound offline in both modes and posts the output to /result (for
// tests/web/page_check.py, which compares it with native libpd's).
const kBands = 31;
const kLabels = ['20', '25', '31.5', '40', '50', '63', '80', '100', '125', '160', '200', '250', '315',
    '400', '500', '630', '800', '1k', '1.25k', '1.6k', '2k', '2.5k', '3.15k', '4k', '5k', '6.3k',
    '8k', '10k', '12.5k', '16k', '20k'];
const kSmile = [6, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 6];
const centre = (i) => 20 * Math.pow(2, i / 3);

// The test sound: the sequence tests/platforms/libpd_instances.c feeds every
// instance (a 32-bit linear congruential generator, -0.5 to 0.5, exact in
// float), so that the page and native libpd get the same samples.
function testSound(length) {
    const out = new Float32Array(length);
    let x = 12345;
    for (let j = 0; j < length; ++j) {
        x = (Math.imul(x, 1664525) + 1013904223) >>> 0;
        out[j] = (x >>> 8) / 16777216 - 0.5;
    }
    return out;
}

async function equalizer(context, options) {
    await context.audioWorklet.addModule('processor.js');
    return new AudioWorkletNode(context, 'marblit', {
        numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1], processorOptions: options
    });
}

async function selfTest() {
    const rate = 48000, length = rate;
    const results = {};
    for (const accurate of [1, 0]) {
        const context = new OfflineAudioContext(1, length, rate);
        const node = await equalizer(context, { levels: kSmile, accurate });
        const buffer = context.createBuffer(1, length, rate);
        buffer.copyToChannel(testSound(length), 0);
        const source = new AudioBufferSourceNode(context, { buffer });
        source.connect(node).connect(context.destination);
        source.start(0);
        const rendered = await context.startRendering();
        results[accurate ? 'accurate' : 'plain'] = rendered.getChannelData(0);
    }
    for (const [name, samples] of Object.entries(results))
        await fetch('/result/' + name, { method: 'POST', body: samples.buffer });
    await fetch('/result/done', { method: 'POST', body: 'done' });
    document.getElementById('status').textContent = 'test rendered';
}

// The live page.
const levels = new Float32Array(kBands);
let context = null, node = null, source = null, response = null;

function drawCurve() {
    const canvas = document.getElementById('curve'), g = canvas.getContext('2d');
    const w = canvas.width, h = canvas.height;
    const x = (f) => (Math.log2(f / 20) / 10) * (w - 40) + 20;
    const y = (db) => h / 2 - (db / 24) * (h / 2 - 10);
    g.clearRect(0, 0, w, h);
    g.strokeStyle = '#bbb';
    g.beginPath();
    g.moveTo(0, y(0));
    g.lineTo(w, y(0));
    g.stroke();
    g.fillStyle = '#c00';
    for (let i = 0; i < kBands; ++i)
        g.fillRect(x(centre(i)) - 2, y(levels[i]) - 2, 5, 5);
    if (!response)
        return;
    g.strokeStyle = '#000';
    g.beginPath();
    response.forEach(([f, db], p) => (p ? g.lineTo(x(f), y(db)) : g.moveTo(x(f), y(db))));
    g.stroke();
}

// A measured impulse response's spectrum at 200 points, 20 Hz to 20 kHz, by
// its DFT there, in dB: worked out once per measurement, drawn at every
// redraw.
function spectrum(samples, rate) {
    const points = [];
    for (let p = 0; p <= 200; ++p) {
        const f = 20 * Math.pow(1024, p / 200), step = (2 * Math.PI * f) / rate;
        let re = 0, im = 0;
        for (let j = 0; j < samples.length; ++j) {
            re += samples[j] * Math.cos(step * j);
            im -= samples[j] * Math.sin(step * j);
        }
        points.push([f, 10 * Math.log10(re * re + im * im + 1e-30)]);
    }
    return points;
}

let measureSoon = null;
function changed(settings) {
    if (node)
        node.port.postMessage(settings);
    drawCurve();
    clearTimeout(measureSoon);
    measureSoon = setTimeout(() => node && node.port.postMessage({ measure: true }), 150);
}

function say(text) {
    document.getElementById('status').textContent = text;
}

function audio() {
    context = context || new AudioContext();
    return context;
}

async function start(buffer) {
    if (!node) {
        node = await equalizer(audio(), {
            levels: Array.from(levels), accurate: document.getElementById('accurate').checked ? 1 : 0,
            glide: 20
        });
        node.port.onmessage = (event) => {
            response = spectrum(event.data.response, event.data.rate);
            drawCurve();
        };
        node.connect(context.destination);
    }
    await context.resume();
    if (source)
        source.stop();
    source = new AudioBufferSourceNode(context, { buffer, loop: true });
    source.connect(node);
    source.start();
    say('playing at ' + context.sampleRate + ' Hz');
    node.port.postMessage({ measure: true });
}

function page() {
    if (!window.AudioWorkletNode)
        say('this browser (or a page opened from a file, not a server) has no AudioWorklet');
    const sliders = document.getElementById('sliders');
    for (let i = 0; i < kBands; ++i) {
        levels[i] = kSmile[i];
        const band = document.createElement('div');
        band.className = 'band';
        const value = document.createElement('span');
        const slider = document.createElement('input');
        Object.assign(slider, { type: 'range', min: -24, max: 24, step: 0.5, value: levels[i] });
        value.textContent = levels[i];
        slider.oninput = () => {
            levels[i] = Number(slider.value);
            value.textContent = slider.value;
            changed({ levels: Array.from(levels) });
        };
        band.append(value, slider, kLabels[i]);
        sliders.append(band);
    }
    document.getElementById('accurate').onchange = (e) => changed({ accurate: e.target.checked ? 1 : 0 });
    document.getElementById('flat').onclick = () => {
        levels.fill(0);
        sliders.querySelectorAll('input').forEach((s, i) => {
            s.value = 0;
            s.previousSibling.textContent = '0';
        });
        changed({ levels: Array.from(levels) });
    };
    document.getElementById('test').onclick = () => {
        const c = audio(), length = c.sampleRate * 4, buffer = c.createBuffer(1, length, c.sampleRate);
        buffer.copyToChannel(testSound(length).map((v) => 0.3 * v), 0);
        start(buffer).catch((error) => say('cannot start: ' + (error.message || error)));
    };
    document.getElementById('file').onchange = async (e) => {
        const file = e.target.files[0];
        if (!file)
            return;
        try {
            await start(await audio().decodeAudioData(await file.arrayBuffer()));
        } catch (error) {
            say('cannot play ' + file.name + ': ' + (error.message || error));
        }
    };
    document.getElementById('stop').onclick = () => source && source.stop();
    drawCurve();
}

if (new URLSearchParams(location.search).has('test'))
    selfTest().catch((e) => fetch('/result/error', { method: 'POST', body: String(e.stack || e) }));
else
    page();
