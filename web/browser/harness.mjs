// What the browser tests and the web benchmark share: the built page served
// on 127.0.0.1, Debian's Chromium driven by Playwright, touch by the
// DevTools protocol (a real touch screen's events), and looks at the game.
import { createServer } from 'node:http';
import { readFile, access } from 'node:fs/promises';
import { constants } from 'node:fs';
import { extname, join, normalize, delimiter } from 'node:path';
import { chromium } from 'playwright-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.txt': 'text/plain',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png' };

// Serves `root` on 127.0.0.1 at `port` (a free one by default); resolves to
// { url, port, close }. Closing stops it at once, open connections and all.
export async function serve(root, port = 0) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream', 'cache-control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((ok) => server.listen(port, '127.0.0.1', ok));
  const at = server.address().port;
  return {
    url: `http://127.0.0.1:${at}/`,
    port: at,
    close: () => new Promise((ok) => {
      server.close(ok);
      server.closeAllConnections();
    }),
  };
}

// Chromium: SANDTOMB_CHROMIUM, else the first chromium on PATH.
export async function findChromium() {
  if (process.env.SANDTOMB_CHROMIUM) return process.env.SANDTOMB_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      try {
        await access(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  throw new Error('no chromium on PATH (scripts/deps.sh browser installs it; SANDTOMB_CHROMIUM names another)');
}

async function launchOptions() {
  return {
    executablePath: await findChromium(),
    // Chromium starts without its sandbox only for root, who has no other way.
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--enable-unsafe-swiftshader', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--disable-quic', '--no-first-run'],
  };
}

export async function launch() {
  return chromium.launch(await launchOptions());
}

export const portrait = { width: 390, height: 844 };
export const landscape = { width: 844, height: 390 };

// A phone: touch, three device pixels to a CSS pixel.
export async function phone(browser, viewport, options = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true, ...options });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp, problems };
}

// A phone's own browser profile in `dir` rather than a private window, where
// Chromium offers to install a page; the same touch screen.
export async function profilePhone(dir, viewport) {
  const context = await chromium.launchPersistentContext(dir, {
    ...(await launchOptions()), viewport, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
  });
  const page = context.pages()[0] || (await context.newPage());
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  return { context, page, cdp: await context.newCDPSession(page), problems };
}

// Looks at the game through the page's own hooks (they change nothing).
export const look = {
  scene: (page) => page.evaluate(() => Module.ccall('sandtomb_scene', 'string', [], [])),
  where: async (page, name) => {
    const r = await page.evaluate((n) => Module.ccall('sandtomb_where', 'string', ['string'], [n]), name);
    return r ? JSON.parse(r) : null;
  },
  text: (page, name) => page.evaluate((n) => Module.ccall('sandtomb_text', 'string', ['string'], [n]), name),
  slider: (page, name) => page.evaluate((n) => Module.ccall('sandtomb_slider', 'number', ['string'], [n]), name),
  pressable: (page, name) => page.evaluate((n) => Module.ccall('sandtomb_pressable', 'number', ['string'], [n]), name),
  ready: async (page) => (await page.evaluate(() => Module.ccall('sandtomb_ready', 'number', [], []))) === 1,
  levelLayout: async (page) => JSON.parse(await page.evaluate(() => Module.ccall('sandtomb_level_layout', 'string', [], []))),
  framesDrawn: (page) => page.evaluate(() => Module.ccall('sandtomb_frames_drawn', 'number', [], [])),
};

// Touch, as a finger gives it.
export const finger = {
  async down(cdp, x, y) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  },
  async move(cdp, x, y) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 1 }] });
  },
  async up(cdp) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  },
  async tap(cdp, x, y) {
    await this.down(cdp, x, y);
    await this.up(cdp);
  },
  async stroke(cdp, from, to, steps = 6) {
    await this.down(cdp, from.x, from.y);
    for (let i = 1; i <= steps; ++i)
      await this.move(cdp, from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await this.up(cdp);
  },
};

export const middle = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });

// Loads the page and waits for its first drawn frame.
export async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.firstFrameAt > 0, null, { timeout: 30000 });
}

// Polls `probe` until it gives something truthy, and gives that.
export async function until(what, probe, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((ok) => setTimeout(ok, 20));
  }
}

export async function exists(path) {
  try {
    await access(path);
    return true;
  } catch {
    return false;
  }
}
