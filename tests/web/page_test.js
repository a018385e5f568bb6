// The web page in headless Chromium, driven over the DevTools protocol (puppeteer-core with
// the system's Chromium). One scenario per run:
//   node page_test.js flow  PAGE_DIR               the form, loading, frames, pause, end
//   node page_test.js exact PAGE_DIR CAPTURE_TOOL  a frame and a span of the song against
//                                                  lumenfalls-capture's
//   node page_test.js close PAGE_DIR               Escape in the settings window
//   node page_test.js nowebgl2 PAGE_DIR            the fatal message without WebGL 2
//   node page_test.js keys PAGE_DIR                Enter on focused buttons: the close box,
//                                                  the end page's button
//   node page_test.js abort PAGE_DIR               an abort while playing, traps while loading
//   node page_test.js fullscreen PAGE_DIR          full screen left and asked for again; the
//                                                  close box
//   node page_test.js background PAGE_DIR          loading and playing in a background tab
//   node page_test.js lostloading PAGE_DIR         the WebGL context lost while loading
//   node page_test.js lostplay PAGE_DIR            ... and while playing
//   node page_test.js starting PAGE_DIR            the page before the program arrives, and
//                                                  when it cannot be loaded
//   node page_test.js modes PAGE_DIR               the modes of a portrait screen, the
//                                                  default mode at any rate
//   node page_test.js touch PAGE_DIR               taps in full screen, the close box there
//   node page_test.js form PAGE_DIR                the form's names, focus and MIDI box
//   node page_test.js moment PAGE_DIR              links to a moment, copied and opened
// browser.js starts Chromium and serves the page from PAGE_DIR.
'use strict';
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {serve, launch, close, openPage, logLines, waitFor, captureFrame, chooseSettings} =
    require('./browser.js');

const [scenario, pageDir, captureTool] = process.argv.slice(2);

// ---- Pictures and sounds ----------------------------------------------------------------

// An 8-bit RGB or RGBA PNG without interlacing, as lumenfalls-capture writes it: RGBA rows,
// the top one first.
function readPng(file) {
  const data = fs.readFileSync(file);
  let width = 0, height = 0, channels = 0;
  const compressed = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at), type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, 'an 8-bit PNG');
      channels = {2: 3, 6: 4}[body[9]];
      assert.ok(channels && body[12] === 0, 'an RGB or RGBA PNG without interlacing');
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels, rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const guess = left + up - corner;
      const [a, b, c] = [Math.abs(guess - left), Math.abs(guess - up), Math.abs(guess - corner)];
      const paeth = a <= b && a <= c ? left : b <= c ? up : corner;
      const predicted = [0, left, up, (left + up) >> 1, paeth][filter];
      rows[y * stride + x] = (line[x] + predicted) & 0xFF;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    rows.copy(rgba, i * 4, i * channels, i * channels + 3);
    rgba[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 255;
  }
  return {width, height, pixels: rgba};
}

// How far two RGB pictures of one size differ: the largest step of any channel and the
// share of pixels with a channel more than `far` apart. `flipped`: b's rows bottom first.
function pictureDifference(a, b, far, flipped) {
  assert.equal(a.width, b.width);
  assert.equal(a.height, b.height);
  let largest = 0, farPixels = 0;
  for (let y = 0; y < a.height; y++) {
    const by = flipped ? a.height - 1 - y : y;
    for (let x = 0; x < a.width; x++) {
      let pixel = 0;
      for (let c = 0; c < 3; c++)
        pixel = Math.max(pixel, Math.abs(a.pixels[(y * a.width + x) * 4 + c] -
                                         b.pixels[(by * a.width + x) * 4 + c]));
      largest = Math.max(largest, pixel);
      if (pixel > far) farPixels++;
    }
  }
  return {largest, farShare: farPixels / (a.width * a.height)};
}

// The 16-bit samples of a WAV file that lumenfalls-capture wrote: interleaved, in its data chunk.
function readWavSamples(file) {
  const data = fs.readFileSync(file);
  for (let at = 12; at < data.length;) {
    const id = data.toString('latin1', at, at + 4), length = data.readUInt32LE(at + 4);
    if (id === 'data')
      return new Int16Array(data.buffer.slice(data.byteOffset + at + 8, data.byteOffset + at + 8 + length));
    at += 8 + length + (length & 1);
  }
  throw new Error(`${file} has no data chunk`);
}

// ---- The scenarios ----------------------------------------------------------------------

const sceneNames = ['Forest Mountains', 'Forest Inside', 'Branch', 'Mountains', 'Greetings',
                    'Flowers', 'Forest Mountains II', 'Forest Inside II', 'Branch II', 'Mountains II'];
const branchStart = 67.73999786376953;  // seconds, as the scene table holds it

// Every line of expected in lines, in this order (others may stand between them).
function assertInOrder(lines, expected) {
  let at = 0;
  for (const line of expected) {
    const found = lines.findIndex((candidate, i) => i >= at &&
        (line instanceof RegExp ? line.test(candidate) : candidate === line));
    assert.ok(found >= 0, `the log lacks ${line} after line ${at}:\n${lines.join('\n')}`);
    at = found + 1;
  }
}

