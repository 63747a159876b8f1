// The page as a phone game, in Chromium at three device pixels a CSS pixel:
// the board at real browser heights (the address bar shown), the speed at
// the display's frame rate, quick swipes each kept, strokes measured in
// millimetres, and a finger that slides off a control. Run with game.test.mjs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';
import { serve, launch, phone, look, finger, middle, open, exists, until } from './harness.mjs';

const root = process.env.SANDTOMB_WEB_ROOT || join(dirname(fileURLToPath(import.meta.url)), '../../build-web/www');
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

let server, browser;
before(async () => {
  assert.ok(await exists(join(root, 'game.wasm')), `no page built in ${root} (run scripts/web.sh build)`);
  server = await serve(root);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A phone in a level started from the address, past "Tap to play" and the
// level's tips; `hz` forces the display's refresh rate.
async function inLevel(viewport, level, hz = 0, options = {}) {
  const p = await phone(browser, viewport, options);
  if (hz)
    await p.page.addInitScript((rate) => {
      let waiting = [];
      window.requestAnimationFrame = (f) => waiting.push(f);
      setInterval(() => {
        const now = performance.now();
        for (const f of waiting.splice(0)) f(now);
      }, 1000 / rate);
    }, hz);
  await open(p.page, `${server.url}?level=${level}`);
  const vp = p.page.viewportSize();
  await finger.tap(p.cdp, vp.width / 2, vp.height / 2);
  await p.page.waitForSelector('#tap', { state: 'hidden' });
  await until('the level', async () => (await look.where(p.page, 'Got It')) || (await look.ready(p.page)));
  const gotIt = await look.where(p.page, 'Got It');
  if (gotIt) await finger.tap(p.cdp, middle(gotIt).x, middle(gotIt).y);
  await until("the explorer's turn", () => look.ready(p.page));
  return p;
}

async function boardRect(page) {
  const { cells } = await look.levelLayout(page);
  const x0 = Math.min(...cells.map((c) => c.x)), y0 = Math.min(...cells.map((c) => c.y));
  const x1 = Math.max(...cells.map((c) => c.x + c.w)), y1 = Math.max(...cells.map((c) => c.y + c.h));
  return { x: x0, y: y0, w: x1 - x0, h: y1 - y0, cells };
}

const turns = async (page) => Number(/Turn (\d+)/.exec(await look.text(page, 'TurnCounter'))?.[1]);

// A stroke of (dx, dy) CSS pixels from the board's middle, in a few moves.
async function stroke(p, dx, dy) {
  const c = middle(await boardRect(p.page));
  await finger.stroke(p.cdp, c, { x: c.x + dx, y: c.y + dy }, 3);
}

// The share of the screen's width (upright) or height (on its side) across
// which the board is drawn, on the screenshot itself: the pixels that are
// not the page's background, in the band of the screen the cells are in.
async function boardSpan(page, upright, board) {
  const png = await page.screenshot();
  return page.evaluate(async ([b64, upright, board]) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    const px = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const k = bitmap.width / window.innerWidth;  // device pixels a CSS pixel
    const background = [px[0], px[1], px[2]];  // the top left corner
    const n = upright ? bitmap.width : bitmap.height;
    const from = Math.round((upright ? board.y : board.x) * k), to = Math.round((upright ? board.y + board.h : board.x + board.w) * k);
    let lo = n, hi = -1;
    for (let j = from; j < to; j += 4)
      for (let i = 0; i < n; ++i) {
        const at = ((upright ? j : i) * bitmap.width + (upright ? i : j)) * 4;
        if (Math.abs(px[at] - background[0]) + Math.abs(px[at + 1] - background[1]) + Math.abs(px[at + 2] - background[2]) > 40) {
          lo = Math.min(lo, i);
          hi = Math.max(hi, i);
        }
      }
    return (hi - lo + 1) / n;
  }, [png.toString('base64'), upright, { x: board.x, y: board.y, w: board.w, h: board.h }]);
}

for (const viewport of [{ width: 390, height: 664 }, { width: 360, height: 640 }, { width: 664, height: 390 }]) {
  const upright = viewport.height > viewport.width;
  const shape = `${viewport.width}x${viewport.height}`;
  test(`at ${shape} the board spans the screen${upright ? "'s width" : "'s height"} and every control is a finger's`, async () => {
    // Boards whose exits stand above or below them: a side exit on a phone
    // on its side leaves less (1-1's: 85% of the height at 664x390).
    for (const [level, size] of [['1-2', 8], ['8-1', 12]]) {
      const p = await inLevel(viewport, level);
      const board = await boardRect(p.page);
      const { controls, board: framed } = await look.levelLayout(p.page);
      const share = upright ? framed.w / viewport.width : framed.h / viewport.height;
      assert.ok(share >= 0.92, `${level}: the board framed across ${share.toFixed(3)} of the screen`);
      // Drawn so, its exit's slot aside (only the stairs are drawn there).
      const span = await boardSpan(p.page, upright, board);
      assert.ok(span >= 0.88, `${level}: the board drawn across ${span.toFixed(3)} of the screen`);
      const cell = Math.min(...board.cells.filter((c) => c.w < board.w / 4).map((c) => Math.min(c.w, c.h)));
      if (viewport.width === 390 && size === 12) assert.ok(cell >= 27, `${level}: cells of ${cell.toFixed(1)} CSS pixels`);
      for (const [name, r] of Object.entries(controls)) {
        assert.ok(Math.min(r.w, r.h) >= 43.9, `${level}: ${name} is ${r.w.toFixed(1)}x${r.h.toFixed(1)}`);
        assert.ok(r.x >= -0.5 && r.y >= -0.5 && r.x + r.w <= viewport.width + 0.5 && r.y + r.h <= viewport.height + 0.5,
                  `${level}: ${name} inside the screen`);
        for (const c of board.cells)
          assert.ok(r.x + r.w <= c.x + 0.5 || c.x + c.w <= r.x + 0.5 || r.y + r.h <= c.y + 0.5 || c.y + c.h <= r.y + 0.5,
                    `${level}: ${name} over a cell`);
      }
      // The board is drawn at two device pixels a CSS pixel, the interface at three.
      const sharpness = await p.page.evaluate(() => Module.ccall('sandtomb_board_sharpness', 'number', [], []));
      assert.ok(Math.abs(sharpness * 3 - 2) < 0.01, `the board at ${(sharpness * 3).toFixed(3)} device pixels a CSS pixel`);
      assert.deepEqual(p.problems, []);
      await p.context.close();
    }
  });
}

test('a step takes no less than a sixth of a second at 30, 60, 120 and 144 Hz', async (t) => {
  const taken = {};
  for (const hz of [60, 30, 120, 144]) {
    // One device pixel a CSS pixel: every refresh is drawn in time.
    const p = await inLevel({ width: 390, height: 664 }, '1-1', hz, { deviceScaleFactor: 1 });
    // The page itself notes when the turn goes and comes back, between
    // refreshes, and the longest wait for a refresh meanwhile: a machine too
    // busy to refresh for a tenth of a second holds the game back, by design,
    // and the step is tried again.
    for (let tries = 0; tries < 3 && !(hz in taken); ++tries) {
      await until("the explorer's turn", () => look.ready(p.page));
      await p.page.evaluate(() => {
        window.turnTimes = [];
        window.longestGap = 0;
        let ready = true, last = performance.now();
        const watch = () => {
          const now = Module.ccall('sandtomb_ready', 'number', [], []) === 1;
          if (now !== ready) window.turnTimes.push(performance.now());
          ready = now;
          if (window.turnTimes.length < 2) setTimeout(watch, 1);
        };
        const refresh = (t) => {
          if (window.turnTimes.length === 1) window.longestGap = Math.max(window.longestGap, t - last);
          last = t;
          if (window.turnTimes.length < 2) requestAnimationFrame(refresh);
        };
        watch();
        requestAnimationFrame(refresh);
      });
      await stroke(p, 0, tries % 2 ? 90 : -90);  // the solution's first step, up the screen, and back
      await until('the turn back', async () => (await p.page.evaluate(() => window.turnTimes.length)) >= 2);
      const [[gone, back], gap] = await p.page.evaluate(() => [window.turnTimes, window.longestGap]);
      if (gap < 80) taken[hz] = (back - gone) / 1000;
    }
    assert.ok(hz in taken, `${hz} Hz: the page could not keep up with the refreshes`);
    await p.context.close();
  }
  // Eleven frames of the game's clock (ten moving, one ending the step); it
  // once took eleven refreshes, whatever their rate (0.076 s at 144 Hz). A
  // busy machine only makes a step longer, so the check is that none is
  // quicker than the clock allows; the times are reported.
  t.diagnostic(Object.entries(taken).map(([hz, s]) => `${hz} Hz: ${s.toFixed(3)} s`).join(', '));
  for (const [hz, seconds] of Object.entries(taken))
    assert.ok(seconds >= 11 / 60 - 0.05, `${hz} Hz: a step took ${seconds.toFixed(3)} s, quicker than the clock`);
});

test('five swipes 40 ms apart are five steps, and strokes are measured in millimetres both ways up', async () => {
  const p = await inLevel({ width: 390, height: 664 }, '1-1');
  // The first five of the solution's moves (UURULLDLLUUL), quicker than they play.
  const moves = { L: [-60, 0], R: [60, 0], U: [0, -60] };
  for (const m of 'UURUL') {
    const started = Date.now();
    await stroke(p, ...moves[m]);
    await sleep(Math.max(0, 40 - (Date.now() - started)));
  }
  await until('five steps', async () => (await turns(p.page)) === 5 && (await look.ready(p.page)));
  await sleep(300);
  assert.equal(await turns(p.page), 5, 'each swipe a step, none more');

  for (const viewport of [{ width: 390, height: 664 }, { width: 664, height: 390 }]) {
    await p.page.setViewportSize(viewport);
    await sleep(300);
    await until("the explorer's turn", () => look.ready(p.page));
    const before = await turns(p.page);
    // A drifting tap (3 mm), then a diagonal: no step.
    await stroke(p, 0, 18);
    await stroke(p, 25, 25);
    await sleep(400);
    assert.equal(await turns(p.page), before, `${viewport.width}x${viewport.height}: no step for a drift or a diagonal`);
    // The solution's next move, left, undone: 5 mm and a little aslant.
    await stroke(p, -34, 8);
    await until('the step', async () => (await turns(p.page)) === before + 1 && (await look.ready(p.page)));
    const undo = await look.where(p.page, 'ButtonUndo');
    await finger.tap(p.cdp, middle(undo).x, middle(undo).y);
    await until('the undo', async () => (await turns(p.page)) === before && (await look.ready(p.page)));
  }
  assert.deepEqual(p.problems, []);
  await p.context.close();
});

test('a pressed control looks pressed, and a finger that slides off it presses nothing', async () => {
  const p = await inLevel({ width: 390, height: 664 }, '1-1');
  await stroke(p, 0, -90);
  await until('the step', async () => (await turns(p.page)) === 1 && (await look.ready(p.page)));
  const restart = await look.where(p.page, 'Reset Maze');
  const clip = { x: restart.x + 4, y: restart.y + 4, width: restart.w - 8, height: restart.h - 8 };
  const brightness = async () => {
    const png = await p.page.screenshot({ clip });
    return p.page.evaluate(async (b64) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      c.drawImage(bitmap, 0, 0);
      const px = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
      let sum = 0;
      for (let i = 0; i < px.length; i += 4) sum += px[i] + px[i + 1] + px[i + 2];
      return sum / (px.length / 4) / 3;
    }, png.toString('base64'));
  };
  const plain = await brightness();
  const at = middle(restart);
  await finger.down(p.cdp, at.x, at.y);
  await sleep(150);
  const pressed = await brightness();
  // The button style's pressed face is a darker one sunk onto its lip: a
  // clear step darker, whatever the exact shade.
  assert.ok(pressed < plain * 0.96, `pressed ${pressed.toFixed(0)} against ${plain.toFixed(0)}`);
  // Slid well off the control before lifting: no restart.
  for (let i = 1; i <= 4; ++i) await finger.move(p.cdp, at.x, at.y - i * 40);
  await finger.up(p.cdp);
  await sleep(500);
  assert.equal(await look.scene(p.page), 'Level 1-1');
  assert.equal(await turns(p.page), 1, 'the level was not restarted');
  assert.ok((await brightness()) > (plain + pressed) / 2, 'and it no longer looks pressed');
  assert.deepEqual(p.problems, []);
  await p.context.close();
});
