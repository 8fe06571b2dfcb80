// The browser build in headless Chromium against the native build and server:
//   node --test tests/web/browser.test.mjs   (./run test runs it after building both)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import {
  browserHeadless, gameUrl, launchChromium, nativeHeadless, shots, site, startServer, waitForExit,
} from './harness.mjs';

// Seeds whose runs differ in length, waves and perks.
const kSeeds = [1, 2, 3, 4, 5, 6];
// A phone held sideways: 844x390 CSS pixels at two device pixels each.
const kPhone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true,
  hasTouch: true };

let browser;
let server;

before(async () => {
  mkdirSync(shots, { recursive: true });
  server = await startServer(['--web', site]);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

test('headless bot runs trace the same bytes as the native build', async () => {
  const context = await browser.newContext();
  for (const seed of kSeeds) {
    const args = ['--seed', String(seed), '--bot', '--perks', 'random', '--until-game-over',
      '--report'];
    const native = nativeHeadless(args);
    const web = await browserHeadless(context, server.url, args);
    assert.equal(web.code, 0, `seed ${seed}: the browser run failed`);
    assert.ok(native.trace.length > 0, `seed ${seed}: nothing traced`);
    assert.equal(web.stdout, native.stdout,
      `seed ${seed}: reports differ\nnative: ${native.stdout}\nbrowser: ${web.stdout}`);
    assert.ok(web.trace === native.trace, `seed ${seed}: traces differ`);
    console.log(`seed ${seed}: ${native.trace.length} trace bytes alike; ` +
      `native ${native.ms.toFixed(0)} ms, browser ${web.ms.toFixed(0)} ms`);
  }
  await context.close();
});

// Taps and holds with real touch events, as a finger on a phone gives them.
async function touchscreen(context, page) {
  const cdp = await context.newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    async hold(x, y, ms) {
      await send('touchStart', [{ x, y }]);
      await page.waitForTimeout(ms);
      await send('touchEnd', []);
    },
    tap(x, y) {
      return this.hold(x, y, 80);
    },
  };
}

test('a phone plays a run by touch to game over, saves it, and the native server verifies it',
  async () => {
    const context = await browser.newContext(kPhone);
    const page = await context.newPage();
    await page.goto(gameUrl(server.url));
    await page.waitForFunction(() => window.fgStatus === 'running');
    await page.waitForTimeout(2500);  // the menu's first frames
    await page.screenshot({ path: join(shots, 'phone-menu.png') });
    const finger = await touchscreen(context, page);
    await finger.tap(422, 209);  // Play
    await page.waitForTimeout(1500);
    // Fast-forward twice (three times the speed), then throw where the beasts walk.
    await finger.tap(811, 356);
    await finger.tap(811, 356);
    // A few beasts hit just before the ice wall, where they stop to break it; then the hero
    // rests and the fort falls. The game-over batch is saved to IndexedDB at once.
    const aims = [[515, 205], [520, 215], [510, 225], [525, 210]];
    for (let i = 0; i < 8; i++) {
      const [x, y] = aims[i % aims.length];
      await finger.hold(x, y, 600);
    }
    await page.screenshot({ path: join(shots, 'phone-wave.png') });
    await page.waitForFunction(() => window.fgSaves > 0, null, { timeout: 120000, polling: 250 });
    await page.waitForTimeout(1000);
    await page.screenshot({ path: join(shots, 'phone-game-over.png') });

    // After a reload the profile is there: the run stands in the local top five.
    await page.goto(gameUrl(server.url, ['--headless', '--frames', '1', '--report']));
    await waitForExit(page, 30000);
    const report = JSON.parse((await page.evaluate(() => window.fgOutput)).at(-1));
    const played = report.localScores.filter((entry) => entry.hero !== '');
    assert.equal(played.length, 1, JSON.stringify(report.localScores));

    // The score went online with its replay; the native server played it again before it
    // ranked (only verified runs rank).
    const best = played[0].score;
    const board = await waitForBoard(server.url, best);
    assert.equal(board.verification, 'verified');
    await context.close();
  });

// The board's top entry once the server has verified the run, polling for up to 30 s.
async function waitForBoard(base, score) {
  for (let i = 0; i < 300; i++) {
    const answer = await fetch(`${base}/v1/leaderboards/floeguard_leaderboard/entries?first=0&last=4`);
    if (answer.ok) {
      const body = await answer.json();
      const top = body.data?.leaderboard?.[0];
      if (top && top.score === score) {
        return top;
      }
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`no verified entry of ${score} on the board`);
}

test('a phone keeps clear of its safe area and takes full screen and sound on the first tap',
  async () => {
    const context = await browser.newContext(kPhone);
    const page = await context.newPage();
    // A notch on the left, rounded corners on the right and a home bar below.
    const insets = { top: 0, left: 47, right: 34, bottom: 21 };
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    await page.goto(gameUrl(server.url));
    await page.waitForFunction(() => window.fgStatus === 'running' &&
      window.Module.SDL2?.audioContext !== undefined, null, { timeout: 30000 });
    const width = kPhone.viewport.width - insets.left - insets.right;
    const height = kPhone.viewport.height - insets.top - insets.bottom;
    // The canvas fills what the insets leave, at two device pixels each.
    await page.waitForFunction(([w, h]) => Module.canvas.width === w && Module.canvas.height === h,
      [2 * width, 2 * height], { timeout: 10000 });
    const box = await page.evaluate(() => Module.canvas.getBoundingClientRect().toJSON());
    assert.deepEqual([box.x, box.y, box.width, box.height],
      [insets.left, insets.top, width, height]);
    // Phones' browsers start sound suspended (a headless one lets it play: suspended here as a
    // phone would) and grant full screen only to a gesture.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    assert.deepEqual(await page.evaluate(() => [Module.SDL2.audioContext.state,
      document.fullscreenElement === null]), ['suspended', true]);
    await (await touchscreen(context, page)).tap(120, 40);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running' &&
      document.fullscreenElement === document.documentElement, null, { timeout: 10000 });
    await context.close();
  });

