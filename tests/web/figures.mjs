// The browser build's figures beside the native build's, measured in one run of this script:
// download size, start to the first frame (cold and warm), a 900-frame bot run's frame times
// at 1280x720 beside the browser's floor (a page drawing one full-screen texture a frame), and
// the headless simulation's speed. Prints one JSON line per figure.
//   node tests/web/figures.mjs [RUNS]     (after ./run web or ./run test built both)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  browserHeadless, gameUrl, launchChromium, nativeBuild, nativeHeadless, site, startServer,
  waitForExit,
} from './harness.mjs';

const runs = Number(process.argv[2] || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const print = (figure) => console.log(JSON.stringify(figure));

// What a browser that takes brotli downloads before the first frame: every file of the site.
function downloadBytes() {
  const sizes = { wasm: 0, all: 0 };
  for (const name of readdirSync(site)) {
    if (!name.endsWith('.br')) {
      continue;
    }
    const bytes = statSync(join(site, name)).size;
    sizes.all += bytes;
    if (name.endsWith('.wasm.br')) {
      sizes.wasm += bytes;
    }
  }
  return sizes;
}

// The game's own closing line of a windowed run with --report (frame times and start), and
// when its start's phases ended, in ms from navigation: the wasm downloaded (and mostly
// compiled: it compiles as it streams in), the runtime ready (threads' workers loaded, files
// and profile in place), the game's main returned (scene built), the first frame shown.
async function windowedReport(page, url) {
  await page.goto(url);
  await waitForExit(page, 120000);
  const { lines, phases } = await page.evaluate(() => {
    const at = (name) => performance.getEntriesByName(name)[0]?.startTime;
    const wasm = performance.getEntriesByType('resource').find((e) => e.name.endsWith('.wasm'));
    return { lines: window.fgOutput, phases: { wasmDownloaded: wasm?.responseEnd,
      runtimeReady: at('fg-runtime-ready'), mainReturned: at('fg-main-returned') } };
  });
  const report = JSON.parse(lines.find((line) => line.includes('"meanFrameMs"')));
  return { ...report, phases: { ...phases, firstFrame: report.startToFirstFrameMs } };
}

// The median of each phase over `reports`.
function medianPhases(reports) {
  return Object.fromEntries(Object.keys(reports[0].phases).map((name) =>
    [name, +median(reports.map((report) => report.phases[name])).toFixed(1)]));
}

// A fresh home for the native window: no cache, no profile, no server to talk to.
function nativeHome() {
  const home = mkdtempSync(join(tmpdir(), 'fg-figures-home-'));
  mkdirSync(join(home, '.config/floeguard'), { recursive: true });
  writeFileSync(join(home, '.config/floeguard/settings.json'),
    '{"backendUrl": "http://127.0.0.1:9", "analytics": false}');
  return home;
}

function nativeWindowed(home, args) {
  const env = { ...process.env, HOME: home };
  for (const name of ['XDG_CACHE_HOME', 'XDG_DATA_HOME', 'XDG_STATE_HOME', 'XDG_CONFIG_HOME']) {
    delete env[name];
  }
  const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1920x1080x24',
    join(nativeBuild, 'floeguard'), '--report', ...args], { encoding: 'utf8', env });
  const line = run.stdout.split('\n').find((l) => l.includes('"meanFrameMs"'));
  if (!line) {
    throw new Error(`native window failed: ${run.stderr}`);
  }
  return JSON.parse(line);
}