async function flow(server) {
  const browser = await launch();
  try {
    const page = await openPage(browser, server, '?test-song=67.74,67.84');
    await page.waitForSelector('#control-7', {visible: true});

    // The form: the table's captions and items in order, the modes, the default choices.
    const form = await page.evaluate(() => {
      const window = document.querySelector('.settings-window');
      const client = window.querySelector('.client');
      const box = id => {
        const select = document.getElementById('control-' + id);
        return {items: Array.from(select.options).map(o => o.text), selected: select.selectedIndex};
      };
      return {
        caption: window.querySelector('h1').textContent,
        texts: Array.from(client.children).map(c => c.tagName === 'SELECT' ? '[box ' + c.id + ']' : c.textContent),
        resolution: box(5), fsaa: box(8), sfx: box(9), scene: box(10),
        muted: document.querySelector('#control-6 input').checked,
      };
    });
    assert.equal(form.caption, 'Lumenfalls/Velomir');
    assert.deepEqual(form.texts, ['Resolution: ', '[box control-5]', 'Mute', 'FSAA: ', '[box control-8]',
                                  'SFX Buffer: ', '[box control-9]', 'Scene: ', '[box control-10]',
                                  'MIDI controllers', 'Offend!']);
    const rate = /@ (\d+) Hz$/.exec(form.resolution.items[0]);
    assert.ok(rate, form.resolution.items[0]);
    assert.deepEqual(form.resolution.items,
                     ['1280 x 720', '1024 x 576', '960 x 540', '854 x 480', '640 x 360']
                         .map(size => `${size} @ ${rate[1]} Hz`));
    assert.equal(form.resolution.selected, 0);
    assert.deepEqual(form.fsaa, {items: ['1x (None)', '4x', '9x', '16x', '25x', '36x'], selected: 5});
    assert.deepEqual(form.sfx, {items: ['128x128 px', '256x256 px', '512x512 px', '1024x1024 px'], selected: 2});
    assert.deepEqual(form.scene, {items: sceneNames, selected: 0});
    assert.equal(form.muted, false);

    await chooseSettings(page, {resolution: `640 x 360 @ ${rate[1]} Hz`, fsaa: '1x (None)',
                                sfx: '512x512 px', scene: 'Branch', mute: true});
    await page.click('#control-7');

    // Loading: the canvas at the chosen size shows the loading screen.
    await waitFor(page, () => document.getElementById('log').textContent.includes('++++ Loading bar created.'));
    assert.deepEqual(await page.$eval('#canvas', c => [c.width, c.height, document.body.className,
                                                       getComputedStyle(c).cursor,
                                                       document.getElementById('log').getClientRects().length]),
                     [640, 360, 'playing', 'none', 0], 'the canvas at the chosen size, the log hidden');
    const loading = await captureFrame(page);
    const colours = new Set();
    for (let i = 0; i < loading.pixels.length; i += 4 * 97) colours.add(loading.pixels.readUInt32LE(i));
    assert.ok(colours.size > 20, `the loading screen shows ${colours.size} colours`);

    // The summary and the loading texts in order; the song's block of the test's span.
    await waitFor(page, () => !!(lumenfalls.audio && lumenfalls.audio.written));
    assertInOrder(await logLines(page), [
      'Rendering Demo with:', 'Sound muted', 'Resolution: 640 * 360', 'FSAA: 1*',
      /^OpenGL version OpenGL ES 3\.0 .*GLSL version   OpenGL ES GLSL ES 3\.00 .*\+\+\+\+ Creating Loading bar\.$/,
      '++++ Loading bar created.', 'font texture width is: 26', 'sequence texture width is: 59',
      '---> SFX shader:', '    Shader compilation successful.', '---> SFX program:',
      '    Program linking successful.', '++++ SFX shader created.',
      'Rendering SFX block 11/32 -> 1.718750e-01']);
    const log = (await logLines(page)).join('\n');
    assert.ok(!/Error|No sound device/.test(log), log);

    // Moving frames, then Space holds the picture.
    const first = await captureFrame(page);
    await new Promise(resolve => setTimeout(resolve, 1500));
    const second = await captureFrame(page);
    assert.ok(!first.pixels.equals(second.pixels), 'the frames move');
    await page.keyboard.press('Space');
    await captureFrame(page);  // rendered before the pause was seen, perhaps
    const paused = await captureFrame(page);
    await new Promise(resolve => setTimeout(resolve, 1500));
    assert.ok(paused.pixels.equals((await captureFrame(page)).pixels), 'the paused picture stands');

    // Escape ends the demo: full screen is left and the page says so.
    await page.keyboard.press('Escape');
    await waitFor(page, () => !document.getElementById('ended').hidden, undefined, 30000);
    const end = await page.evaluate(() => ({
      text: document.getElementById('ended-text').textContent,
      button: document.getElementById('again').textContent,
      log: !document.getElementById('log').hidden && getComputedStyle(document.getElementById('log')).display,
      canvas: getComputedStyle(document.getElementById('canvas')).display,
      fullScreen: !!document.fullscreenElement, code: lumenfalls.page.exitCode}));
    assert.deepEqual(end, {text: 'The demo has ended.', button: 'Play again', log: 'block',
                           canvas: 'none', fullScreen: false, code: 0});
    assert.deepEqual(page.errors, []);
  } finally {
    await close(browser, server);
  }
}

async function exact(server) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfalls-web-'));
  const browser = await launch();
  try {
    const page = await openPage(browser, server, '?test-song=67.7,68.3');
    await page.waitForSelector('#control-7', {visible: true});
    const rate = await page.$eval('#control-5', box => /@ (\d+) Hz$/.exec(box.options[0].text)[1]);
    await chooseSettings(page, {resolution: `640 x 360 @ ${rate} Hz`, fsaa: '1x (None)',
                                sfx: '512x512 px', scene: 'Branch', mute: false});
    await page.click('#control-7');
    await waitFor(page, () => !!(lumenfalls.audio && lumenfalls.audio.written));

    // The song from Branch's first sample frame, as the seek chose it, for half a second.
    const firstFrame = Math.floor(44100 * branchStart), frames = 22050;
    const played = Buffer.from(await page.evaluate(frames => {
      const samples = HEAP16.subarray(lumenfalls.audio.written.samples >> 1)
                          .subarray(0, 2 * frames);
      let text = '';
      const bytes = new Uint8Array(samples.buffer, samples.byteOffset, samples.byteLength);
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    }, frames), 'base64');
    const web = new Int16Array(played.buffer, played.byteOffset, 2 * frames);

    // A frame at an exact time: the audio position held one second into the scene.
    await page.evaluate(() => lumenfalls.audio.held = 44100);
    await captureFrame(page);  // perhaps rendered before the position was held
    const frame = await captureFrame(page);
    const time = (44100 * 2.2675736961451248e-05 + branchStart).toPrecision(17);
    assert.deepEqual(page.errors, []);

    const wav = path.join(work, 'song.wav'), png = path.join(work, 'frame.png');
    execFileSync(captureTool, ['--audio-only', wav, '--from', String(firstFrame / 44100),
                               '--to', String((firstFrame + frames) / 44100), '--sfx-size', '512'],
                 {stdio: 'inherit'});
    execFileSync(captureTool, ['--png', png, '--frame', time, '--size', '640x360', '--fsaa', '1'],
                 {stdio: 'inherit'});

    const desktop = readWavSamples(wav);
    assert.equal(desktop.length, web.length);
    let largest = 0, loudest = 0;
    for (let i = 0; i < web.length; i++) {
      largest = Math.max(largest, Math.abs(web[i] - desktop[i]));
      loudest = Math.max(loudest, Math.abs(desktop[i]));
    }
    console.log(`song: ${frames} sample frames from ${firstFrame}, largest difference ${largest} ` +
                `of 32768 (loudest sample ${loudest})`);
    assert.ok(loudest > 1000, 'the span is not silence');
    assert.ok(largest <= 2, `the page's song differs from the desktop's by ${largest}`);

    const difference = pictureDifference(readPng(png), frame, 8, true);
    console.log(`frame at ${time} s: largest channel difference ${difference.largest} of 255, ` +
                `${(100 * difference.farShare).toFixed(3)} % of pixels more than 8 apart`);
    assert.ok(difference.farShare <= 0.001, `the frames differ: ${JSON.stringify(difference)}`);
  } finally {
    await close(browser, server);
    fs.rmSync(work, {recursive: true, force: true});
  }
}