// Tells the page it was hidden or shown, as switching tabs or apps does (a headless browser
// never hides its pages itself).
function setVisibility(page, visible) {
  return page.evaluate((shown) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true,
      get: () => (shown ? 'visible' : 'hidden') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => !shown });
    document.dispatchEvent(new Event('visibilitychange'));
  }, visible);
}

test('a hidden page pauses the run and saves; shown again, the run goes on', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  // Frames shown to the player end this run; a paused run shows none.
  await page.goto(gameUrl(server.url, ['--bot', '--seed', '2', '--frames', '120', '--report']));
  await page.waitForFunction(() => window.fgStatus === 'running');
  const saves = await page.evaluate(() => window.fgSaves);
  await setVisibility(page, false);
  await page.waitForFunction((before) => window.fgSaves > before, saves, { timeout: 10000 });
  // Twice the run's frames at 60 a second: it would have ended by now.
  await page.waitForTimeout(4000);
  assert.equal(await page.evaluate(() => window.fgStatus), 'running');
  await setVisibility(page, true);
  assert.deepEqual(await waitForExit(page, 30000), { status: 'exited', code: 0 });
  await context.close();
});

test('a second start loads the rasters the first one saved in IndexedDB', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  const url = gameUrl(server.url, ['--frames', '30']);
  await page.goto(url);
  assert.equal((await waitForExit(page, 60000)).code, 0);
  await page.waitForFunction(() => window.fgSaves > 0, null, { timeout: 30000 });
  const cached = await page.evaluate(() => Module.FS.readdir('/home/web_user/.cache/floeguard')
    .filter((name) => !name.startsWith('.')).length);
  assert.ok(cached > 0, 'no raster cache was written');
  // Its prefetch threads read the saved rasters while the first frame waits for them.
  await page.goto(url);
  assert.equal((await waitForExit(page, 60000)).code, 0);
  await context.close();
});

test('a page that is not cross-origin isolated says why instead of staying blank', async () => {
  // The same files, served without the isolation headers.
  const plain = createServer(async (request, response) => {
    const name = request.url === '/' ? 'index.html' : request.url.slice(1).split('?')[0];
    try {
      response.end(await readFile(join(site, name)));
    } catch {
      response.statusCode = 404;
      response.end();
    }
  });
  await new Promise((resolve) => plain.listen(0, '127.0.0.1', resolve));
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${plain.address().port}/`);
  await page.waitForFunction(() => window.fgStatus === 'not-isolated');
  const text = await page.textContent('#message');
  assert.match(text, /not cross-origin isolated/);
  assert.match(text, /Cross-Origin-Embedder-Policy/);
  assert.ok(await page.isVisible('#message'));
  await context.close();
  plain.close();
});