// The floor a browser frame is read against: a page drawing one full-screen texture per
// animation frame with WebGL, at the game's size; the intervals between its frames, in ms.
async function floorFrames(browser, frames) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.setContent('<canvas width="1280" height="720"></canvas>');
  const intervals = await page.evaluate((count) => new Promise((resolve) => {
    const gl = document.querySelector('canvas').getContext('webgl2');
    const shader = (type, text) => {
      const made = gl.createShader(type);
      gl.shaderSource(made, text);
      gl.compileShader(made);
      return made;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER,
      'attribute vec2 p; varying vec2 uv; void main() { uv = p * 0.5 + 0.5; ' +
      'gl_Position = vec4(p, 0, 1); }'));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
      'precision mediump float; varying vec2 uv; uniform sampler2D t; ' +
      'void main() { gl_FragColor = texture2D(t, uv); }'));
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1280, 720, 0, gl.RGBA, gl.UNSIGNED_BYTE,
      new Uint8Array(1280 * 720 * 4).map((_, i) => i % 251));
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]),
      gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    const seen = [];
    let last = 0;
    const frame = (now) => {
      if (last) {
        seen.push(now - last);
      }
      last = now;
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      if (seen.length < count) {
        requestAnimationFrame(frame);
      } else {
        resolve(seen);
      }
    };
    requestAnimationFrame(frame);
  }), frames);
  await context.close();
  const sorted = [...intervals].sort((a, b) => a - b);
  return { mean: intervals.reduce((a, b) => a + b, 0) / intervals.length,
    p99: sorted[Math.floor(sorted.length * 0.99)] };
}

const server = await startServer(['--web', site, '--verify', 'off']);
const browser = await launchChromium();
try {
  print({ figure: 'download', brotliBytes: downloadBytes() });

  const start = { browserCold: [], browserWarm: [], nativeCold: [], nativeWarm: [] };
  const phases = { cold: [], warm: [] };
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    const url = gameUrl(server.url, ['--frames', '60', '--report']);
    phases.cold.push(await windowedReport(page, url));
    start.browserCold.push(phases.cold.at(-1).startToFirstFrameMs);
    // The raster cache reaches IndexedDB when the game ends; the reload then finds it, and the
    // HTTP cache holds the hashed files.
    await page.waitForFunction(() => window.fgSaves > 0, null, { timeout: 30000 });
    phases.warm.push(await windowedReport(page, url));
    start.browserWarm.push(phases.warm.at(-1).startToFirstFrameMs);
    await context.close();
    const home = nativeHome();
    start.nativeCold.push(nativeWindowed(home, ['--frames', '60']).startToFirstFrameMs);
    start.nativeWarm.push(nativeWindowed(home, ['--frames', '60']).startToFirstFrameMs);
  }
  print({ figure: 'startToFirstFrameMs (median)', browserCold: median(start.browserCold),
    browserWarm: median(start.browserWarm), nativeCold: median(start.nativeCold),
    nativeWarm: median(start.nativeWarm), runs });
  print({ figure: 'browser start phases, ms from navigation (median)',
    cold: medianPhases(phases.cold), warm: medianPhases(phases.warm), runs });

  const frames = { browserMean: [], browserP99: [], nativeMean: [], nativeP99: [],
    floorMean: [], floorP99: [] };
  for (let i = 0; i < runs; i++) {
    const floor = await floorFrames(browser, 900);
    frames.floorMean.push(floor.mean);
    frames.floorP99.push(floor.p99);
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    const web = await windowedReport(page,
      gameUrl(server.url, ['--bot', '--seed', '3', '--frames', '900', '--report']));
    await context.close();
    const native = nativeWindowed(nativeHome(),
      ['--bot', '--seed', '3', '--frames', '900', '--size', '1280x720']);
    frames.browserMean.push(web.meanFrameMs);
    frames.browserP99.push(web.p99FrameMs);
    frames.nativeMean.push(native.meanFrameMs);
    frames.nativeP99.push(native.p99FrameMs);
  }
  print({ figure: '900-frame bot run at 1280x720, ms (median)',
    browserMean: median(frames.browserMean), browserP99: median(frames.browserP99),
    nativeMean: median(frames.nativeMean), nativeP99: median(frames.nativeP99),
    browserFloorMean: +median(frames.floorMean).toFixed(2),
    browserFloorP99: +median(frames.floorP99).toFixed(2), runs });

  const headless = { browser: [], native: [] };
  const context = await browser.newContext();
  const args = ['--seed', '4', '--bot', '--perks', 'random', '--until-game-over'];
  for (let i = 0; i < runs; i++) {
    headless.browser.push((await browserHeadless(context, server.url, args)).ms);
    headless.native.push(nativeHeadless(args).ms);
  }
  await context.close();
  print({ figure: 'headless bot run of seed 4, ms (median)', browser: median(headless.browser),
    native: median(headless.native),
    ratio: +(median(headless.browser) / median(headless.native)).toFixed(2), runs });
} finally {
  await browser.close();
  await server.stop();
}
