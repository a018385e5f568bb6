// The GLSL ES assembly in WebGL 2 itself, in headless Chromium: the test page (built from
// glsles_page.cpp into a folder beside the web page's) joins each program of
// glslescases.cpp, links it, draws one pixel and reads it back. Every case must link and
// paint its colour, and the page must say nothing on its console's error channel.
// Usage: node glsles_link_test.js TEST_PAGE_DIR
'use strict';
const assert = require('node:assert/strict');
const {serve, launch, close, openPage} = require('./browser.js');

const [pageDir] = process.argv.slice(2);

async function linkCases(server) {
  const browser = await launch();
  try {
    const page = await openPage(browser, server);
    // Until the page has drawn every case, or has said something on its error channels.
    const deadline = Date.now() + 120000;
    while (!page.errors.length &&
           !(await page.evaluate(() => !!window.glslesDone))) {
      assert.ok(Date.now() < deadline, 'the page did not finish its cases in two minutes');
      await new Promise(resolve => setTimeout(resolve, 250));
    }
    assert.deepEqual(page.errors, []);
    const {done, results} = await page.evaluate(() => ({done: window.glslesDone,
                                                          results: window.glslesResults || []}));
    assert.equal(done.problem, '');
    assert.ok(results.length > 0, 'the page drew no case');
    const failures = results.filter(result => result.problem !== '' ||
        result.pixel.some((level, i) => Math.abs(level - result.expected[i]) > 1));
    for (const failure of failures)
      console.log(`FAILED: ${failure.name}\n  ${failure.problem || 'painted ' + failure.pixel +
                  ', not ' + failure.expected}\n  the joined shader:\n${failure.joined}`);
    console.log(`${results.length - failures.length} of ${results.length} cases link and paint their colour`);
    assert.deepEqual(failures.map(failure => failure.name), []);
    assert.deepEqual(page.errors, []);
  } finally {
    await close(browser, server);
  }
}

(async () => {
  assert.ok(pageDir, 'usage: node glsles_link_test.js TEST_PAGE_DIR');
  const started = Date.now();
  await linkCases(await serve(pageDir));
  console.log(`web glsles_link: passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
})().catch(error => {
  console.error(error);
  process.exit(1);
});
