// The game's page against an empty GLFW + WebGL 2 page built by the same
// script, side by side in headless Chromium: the first load gzipped, the time
// from navigation to the first drawn frame on a 390x844 phone, and frames a
// second while a step plays out on a 12 by 12 board.
// Usage: node bench/web/web-bench.mjs WWW_DIR RUNS (bench/web-bench.sh builds and runs it)
import { readFile, readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve, launch, phone, look, finger, middle, open, portrait, until } from '../../web/browser/harness.mjs';

const [root, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 3);
// A 12 by 12 level, started straight from the address.
const bigLevel = '8-1';

async function gzipped(dir) {
  let total = 0;
  for (const name of await readdir(dir))
    if (/\.(html|js|wasm|data)$/.test(name)) total += gzipSync(await readFile(join(dir, name)), { level: 9 }).length;
  return total;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor((xs.length - 1) / 2)];
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The empty page: its first frame, then its frame count over two seconds.
async function emptyRun(browser, url) {
  const { context, page } = await phone(browser, portrait);
  await open(page, url);
  const first = await page.evaluate(() => Module.firstFrameAt);
  const before = await page.evaluate(() => [Module.frames, performance.now()]);
  await sleep(2000);
  const after = await page.evaluate(() => [Module.frames, performance.now()]);
  await context.close();
  return { first, fps: ((after[0] - before[0]) * 1000) / (after[1] - before[1]) };
}

// The game: its first frame, then steps down and back up on the big board by
// swipes, each timed from the stroke until the explorer's turn comes again.
async function gameRun(browser, url) {
  const { context, page, cdp } = await phone(browser, portrait);
  await open(page, `${url}?level=${bigLevel}`);
  const first = await page.evaluate(() => Module.firstFrameAt);
  const vp = page.viewportSize();
  await finger.tap(cdp, vp.width / 2, vp.height / 2);  // "Tap to play"
  await page.waitForSelector('#tap', { state: 'hidden' });
  await until('the level', async () => (await look.where(page, 'Got It')) || (await look.ready(page)));
  const gotIt = await look.where(page, 'Got It');
  if (gotIt) await finger.tap(cdp, middle(gotIt).x, middle(gotIt).y);
  await until("the explorer's turn", () => look.ready(page));
  // Each animation frame notes the game's drawn frames: the rate of the
  // frames drawn while the step moves, from the first to the last, beside
  // the browser's own animation frames over that time.
  await page.evaluate(() => {
    window.benchSamples = [];
    const note = (t) => {
      window.benchSamples.push([t, Module.ccall('sandtomb_frames_drawn', 'number', [], [])]);
      requestAnimationFrame(note);
    };
    requestAnimationFrame(note);
  });
  const rates = [], browserRates = [];
  for (const dy of [1, -1, 1, -1]) {
    const { cells } = await look.levelLayout(page);
    const c = middle(cells[Math.floor(cells.length / 2)]);
    await page.evaluate(() => { window.benchSamples = []; });
    await finger.stroke(cdp, c, { x: c.x, y: c.y + dy * 90 });
    await until('the step to end', () => look.ready(page));
    await sleep(300);
    const samples = await page.evaluate(() => window.benchSamples);
    const changed = samples.filter((s, i) => i > 0 && s[1] > samples[i - 1][1]);
    if (changed.length < 2) continue;
    const [t0, f0] = changed[0], [t1, f1] = changed[changed.length - 1];
    const shown = samples.filter((s) => s[0] >= t0 && s[0] <= t1).length - 1;
    rates.push(((f1 - f0) * 1000) / (t1 - t0));
    browserRates.push((shown * 1000) / (t1 - t0));
  }
  await context.close();
  return { first, fps: median(rates), browserFps: median(browserRates) };
}

const server = await serve(root);
const browser = await launch();
try {
  const empty = [], game = [];
  for (let i = 0; i < runs; ++i) {
    empty.push(await emptyRun(browser, `${server.url}empty/`));
    game.push(await gameRun(browser, server.url));
  }
  const sizes = { empty: await gzipped(join(root, 'empty')), game: await gzipped(root) };
  const m = (xs, k) => median(xs.map((x) => x[k]));
  const row = (label, e, g) => console.log(label.padEnd(40) + String(e).padStart(12) + String(g).padStart(12));
  row(`median of ${runs} runs, 390x844 at 3x`, 'empty page', 'sandtomb');
  row('first load, gzipped (KB)', (sizes.empty / 1024).toFixed(1), (sizes.game / 1024).toFixed(1));
  row('navigation to first drawn frame (ms)', m(empty, 'first').toFixed(0), m(game, 'first').toFixed(0));
  row('frames a second (a step, 12x12 board)', m(empty, 'fps').toFixed(1), m(game, 'fps').toFixed(1));
  row('  the browser\'s frames meanwhile', '', m(game, 'browserFps').toFixed(1));
  // The page's frames are held to the browser's, which the empty page shows.
  const fpsTarget = Math.min(60, m(empty, 'fps'));
  const sizeKb = sizes.game / 1024, firstRatio = m(game, 'first') / m(empty, 'first'), fps = m(game, 'fps');
  let missed = false;
  const said = (ok) => {
    if (!ok) missed = true;
    return ok ? 'met' : 'missed';
  };
  // A step lasts a few dozen frames, counted whole: one short is a twentieth.
  const fpsFloor = fpsTarget * 0.95;
  console.log(`size: ${sizeKb.toFixed(0)} KB (target 350: ${said(sizeKb <= 350)}), first frame: ` +
              `${firstRatio.toFixed(2)} x the empty page's (target 2: ${said(firstRatio <= 2)}), ` +
              `${fps.toFixed(1)} fps (target ${fpsTarget.toFixed(0)}, at least ${fpsFloor.toFixed(1)} counted in ` +
              `whole frames: ${said(fps >= fpsFloor)})`);
  if (missed) process.exitCode = 1;
} finally {
  await browser.close();
  await server.close();
}