async function closeSettings(server) {
  const browser = await launch();
  try {
    const page = await openPage(browser, server);
    await page.waitForSelector('#control-7', {visible: true});
    await page.keyboard.press('Escape');
    await waitFor(page, () => !document.getElementById('ended').hidden, undefined, 30000);
    const shown = await page.evaluate(() => ({
      text: document.getElementById('ended-text').textContent,
      log: document.getElementById('log').textContent,
      settings: document.querySelectorAll('.settings-window').length,
      code: lumenfalls.page.exitCode}));
    assert.deepEqual(shown, {text: 'The settings window was closed.', log: '', settings: 1, code: 0});
    assert.deepEqual(page.errors, []);
  } finally {
    await close(browser, server);
  }
}

async function noWebGl2(server) {
  const browser = await launch(['--disable-webgl2']);
  try {
    const page = await openPage(browser, server);
    await waitFor(page, () => !document.getElementById('fatal').hidden, undefined, 60000);
    const message = 'Lumenfalls cannot start: no WebGL 2 (this browser offers none, or it is turned off)';
    const shown = await page.evaluate(() => ({
      fatal: document.getElementById('fatal').textContent,
      log: document.getElementById('log').textContent,
      settings: document.querySelectorAll('.settings-window').length,
      button: !document.getElementById('ended').hidden && document.getElementById('again').textContent,
      code: lumenfalls.page.exitCode}));
    assert.deepEqual(shown, {fatal: message, log: message + '\n', settings: 0, button: 'Try again', code: 1});
    assert.deepEqual(page.errors, []);
  } finally {
    await close(browser, server);
  }
}

// ---- Keys, aborts, full screen and background tabs -------------------------------------

// Records what the page asks of the browser that needs the visitor's gesture (full screen,
// an audio context, MIDI access), from the page's next load on, reloads included.
async function recordRequests(page) {
  const requests = [];
  await page.exposeFunction('lumenfallsTestRecord', what => requests.push(what));
  await page.evaluateOnNewDocument(() => {
    const record = what => window.lumenfallsTestRecord(what);
    const requestFullscreen = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...options) {
      record('full screen');
      return requestFullscreen.apply(this, options);
    };
    const Context = window.AudioContext;
    window.AudioContext = class extends Context {
      constructor(...options) {
        super(...options);
        record('audio context');
      }
    };
    const requestMidi = navigator.requestMIDIAccess;
    if (requestMidi) navigator.requestMIDIAccess = (...options) => {
      record('MIDI');
      return requestMidi.apply(navigator, options);
    };
  });
  return requests;
}

const endShown = page => waitFor(page, () => !document.getElementById('ended').hidden, undefined, 30000);

async function keys(server) {
  const browser = await launch();
  try {
    const page = await openPage(browser, server);
    const requests = await recordRequests(page);
    await page.reload();
    await page.waitForSelector('#control-7', {visible: true});

    // Escape closes the window; Enter on the end page's focused button loads the page again,
    // and the gone window's "Offend!" asks for nothing.
    await page.keyboard.press('Escape');
    await endShown(page);
    assert.deepEqual(await page.evaluate(() => [document.activeElement.id, document.activeElement.textContent]),
                     ['again', 'Open it again']);
    await Promise.all([page.waitForNavigation({timeout: 30000}), page.keyboard.press('Enter')]);
    await page.waitForSelector('#control-7', {visible: true});
    assert.deepEqual(await page.evaluate(() => [document.getElementById('ended').hidden,
                                                document.querySelectorAll('.settings-window').length]),
                     [true, 1], 'the settings window again');
    assert.deepEqual(requests, [], 'Enter on the end page asks for nothing');

    // Enter on the focused close box closes the window and starts nothing.
    await page.focus('.settings-window .close');
    await page.keyboard.press('Enter');
    await endShown(page);
    const shown = await page.evaluate(() => ({
      text: document.getElementById('ended-text').textContent,
      log: document.getElementById('log').textContent,
      code: lumenfalls.page.exitCode, playing: document.body.classList.contains('playing')}));
    assert.deepEqual(shown, {text: 'The settings window was closed.', log: '', code: 0, playing: false});
    assert.deepEqual(requests, [], 'Enter on the close box asks for nothing');
    assert.deepEqual(page.errors, []);
  } finally {
    await close(browser, server);
  }
}

// A new page of the browser with the test's short song (or the span song, in seconds),
// started at Branch at 640 x 360, muted or not, by a click on "Offend!".
async function startDemo(browser, server, mute = true, song = '67.74,67.84') {
  const page = await openPage(browser, server, `?test-song=${song}`);
  await page.waitForSelector('#control-7', {visible: true});
  const rate = await page.$eval('#control-5', box => /@ (\d+) Hz$/.exec(box.options[0].text)[1]);
  await chooseSettings(page, {resolution: `640 x 360 @ ${rate} Hz`, fsaa: '1x (None)',
                              sfx: '512x512 px', scene: 'Branch', mute});
  await page.click('#control-7');
  return page;
}

