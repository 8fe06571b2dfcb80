// What the browser tests share: Debian's Chromium driven by playwright-core, floeguard-server
// serving the built site on a free loopback port, and the native game for comparison.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

export const root = new URL('../../', import.meta.url).pathname;
export const nativeBuild = process.env.FG_BUILD || join(root, 'build');
export const site = process.env.FG_SITE || join(root, 'build-web/site');
export const shots = process.env.FG_SHOTS || join(root, 'build-web/shots');

// The Chromium on PATH (or FG_CHROMIUM): users' browsers live in many places.
function chromiumPath() {
  if (process.env.FG_CHROMIUM) {
    return process.env.FG_CHROMIUM;
  }
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
    .toString().trim();
}

// This machine's network is closed: without these Chromium keeps trying Google's servers.
const kChromiumFlags = ['--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--disable-quic', '--disable-gpu-driver-bug-workarounds'];

export async function launchChromium() {
  // Playwright passes --no-sandbox itself.
  return chromium.launch({ executablePath: chromiumPath(), args: kChromiumFlags });
}

// floeguard-server on a free loopback port, serving `webRoot` (when given) beside the API.
export async function startServer(extra = []) {
  const dir = mkdtempSync(join(tmpdir(), 'fg-web-server-'));
  const args = ['--port', '0', '--database', `sqlite:${join(dir, 'server.db')}`, ...extra];
  const child = spawn(join(nativeBuild, 'server/floeguard-server'), args,
    { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not start:\n${log}`)), 10000);
    child.stderr.on('data', (chunk) => {
      log += chunk;
      const match = /listening on 127\.0\.0\.1:(\d+)/.exec(log);
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    child.on('exit', (code) => reject(new Error(`the server exited (${code}):\n${log}`)));
  });
  return {
    port,
    url: `http://127.0.0.1:${port}`,
    log: () => log,
    stop: () => new Promise((resolve) => {
      child.removeAllListeners('exit');
      child.on('exit', resolve);
      child.kill('SIGTERM');
    }),
  };
}

// The page's address with the game's arguments.
export function gameUrl(base, args = []) {
  const query = args.map((a) => 'arg=' + encodeURIComponent(a)).join('&');
  return `${base}/${query ? '?' + query : ''}`;
}

// Waits until the game in `page` has exited (or stopped), up to `ms`.
export async function waitForExit(page, ms) {
  await page.waitForFunction(() => ['exited', 'aborted', 'not-isolated'].includes(window.fgStatus),
    null, { timeout: ms, polling: 100 });
  return page.evaluate(() => ({ status: window.fgStatus, code: window.fgExit }));
}

// A headless run of the native game; its stdout and the file it traced.
export function nativeHeadless(args) {
  const profile = mkdtempSync(join(tmpdir(), 'fg-native-profile-'));
  const trace = join(profile, 'trace.jsonl');
  const start = process.hrtime.bigint();
  const run = spawnSync(join(nativeBuild, 'floeguard'),
    ['--headless', '--profile', profile, '--trace', trace, ...args], { encoding: 'utf8' });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (run.status !== 0) {
    throw new Error(`native run failed (${run.status}): ${run.stderr}`);
  }
  return { stdout: run.stdout, trace: readFileSync(trace, 'utf8'), ms };
}

// The same run in a browser page: the game's stdout lines and its trace from the page's files.
export async function browserHeadless(context, base, args) {
  const page = await context.newPage();
  await page.goto(gameUrl(base, ['--headless', '--profile', '/tmp/profile',
    '--trace', '/tmp/trace.jsonl', ...args]));
  const exit = await waitForExit(page, 120000);
  const result = await page.evaluate(() => ({
    stdout: window.fgOutput.map((line) => line + '\n').join(''),
    trace: Module.FS.readFile('/tmp/trace.jsonl', { encoding: 'utf8' }),
    ms: window.fgRunMs,
  }));
  await page.close();
  return { ...exit, ...result };
}
