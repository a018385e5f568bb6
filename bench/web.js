// The web half of bench/web.sh: the page in headless Chromium (tests/web/browser.js), cold,
// with the settings window's defaults at 640 x 360. Prints one JSON line: the seconds of
// the loading's shader steps and of its first 8 music blocks, timed by the log lines that open
// and close them as they reach the page, and the milliseconds per frame at each moment
// given (the audio position held there, the mean over several frames) in a second run
// whose loading renders no music.
// Usage: node bench/web.js PAGE_DIR MOMENT...
'use strict';
const path = require('node:path');
const {serve, launch, close, openPage, waitFor, chooseSettings} =
    require(path.join(__dirname, '../tests/web/browser.js'));

const [pageDir, ...moments] = process.argv.slice(2);
const framesPerMoment = 3;

// The page with the settings window's defaults at 640 x 360, started; query narrows the song.
async function startDemo(browser, server, query, beforeStart = async () => {}) {
  const page = await openPage(browser, server, query);
  await page.waitForSelector('#control-7', {visible: true});
  const rate = await page.$eval('#control-5', box => /@ (\d+) Hz$/.exec(box.options[0].text)[1]);
  await chooseSettings(page, {resolution: `640 x 360 @ ${rate} Hz`, fsaa: '36x',
                              sfx: '512x512 px', scene: 'Forest Mountains', mute: false});
  await beforeStart(page);
  await page.click('#control-7');
  return page;
}

(async () => {
  const server = await serve(pageDir);
  let browser = await launch();
  try {
    // The loading, its log lines timed as they reach the page.
    const loading = await startDemo(browser, server, '', page => page.evaluate(() => {
      const log = lumenfalls.page.log;
      lumenfalls.page.timed = [];
      lumenfalls.page.log = line => {
        lumenfalls.page.timed.push([performance.now(), line]);
        log(line);
      };
    }));
    await waitFor(loading, () => lumenfalls.page.timed.some(([, line]) => line.includes('Rendering SFX block 8/32')),
                  undefined, 1800000);
    const times = await loading.evaluate(() => {
      const at = text => lumenfalls.page.timed.find(([, line]) => line.includes(text))[0];
      return {start: at('Creating Loading bar'), shaders: at('++++ SFX shader created.'),
              music: at('Rendering SFX block 8/32')};
    });
    await close(browser, {close() {}});  // the server serves the second run too

    // The frames, in a second run whose loading renders no music.
    browser = await launch();
    const page = await startDemo(browser, server, '?test-song=0,0');
    await waitFor(page, () => !!(lumenfalls.audio && lumenfalls.audio.written), undefined, 1800000);
    const frames = {};
    for (const moment of moments) {
      await page.evaluate(moment => lumenfalls.audio.held = Math.round(moment * 44100), +moment);
      const first = await page.evaluate(() => lumenfalls.display.presented);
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