const playing = page => waitFor(page, () => !!(lumenfalls.audio && lumenfalls.audio.written));

// How the page looks once the program has stopped: the message, the button, the sound, full
// screen, the exit code, and whether frames still come.
async function stoppedPage(page) {
  await endShown(page);
  await waitFor(page, () => !lumenfalls.audio.context || lumenfalls.audio.context.state === 'closed',
                undefined, 10000);
  const presented = await page.evaluate(() => lumenfalls.display.presented);
  await new Promise(resolve => setTimeout(resolve, 1000));
  return page.evaluate(presented => ({
    fatal: !document.getElementById('fatal').hidden && document.getElementById('fatal').textContent,
    button: document.activeElement.id === 'again' && document.getElementById('again').textContent,
    log: document.getElementById('log').textContent.trimEnd().split('\n').pop(),
    sound: lumenfalls.audio.context ? lumenfalls.audio.context.state : 'none',
    fullScreen: !!document.fullscreenElement, playing: document.body.classList.contains('playing'),
    code: lumenfalls.page.exitCode, frames: lumenfalls.display.presented - presented}), presented);
}

async function abortScenario(server) {
  const browser = await launch();
  try {
    // While the demo plays, in full screen and with its sound: the runtime's abort.
    const page = await startDemo(browser, server, false);
    await playing(page);
    assert.deepEqual(await page.evaluate(() => [!!document.fullscreenElement, lumenfalls.audio.context.state]),
                     [true, 'running'], 'full screen and sound before the abort');
    const thrown = await page.evaluate(() => {
      try {
        abort('a test of the page');
      } catch (error) {
        return String(error);
      }
    });
    assert.match(thrown, /^RuntimeError: Aborted\(a test of the page\)/);
    const message = 'Lumenfalls has stopped: a test of the page';
    assert.deepEqual(await stoppedPage(page), {fatal: message, button: 'Try again', log: message,
                                               sound: 'closed', fullScreen: false, playing: false,
                                               code: 1, frames: 0});
    assert.deepEqual(page.errors, []);

    // While loading, in a page of its own: a trap in the program after it has waited for the
    // browser (a RuntimeError thrown where the program calls the page, as a trap there
    // would be) reaches the page as an unhandled rejection, not through the abort. The code
    // is the page's own (a script element): the browser hides the errors of the test's
    // injected functions from the page's listeners, as those of another site's scripts.
    const loading = await startDemo(browser, server);
    await waitFor(loading, () => document.getElementById('log').textContent.includes('++++ Loading bar created.'));
    await loading.addScriptTag({content: `lumenfalls.display.queue.shift = () => {
      throw new WebAssembly.RuntimeError('unreachable');
    };`});
    const cannotStart = 'Lumenfalls cannot start: RuntimeError: unreachable';
    assert.deepEqual(await stoppedPage(loading), {fatal: cannotStart, button: 'Try again', log: cannotStart,
                                                  sound: 'closed', fullScreen: false, playing: false,
                                                  code: 1, frames: 0});
    assert.deepEqual(loading.errors, ['unreachable'], 'the trap is reported as uncaught');

    // While loading: a real trap of the program's code in a task of the page (a call
    // through an index past the end of its function table), an uncaught error.
    const trapped = await startDemo(browser, server);
    await waitFor(trapped, () => document.getElementById('log').textContent.includes('++++ Loading bar created.'));
    await trapped.addScriptTag({content: 'setTimeout(() => Module.dynCall_vi(0x7fffffff, 0));'});
    const trap = await stoppedPage(trapped);
    assert.match(trap.fatal, /^Lumenfalls cannot start: RuntimeError: /);
    assert.deepEqual({...trap, fatal: ''}, {fatal: '', button: 'Try again', log: trap.fatal, sound: 'closed',
                                            fullScreen: false, playing: false, code: 1, frames: 0});
    assert.equal(trapped.errors.length, 1, trapped.errors.join('\n'));
  } finally {
    await close(browser, server);
  }
}

// Two frames 1.5 s apart differ.
async function assertFramesMove(page, what) {
  const first = await captureFrame(page);
  await new Promise(resolve => setTimeout(resolve, 1500));
  assert.ok(!first.pixels.equals((await captureFrame(page)).pixels), what);
}

async function fullScreen(server) {
  const browser = await launch();
  try {
    const page = await startDemo(browser, server);
    await playing(page);
    const state = () => page.evaluate(() => {
      const box = document.getElementById('close-demo');
      return {fullScreen: !!document.fullscreenElement, ended: !document.getElementById('ended').hidden,
              closeBox: getComputedStyle(box).display !== 'none' &&
                        `${box.getAttribute('aria-label')} ${box.getClientRects().length}`};
    });
    assert.deepEqual(await state(), {fullScreen: true, ended: false, closeBox: false});

    // The browser leaves full screen (as it does for another tab): the demo plays on in the
    // page, with its close box.
    await page.evaluate(() => document.exitFullscreen());
    await waitFor(page, () => !document.fullscreenElement, undefined, 10000);
    await assertFramesMove(page, 'the frames move out of full screen');
    assert.deepEqual(await state(), {fullScreen: false, ended: false, closeBox: 'Close 1'});
    const box = await page.$('#close-demo');
    assert.equal((await page.accessibility.snapshot({root: box})).name, 'Close');

    // A click on the demo asks for full screen again, and does nothing else.
    await page.click('#canvas');
    await waitFor(page, () => !!document.fullscreenElement, undefined, 10000);
    await assertFramesMove(page, 'the frames move after the click');
    assert.deepEqual(await state(), {fullScreen: true, ended: false, closeBox: false});

    // Out of full screen again, the close box ends the demo.
    await page.evaluate(() => document.exitFullscreen());
    await waitFor(page, () => !document.fullscreenElement, undefined, 10000);
    await page.click('#close-demo');
    await endShown(page);
    const end = await page.evaluate(() => ({
      text: document.getElementById('ended-text').textContent,
      button: document.getElementById('again').textContent, code: lumenfalls.page.exitCode,
      closeBox: getComputedStyle(document.getElementById('close-demo')).display}));
    assert.deepEqual(end, {text: 'The demo has ended.', button: 'Play again', code: 0, closeBox: 'none'});
    assert.deepEqual(page.errors, []);
  } finally {
    await close(browser, server);
  }
}

