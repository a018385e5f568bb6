// The web half of bench/web.sh: the page in headless Chromium (tests/web/browser.js), cold,
// with the settings window's defaults at 640 x 360. Prints one JSON line: the seconds of
// the loading's shader steps and of its music blocks, timed by the log lines that open
// and close them as they reach the page, and the milliseconds per frame at each moment
// given (the audio position held there, the mean over several frames).
// Usage: node bench/web.js PAGE_DIR MOMENT...
'use strict';
const path = require('node:path');
const {serve, launch, close, openPage, waitFor, chooseSettings} =
    require(path.join(__dirname, '../tests/web/browser.js'));

const [pageDir, ...moments] = process.argv.slice(2);
const framesPerMoment = 3;

(async () => {
  const server = await serve(pageDir);
  const browser = await launch();
  try {
    const page = await openPage(browser, server);
    await page.waitForSelector('#control-7', {visible: true});
    const rate = await page.$eval('#control-5', box => /@ (\d+) Hz$/.exec(box.options[0].text)[1]);
    await chooseSettings(page, {resolution: `640 x 360 @ ${rate} Hz`, fsaa: '36x',
                                sfx: '512x512 px', scene: 'Forest Mountains', mute: false});
    // Each log line with the moment it reached the page.
    await page.evaluate(() => {
      const log = lumenfalls.page.log;
      lumenfalls.page.timed = [];
      lumenfalls.page.log = line => {
        lumenfalls.page.timed.push([performance.now(), line]);
        log(line);
      };
    });
    await page.click('#control-7');
    await waitFor(page, () => !!(lumenfalls.audio && lumenfalls.audio.written), undefined, 1800000);
    const times = await page.evaluate(() => {
      const at = text => lumenfalls.page.timed.find(([, line]) => line.includes(text))[0];
      return {start: at('Creating Loading bar'), shaders: at('++++ SFX shader created.'),
              music: at('Rendering SFX block 31/32')};
    });

    const frames = {};
    for (const moment of moments) {
      await page.evaluate(moment => lumenfalls.audio.held = Math.round(moment * 44100), +moment);
      const presented = () => page.evaluate(() => lumenfalls.display.presented);
      const first = await presented();
      await waitFor(page, first => lumenfalls.display.presented >= first + 2, first);
      const mark = () => page.evaluate(() => [lumenfalls.display.presentedAt, lumenfalls.display.presented]);
      const started = await mark();
      await waitFor(page, n => lumenfalls.display.presented >= n, started[1] + framesPerMoment);
      const ended = await mark();
      frames[moment] = (ended[0] - started[0]) / (ended[1] - started[1]);
    }
    console.log(JSON.stringify({shaders: (times.shaders - times.start) / 1000,
                                music: (times.music - times.shaders) / 1000, frames}));
  } finally {
    await close(browser, server);
  }
})().catch(error => {
  console.error(error);
  process.exit(1);
});
