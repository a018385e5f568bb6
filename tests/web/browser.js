// The page in headless Chromium, shared by the web tests and the web benchmark: a server
// of the page's folder on the loopback address, Chromium (the system's, through
// puppeteer-core) on Mesa's llvmpipe, the page on a screen of 1280 x 720 device pixels,
// its frames as the demo's swap reads them, and its settings chosen as a user would.
// Chromium's own SwiftShader plays the page too, but takes minutes to compile its shaders
// here, so WebGL goes through ANGLE to the system's OpenGL (EGL, no display needed).
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

function serve(folder) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.replace(/^\/$/, '/index.html');
    const file = path.join(folder, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      response.end(data);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Chromium as puppeteer starts it, which turns off the slowing of timers in background tabs;
// `backgroundThrottling` keeps Chromium's own default, as a visitor's browser has it.
async function launch(extraArguments = [], {backgroundThrottling = false} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumenfalls-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    protocolTimeout: 600000,
    defaultViewport: null,
    ignoreDefaultArgs: backgroundThrottling ? ['--disable-background-timer-throttling',
                                               '--disable-backgrounding-occluded-windows',
                                               '--disable-renderer-backgrounding'] : false,
    args: ['--headless=new', '--no-sandbox', '--use-angle=gl-egl', '--ignore-gpu-blocklist',
           // A software draw of a music block may take longer than the watchdog allows.
           '--disable-gpu-watchdog',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--window-size=1280,720', `--user-data-dir=${profile}`,
           ...extraArguments],
  });
  browser.profile = profile;
  return browser;
}

async function close(browser, server) {
  await browser.close();
  fs.rmSync(browser.profile, {recursive: true, force: true});
  server.close();
}

// The page on a screen of 1280 x 720 device pixels (or the metrics given, as
// Emulation.setDeviceMetricsOverride takes them), its errors collected: uncaught ones and
// the console's (marked "console: "). `prepare(page, session)` runs before the page loads.
async function openPage(browser, server, query = '', {metrics = {}, prepare} = {}) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Emulation.setDeviceMetricsOverride', {
    width: 1280, height: 720, deviceScaleFactor: 1, mobile: false,
    screenWidth: 1280, screenHeight: 720, ...metrics});
  page.errors = [];
  page.on('pageerror', error => page.errors.push(error.message));
  page.on('console', message => {
    if (message.type() === 'error') page.errors.push(`console: ${message.text()}`);
  });
  if (prepare) await prepare(page, session);
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html${query}`);
  return page;
}

const logLines = page => page.evaluate(() => document.getElementById('log').textContent.split('\n'));

async function waitFor(page, test, argument, timeout = 480000) {
  await page.waitForFunction(test, {timeout, polling: 250}, argument);
}

// The next frame the demo shows, as its swap reads it: RGBA rows, the bottom one first.
async function captureFrame(page) {
  await page.evaluate(() => {
    lumenfalls.display.captured = null;
    lumenfalls.display.captureNext = true;
  });
  await waitFor(page, () => !!lumenfalls.display.captured);
  const frame = await page.evaluate(() => {
    const {width, height, pixels} = lumenfalls.display.captured;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000)
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    return {width, height, pixels: btoa(text)};
  });
  return {...frame, pixels: Buffer.from(frame.pixels, 'base64')};
}

// Sets the form as a user would: the combo boxes by their items' texts (the Scene box left
// as it is without a scene), Mute by a click.
async function chooseSettings(page, {resolution, fsaa, sfx, scene, mute}) {
  const pick = async (id, text) => {
    const index = await page.$eval(`#control-${id}`, (box, text) =>
      Array.from(box.options).findIndex(option => option.text === text), text);
    assert.ok(index >= 0, `control ${id} has no item "${text}"`);
    await page.select(`#control-${id}`, String(index));
  };
  await pick(5, resolution);
  await pick(8, fsaa);
  await pick(9, sfx);
  if (scene !== undefined) await pick(10, scene);
  if (mute) {
    await page.click('#control-6 input');
    await waitFor(page, () => document.querySelector('#control-6 input').checked, undefined, 5000);
  }
}

module.exports = {serve, launch, close, openPage, logLines, waitFor, captureFrame, chooseSettings};