async function background(server) {
  const browser = await launch([], {backgroundThrottling: true});
  try {
    const page = await openPage(browser, server, '?test-song=67.74,67.84');
    await page.waitForSelector('#control-7', {visible: true});
    // Each swap's moment and whether the page was hidden then, as the page's clock has them.
    await page.evaluate(() => {
      const display = lumenfalls.display, swaps = display.swaps = [];
      let presented = 0;
      Object.defineProperty(display, 'presented', {
        get: () => presented,
        set: count => {
          presented = count;
          swaps.push([performance.now(), document.hidden]);
        }});
    });
    const rate = await page.$eval('#control-5', box => /@ (\d+) Hz$/.exec(box.options[0].text)[1]);
    await chooseSettings(page, {resolution: `640 x 360 @ ${rate} Hz`, fsaa: '1x (None)',
                                sfx: '512x512 px', scene: 'Branch', mute: true});
    await page.click('#control-7');
    const other = await browser.newPage();
    await other.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');

    // The loading goes on hidden and ends. Swaps 2 to 37 end its 36 compiles, each of which
    // draws a loading-screen frame and does little else: at the pace of a hidden page's
    // timers (one call a second or slower) n of them would take n - 1 seconds or more.
    await playing(page);
    const swaps = await page.evaluate(() => lumenfalls.display.swaps);
    const firstHidden = swaps.findIndex(([, hidden]) => hidden), lastCompile = 36;
    assert.ok(firstHidden >= 0 && swaps.slice(firstHidden).every(([, hidden]) => hidden),
              `hidden from swap ${firstHidden + 1} to the end of the loading`);
    const waits = lastCompile - firstHidden;
    assert.ok(waits >= 20, `hidden only from swap ${firstHidden + 1} on, late in the compiles`);
    const seconds = (swaps[lastCompile][0] - swaps[firstHidden][0]) / 1000;
    console.log(`hidden: ${waits} swaps of the compiles in ${seconds.toFixed(2)} s (one a second: ` +
                `${waits - 1} s or more), all ${swaps.length - firstHidden} of the loading in ` +
                `${((swaps[swaps.length - 1][0] - swaps[firstHidden][0]) / 1000).toFixed(1)} s`);
    assert.ok(seconds < (waits - 1) / 2, `the hidden loading waits on slowed timers`);

    // Hidden, the demo plays on and ends with the song.
    const presented = await page.evaluate(() => lumenfalls.display.presented);
    await waitFor(page, presented => lumenfalls.display.presented >= presented + 3, presented, 30000);
    assert.deepEqual(await page.evaluate(() => [document.hidden, document.getElementById('ended').hidden]),
                     [true, true], 'hidden, the demo plays on');
    await page.evaluate(() => lumenfalls.audio.held = Math.ceil(188.01 * 44100 - 67.73999786376953 * 44100));
    await endShown(page);
    assert.deepEqual(await page.evaluate(() => [document.hidden, document.getElementById('ended-text').textContent,
                                                lumenfalls.page.exitCode]),
                     [true, 'The demo has ended.', 0]);
    assert.deepEqual(page.errors, []);
  } finally {
    await close(browser, server);
  }
}

const endPage = page => page.evaluate(() => ({
  fatal: !document.getElementById('fatal').hidden && document.getElementById('fatal').textContent,
  button: !document.getElementById('ended').hidden && document.getElementById('again').textContent,
  sound: lumenfalls.audio && lumenfalls.audio.context ? lumenfalls.audio.context.state : 'none',
  song: !!(lumenfalls.audio && lumenfalls.audio.written),
  fullScreen: !!document.fullscreenElement, code: lumenfalls.page.exitCode}));

// The WebGL context taken away while the song renders: the loading stops with a message
// rather than keep blocks read back from a lost context.
async function lostWhileLoading(server) {
  const browser = await launch();
  try {
    const page = await startDemo(browser, server, false, '67.74,80');  // blocks 11 to 13
    // Lost in the animation frame after block 11's line, before block 12 renders.
    await page.waitForFunction(() => {
      if (!document.getElementById('log').textContent.includes('Rendering SFX block 11/32')) return false;
      GLctx.getExtension('WEBGL_lose_context').loseContext();
      return true;
    }, {polling: 'raf', timeout: 480000});
    await waitFor(page, () => !document.getElementById('ended').hidden, undefined, 60000);
    const message = 'Lumenfalls cannot start: the graphics context was lost while loading';
    assert.deepEqual(await endPage(page), {fatal: message, button: 'Try again', sound: 'closed',
                                           song: false, fullScreen: false, code: 1});
    const log = (await logLines(page)).join('\n');
    assert.ok(!log.includes('Rendering SFX block 12/32'), log);
    assert.ok(log.endsWith(message + '\n'), log);
    assert.deepEqual(page.errors, []);
  } finally {
    await close(browser, server);
  }
}

// The WebGL context taken away while the demo plays: the sound plays on, and when the
// context comes back the frames come back at the same clock; one that stays away ends the
// demo with a message.
async function lostWhilePlaying(server) {
  const browser = await launch();
  try {
    const page = await startDemo(browser, server, false);
    await playing(page);
    await page.evaluate(() => lumenfalls.audio.held = 44100);
    await captureFrame(page);  // perhaps rendered before the position was held
    const before = await captureFrame(page);
    const sound = () => page.evaluate(() => ({start: lumenfalls.audio.start,
                                              state: lumenfalls.audio.context.state}));
    const heard = await sound();

    const logged = line => waitFor(page, line => document.getElementById('log').textContent.includes(line),
                                   line, 120000);
    await page.evaluate(() => {
      window.loseContext = GLctx.getExtension('WEBGL_lose_context');
      loseContext.loseContext();
    });
    await logged('Graphics context lost: the picture waits for it to come back.');
    assert.deepEqual(await sound(), heard, 'the sound plays on');
    await page.evaluate(() => loseContext.restoreContext());
    await logged('Graphics context back: programs, textures and render targets made again.');
    await captureFrame(page);
    const after = await captureFrame(page);
    assert.ok(after.pixels.equals(before.pixels), 'the frame at the held time is drawn as before');
    assert.deepEqual(await sound(), heard, 'the sound was never started again');

    await page.evaluate(() => loseContext.loseContext());
    await waitFor(page, () => !document.getElementById('ended').hidden, undefined, 60000);
    assert.deepEqual(await endPage(page), {
      fatal: 'Lumenfalls has stopped: the graphics context was lost and did not come back',
      button: 'Try again', sound: 'closed', song: true, fullScreen: false, code: 1});
    assert.deepEqual(page.errors, []);
  } finally {
    await close(browser, server);
  }
}

// ---- Arrival, display modes and touch screens ------------------------------------------

// Answers the page's requests for one file of its folder with `answer(request, count)`,
// count being the requests for it so far, 1 for the first; every other request goes on.
async function interceptFile(page, name, answer) {
  let count = 0;
  await page.setRequestInterception(true);
  page.on('request', request => {
    if (new URL(request.url()).pathname === `/${name}`) answer(request, ++count);
    else request.continue();
  });
}

// What the page shows before the program has drawn anything of its own, and after.
const arrivalState = page => page.evaluate(() => {
  const starting = document.getElementById('starting'), fatal = document.getElementById('fatal');
  return {
    loading: !!starting && starting.getClientRects().length > 0 &&
             `${starting.getAttribute('role')}: ${starting.textContent.trim()}`,
    settings: document.querySelectorAll('.settings-window').length,
    fatal: !fatal.hidden && fatal.textContent,
    button: document.activeElement.id === 'again' && document.getElementById('again').textContent,
    code: lumenfalls.page.exitCode ?? null};
});

async function starting(server) {
  const browser = await launch();
  try {
    // The program's code held back: the page says it is loading, also once lumenfalls.js
    // has run, and gives way to the settings window when the code arrives.
    let release = null;
    const page = await openPage(browser, server, '', {prepare: page => interceptFile(
        page, 'lumenfalls.wasm', request => release = () => request.continue())});
    await waitFor(page, () => typeof wasmBinaryFile === 'string', undefined, 30000);
    await new Promise(resolve => setTimeout(resolve, 500));
    assert.ok(release, 'the code was asked for');
    assert.deepEqual(await arrivalState(page), {loading: 'status: Loading Lumenfalls…', settings: 0,
                                                fatal: false, button: false, code: null});
    release();
    await page.waitForSelector('#control-7', {visible: true, timeout: 60000});
    assert.deepEqual(await arrivalState(page), {loading: false, settings: 1, fatal: false, button: false,
                                                code: null});
    assert.deepEqual(page.errors, []);

    // The first request fails; "Try again" loads the page afresh, which works.
    const tail = '. Check the connection and try again.';
    const failures = [
      {what: 'a failed request for the code', name: 'lumenfalls.wasm',
       answer: request => request.abort('failed'),
       fatal: `Lumenfalls could not be loaded: lumenfalls.wasm did not arrive (Failed to fetch)${tail}`,
       errors: [/^console: Failed to load resource: net::ERR_FAILED$/]},
      {what: 'no code on the server', name: 'lumenfalls.wasm',
       answer: request => request.respond({status: 404, contentType: 'text/plain', body: 'Not found'}),
       fatal: `Lumenfalls could not be loaded: lumenfalls.wasm did not arrive (HTTP 404)${tail}`,
       errors: [/^console: Failed to load resource: .*404/]},
      {what: "the server's page in place of the code", name: 'lumenfalls.wasm',
       answer: request => request.respond({status: 200, contentType: 'text/html', body: '<!doctype html>'}),
       fatal: /^Lumenfalls could not be loaded: lumenfalls\.wasm could not be compiled \(.+\)\. Check /,
       errors: []},
      {what: 'no script on the server', name: 'lumenfalls.js',
       answer: request => request.respond({status: 404, contentType: 'text/plain', body: 'Not found'}),
       fatal: `Lumenfalls could not be loaded: lumenfalls.js did not arrive${tail}`,
       errors: [/^console: Failed to load resource: .*404/]},
    ];
    for (const failure of failures) {
      const failed = await openPage(browser, server, '', {prepare: page => interceptFile(
          page, failure.name, (request, count) => count === 1 ? failure.answer(request) : request.continue())});
      await waitFor(failed, () => !document.getElementById('ended').hidden, undefined, 30000);
      const state = await arrivalState(failed);
      if (failure.fatal instanceof RegExp) {
        assert.match(state.fatal, failure.fatal, failure.what);
        state.fatal = 'matched';
      }
      assert.deepEqual(state, {loading: false, settings: 0, fatal: failure.fatal instanceof RegExp ? 'matched' : failure.fatal,
                               button: 'Try again', code: 1}, failure.what);
      assert.equal(failed.errors.length, failure.errors.length, `${failure.what}: ${failed.errors.join('\n')}`);
      failure.errors.forEach((error, i) => assert.match(failed.errors[i], error, failure.what));

      await Promise.all([failed.waitForNavigation({timeout: 30000}), failed.click('#again')]);
      await failed.waitForSelector('#control-7', {visible: true, timeout: 60000});
      assert.deepEqual(await arrivalState(failed), {loading: false, settings: 1, fatal: false, button: false,
                                                    code: null}, `${failure.what}: tried again`);
      assert.equal(failed.errors.length, failure.errors.length, `${failure.what}: ${failed.errors.join('\n')}`);
      await failed.close();
    }
  } finally {
    await close(browser, server);
  }
}

// The Resolution box: its items and the one chosen.
async function resolutionBox(page) {
  await page.waitForSelector('#control-5', {visible: true, timeout: 60000});
  return page.$eval('#control-5', box => ({items: Array.from(box.options).map(option => option.text),
                                           chosen: box.selectedIndex >= 0 && box.options[box.selectedIndex].text}));
}

// The browser's animation frames at `rate` per second as the page's clock sees them, or none
// at all (0: the rate cannot be measured), from the page's next load on.
const frameRate = rate => page => page.evaluateOnNewDocument(rate => {
  const request = window.requestAnimationFrame.bind(window);
  let time = 0;
  window.requestAnimationFrame = rate ? callback => request(() => callback(time += 1000 / rate)) : () => 0;
}, rate);

async function modes(server) {
  const browser = await launch();
  try {
    // A phone held upright, 1080 x 2400 device pixels: the screen turned, and the 16:9 sizes
    // that fit on it, before its upright size.
    const phone = await openPage(browser, server, '', {metrics: {
      width: 432, height: 960, deviceScaleFactor: 2.5, mobile: true, screenWidth: 432, screenHeight: 960}});
    const upright = await resolutionBox(phone);
    const rate = /@ (\d+) Hz$/.exec(upright.items[0])[1];
    assert.deepEqual(upright, {
      items: ['2400 x 1080', '1920 x 1080', '1600 x 900', '1366 x 768', '1280 x 720', '1024 x 576',
              '960 x 540', '854 x 480', '640 x 360', '1080 x 2400'].map(size => `${size} @ ${rate} Hz`),
      chosen: `1280 x 720 @ ${rate} Hz`});
    assert.deepEqual(phone.errors, []);

    // A screen of 1920 x 1080 drawing 144 frames a second, or at a rate that cannot be
    // measured: 1280 x 720 is chosen all the same.
    for (const rate of [144, 0]) {
      const page = await openPage(browser, server, '', {
        metrics: {width: 1920, height: 1080, screenWidth: 1920, screenHeight: 1080}, prepare: frameRate(rate)});
      assert.deepEqual(await resolutionBox(page), {
        items: ['1920 x 1080', '1600 x 900', '1366 x 768', '1280 x 720', '1024 x 576', '960 x 540',
                '854 x 480', '640 x 360'].map(size => `${size} @ ${rate} Hz`),
        chosen: `1280 x 720 @ ${rate} Hz`}, `at ${rate} Hz`);
      assert.deepEqual(page.errors, []);
    }

    // A small screen, 1024 x 600 at 120 Hz: the largest 16:9 size on it.
    const small = await openPage(browser, server, '', {
      metrics: {width: 1024, height: 600, screenWidth: 1024, screenHeight: 600}, prepare: frameRate(120)});
    assert.deepEqual(await resolutionBox(small), {
      items: ['1024 x 600', '1024 x 576', '960 x 540', '854 x 480', '640 x 360'].map(size => `${size} @ 120 Hz`),
      chosen: '1024 x 576 @ 120 Hz'});
    assert.deepEqual(small.errors, []);
  } finally {
    await close(browser, server);
  }
}

// Whether the picture stands: two frames 1.5 s apart are the same.
async function framesStand(page) {
  await captureFrame(page);  // rendered before the last tap was seen, perhaps
  const first = await captureFrame(page);
  await new Promise(resolve => setTimeout(resolve, 1500));
  return first.pixels.equals((await captureFrame(page)).pixels);
}

async function touch(server) {
  const browser = await launch();
  try {
    // A tablet's touch screen: the demo started by a tap on "Offend!".
    const page = await openPage(browser, server, '?test-song=67.74,67.84', {prepare: (page, session) =>
        session.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5})});
    await page.waitForSelector('#control-7', {visible: true});
    assert.ok(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), 'a coarse pointer');
    const rate = await page.$eval('#control-5', box => /@ (\d+) Hz$/.exec(box.options[0].text)[1]);
    await chooseSettings(page, {resolution: `640 x 360 @ ${rate} Hz`, fsaa: '1x (None)',
                                sfx: '512x512 px', scene: 'Branch', mute: true});
    await page.tap('#control-7');
    await playing(page);

    // In full screen the close box shows; frames move.
    const state = () => page.evaluate(() => {
      const box = document.getElementById('close-demo');
      return {fullScreen: !!document.fullscreenElement, ended: !document.getElementById('ended').hidden,
              closeBox: getComputedStyle(box).display !== 'none' && box.getClientRects().length > 0};
    });
    assert.deepEqual(await state(), {fullScreen: true, ended: false, closeBox: true});
    assert.equal(await framesStand(page), false, 'the frames move');

    // A tap pauses, as Space does; another resumes. A click of a mouse does neither.
    const middle = await page.evaluate(() => [innerWidth / 2, innerHeight / 2]);
    await page.touchscreen.tap(...middle);
    assert.equal(await framesStand(page), true, 'a tap pauses');
    await page.touchscreen.tap(...middle);
    assert.equal(await framesStand(page), false, 'another tap resumes');
    await page.mouse.click(...middle);
    assert.equal(await framesStand(page), false, 'a click does not pause');
    assert.deepEqual(await state(), {fullScreen: true, ended: false, closeBox: true});

    // A tap on the close box ends the demo.
    await page.tap('#close-demo');
    await endShown(page);
    const end = await page.evaluate(() => ({
      text: document.getElementById('ended-text').textContent,
      button: document.getElementById('again').textContent, code: lumenfalls.page.exitCode,
      fullScreen: !!document.fullscreenElement}));
    assert.deepEqual(end, {text: 'The demo has ended.', button: 'Play again', code: 0, fullScreen: false});
    assert.deepEqual(page.errors, []);
  } finally {
    await close(browser, server);
  }
}

// ---- The form, links to moments -----------------------------------------------------

// The accessible names and the keyboard's way through the form, and MIDI asked for only
// when the visitor checks its box (or has granted it before).
async function form(server) {
  const browser = await launch();
  try {
    const page = await openPage(browser, server, '?test-song=67.74,67.84');
    const requests = await recordRequests(page);
    await page.reload();
    await page.waitForSelector('#control-7', {visible: true});

    // Each box is named by its caption; the MIDI box is off.
    const tree = await page.accessibility.snapshot({root: await page.$('.settings-window')});
    const named = [];
    const walk = node => {
      if (['combobox', 'checkbox', 'button'].includes(node.role))
        named.push(`${node.role} ${node.name}${node.role === 'checkbox' ? ' ' + node.checked : ''}`);
      (node.children || []).forEach(walk);
    };
    walk(tree);
    assert.deepEqual(named, ['button Close', 'combobox Resolution:', 'checkbox Mute false', 'combobox FSAA:',
                             'combobox SFX Buffer:', 'combobox Scene:', 'checkbox MIDI controllers false',
                             'button Offend!']);

    // Tab goes through the form in its order, and the focused control shows it.
    await page.focus('.settings-window .close');
    const order = [];
    for (let i = 0; i < 7; i++) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => {
        const focused = document.activeElement;
        const control = focused.closest('[id^="control-"], #midi-controllers') || focused;
        return `${control.id} ${getComputedStyle(focused).outlineStyle}`;
      }));
    }
    assert.deepEqual(order, ['control-5 solid', 'control-6 solid', 'control-8 solid', 'control-9 solid',
                             'control-10 solid', 'midi-controllers solid', 'control-7 solid']);

    // Unchecked, "Offend!" asks for full screen and sound but not for MIDI.
    const rate = await page.$eval('#control-5', box => /@ (\d+) Hz$/.exec(box.options[0].text)[1]);
    const settings = {resolution: `640 x 360 @ ${rate} Hz`, fsaa: '1x (None)', sfx: '512x512 px', mute: true};
    await chooseSettings(page, settings);
    await page.click('#control-7');
    await waitFor(page, () => document.body.classList.contains('playing'), undefined, 30000);
    assert.deepEqual(requests, ['full screen', 'audio context']);

    // Checked, it asks for MIDI too.
    requests.length = 0;
    await page.reload();
    await page.waitForSelector('#midi-controllers input', {visible: true});
    await page.click('#midi-controllers input');
    assert.equal(await page.$eval('#midi-controllers input', box => box.checked), true);
    await chooseSettings(page, settings);
    await page.click('#control-7');
    await waitFor(page, () => document.body.classList.contains('playing'), undefined, 30000);
    assert.deepEqual(requests.sort(), ['MIDI', 'audio context', 'full screen']);
    assert.deepEqual(page.errors, []);

    // Where the visitor has granted MIDI before, the box starts checked.
    await browser.defaultBrowserContext().overridePermissions(`http://127.0.0.1:${server.address().port}`, ['midi']);
    const granted = await openPage(browser, server);
    await granted.waitForSelector('#midi-controllers input', {visible: true});
    await waitFor(granted, () => document.querySelector('#midi-controllers input').checked, undefined, 10000);
    assert.deepEqual(granted.errors, []);
  } finally {
    await close(browser, server);
  }
}

// A link to a moment preselects it; the demo starts there; C and the end page copy the link
// to the moment shown.
async function moment(server) {
  const browser = await launch();
  try {
    const origin = `http://127.0.0.1:${server.address().port}`;
    await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write',
                                                                   'clipboard-sanitized-write']);
    const scene = page => page.$eval('#control-10', box => box.options[box.selectedIndex].text);

    // A scene's name in any case and spacing, decoded; a new moment in the address while the
    // window shows; a text that names nothing keeps the choice and says so in the log.
    const page = await openPage(browser, server, '?test-song=100,100.1#t=forest%20INSIDE%20ii');
    await page.waitForSelector('#control-7', {visible: true});
    assert.equal(await scene(page), 'Forest Inside II');
    await page.evaluate(() => location.hash = 't=branch');
    await waitFor(page, () => document.getElementById('control-10').selectedIndex === 2, undefined, 10000);
    await page.evaluate(() => location.hash = 't=nowhere');
    await waitFor(page, () => document.getElementById('log').textContent.includes('"nowhere"'), undefined, 10000);
    assert.equal(await scene(page), 'Branch');

    // Seconds: the Scene box shows their scene, and the demo starts at them, not at the
    // scene's start (92.9 s).
    await page.evaluate(() => location.hash = 't=100');
    await waitFor(page, () => document.getElementById('control-10').selectedIndex === 3, undefined, 10000);
    const rate = await page.$eval('#control-5', box => /@ (\d+) Hz$/.exec(box.options[0].text)[1]);
    await chooseSettings(page, {resolution: `640 x 360 @ ${rate} Hz`, fsaa: '1x (None)', sfx: '512x512 px',
                                mute: true});
    await page.click('#control-7');
    await waitFor(page, () => lumenfalls.display.moment > 0);
    const started = await page.evaluate(() => lumenfalls.display.moment);
    assert.ok(started >= 100 && started < 104, `the demo started at ${started} s`);

    // C copies the link to the moment shown (held by Space).
    await page.keyboard.press('Space');
    await captureFrame(page);
    await captureFrame(page);
    await page.keyboard.press('c');
    await waitFor(page, () => !document.getElementById('note').hidden, undefined, 10000);
    const shown = await page.evaluate(() => lumenfalls.display.moment);
    const link = `${origin}/index.html?test-song=100,100.1#t=${(Math.floor(shown * 10) / 10).toFixed(1)}`;
    assert.deepEqual(await page.evaluate(async () => [document.getElementById('note').textContent,
                                                      await navigator.clipboard.readText()]),
                     [`Link copied: ${link}`, link]);

    // The end page offers the same link; its first button has the focus.
    await page.keyboard.press('Escape');
    await endShown(page);
    await page.evaluate(() => navigator.clipboard.writeText(''));
    assert.deepEqual(await page.evaluate(() => [document.activeElement.id,
                                                document.getElementById('copy-link').hidden]), ['again', false]);
    await page.click('#copy-link');
    await waitFor(page, () => document.getElementById('note').textContent.startsWith('Link copied'), undefined, 10000);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    assert.deepEqual(page.errors, []);

    // The copied link preselects its moment.
    const opened = await browser.newPage();
    await opened.goto(link);
    await opened.waitForSelector('#control-7', {visible: true});
    assert.equal(await scene(opened), 'Mountains');
  } finally {
    await close(browser, server);
  }
}

(async () => {
  const scenarios = {flow, exact, close: closeSettings, nowebgl2: noWebGl2, keys, abort: abortScenario,
                     fullscreen: fullScreen, background,
                     lostloading: lostWhileLoading, lostplay: lostWhilePlaying,
                     starting, modes, touch, form, moment};
  assert.ok(scenarios[scenario] && pageDir,
            `usage: node page_test.js ${Object.keys(scenarios).join('|')} PAGE_DIR [CAPTURE_TOOL]`);
  const started = Date.now();
  await scenarios[scenario](await serve(pageDir));
  console.log(`web ${scenario}: passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
})().catch(error => {
  console.error(error);
  process.exit(1);
});
