// The web page played in Chromium as a phone's player plays it: touch only,
// upright (390 by 844) and on its side (844 by 390), three device pixels to a
// CSS pixel; installed, offline, and coming back where it was left. Run by scripts/test.sh after scripts/web.sh build
// (SANDTOMB_WEB_ROOT names another built page).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { serve, launch, phone, profilePhone, look, finger, middle, open, portrait, landscape, exists, until } from './harness.mjs';
import { writeServiceWorker } from '../../frontend/src/web/make_service_worker.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = process.env.SANDTOMB_WEB_ROOT || join(here, '../../build-web/www');
// Level 1-1's and 1-2's shortest wins and a quick loss in 1-2, as the
// screen's arrows (sandtomb-cli solve LEVEL prints them).
const win11 = 'UURULLDLLUUL';
const loss12 = 'RRDRUULUUUL';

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

// One phone, one player: every step below is a touch on the screen.
function player(p) {
  const { page, cdp } = p;
  const self = {
    ...p,
    async load() {
      await open(page, server.url);
    },
    // The "Tap to play" screen, whose tap lets the sound start.
    async tapToPlay() {
      await page.waitForSelector('#tap', { state: 'visible' });
      const vp = page.viewportSize();
      await finger.tap(cdp, vp.width / 2, vp.height / 2);
      await page.waitForSelector('#tap', { state: 'hidden' });
    },
    async tap(name) {
      const r = await until(`${name} on screen`, () => look.where(page, name));
      await finger.tap(cdp, middle(r).x, middle(r).y);
    },
    async scene(name) {
      await until(`the scene ${name}`, async () => (await look.scene(page)) === name);
    },
    async shown(name) {
      return until(`${name} shown`, () => look.where(page, name));
    },
    async hidden(name) {
      await until(`${name} gone`, async () => !(await look.where(page, name)));
    },
    async board() {
      const { cells } = await look.levelLayout(page);
      assert.ok(cells.length > 0, 'a board on screen');
      const x0 = Math.min(...cells.map((c) => c.x)), y0 = Math.min(...cells.map((c) => c.y));
      const x1 = Math.max(...cells.map((c) => c.x + c.w)), y1 = Math.max(...cells.map((c) => c.y + c.h));
      return { x: x0, y: y0, w: x1 - x0, h: y1 - y0 };
    },
    // A stroke across the board towards a side of the screen, once the
    // explorer's turn has come.
    async swipe(letter) {
      await until("the explorer's turn", () => look.ready(page));
      const c = middle(await self.board());
      const d = { L: [-1, 0], R: [1, 0], U: [0, -1], D: [0, 1] }[letter];
      await finger.stroke(cdp, c, { x: c.x + d[0] * 90, y: c.y + d[1] * 90 });
    },
    async turns() {
      const text = await look.text(page, 'TurnCounter');  // "Turn 7 / par 12"
      return Number(/Turn (\d+)/.exec(text)?.[1]);
    },
    // From the start menu through the world map into a level, by taps.
    async startLevel(pyramid, place) {
      await self.tap('Play');
      await self.scene('WorldMap');
      await self.tap(`Level ${pyramid}-${place}`);
      // The choice names the level and its title ("Selected: Level 1-1 – First Steps in the Dust").
      assert.match(await look.text(page, 'SelectedLevel'), new RegExp(`^Selected: Level ${pyramid}-${place} \u2013 \\S`));
      await self.tap('Start Level');
      await self.scene(`Level ${pyramid}-${place}`);
      // A level that brings something new explains it first.
      if (await until('the level drawn', async () => (await look.where(page, 'Got It')) || (await look.ready(page)), 8000))
        if (await look.where(page, 'Got It')) await self.tap('Got It');
      await until("the explorer's turn", () => look.ready(page));
    },
    async play(letters) {
      for (const letter of letters) await self.swipe(letter);
    },
    // The tab hidden or shown, as switching tabs or apps does.
    async setHidden(hidden) {
      await page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { value: h, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    },
    // The page loaded again, past "Tap to play".
    async reload() {
      await page.reload();
      await page.waitForFunction(() => window.Module && Module.firstFrameAt > 0);
      await self.tapToPlay();
    },
    // The music slider of the open settings dragged by a finger from its knob
    // (at the right end, full volume) to `fraction` of its track.
    async dragMusic(fraction) {
      const track = await self.shown('Music Volume');
      const y = track.y + track.h / 2;
      await finger.stroke(cdp, { x: track.x + track.w - 2, y }, { x: track.x + track.w * fraction, y }, 8);
      return look.slider(page, 'Music Volume');
    },
    // What the sound is doing: the states of the page's audio contexts.
    async sound() {
      return page.evaluate(() => Object.values(AL.contexts).map((c) => c.audioCtx.state).join(','));
    },
    async noControlOverBoard() {
      const { cells, controls } = await look.levelLayout(page);
      assert.ok(cells.length > 0 && Object.keys(controls).length >= 6, 'the board and its controls are on screen');
      const vp = page.viewportSize();
      for (const [name, r] of Object.entries(controls)) {
        assert.ok(r.x >= -0.5 && r.y >= -0.5 && r.x + r.w <= vp.width + 0.5 && r.y + r.h <= vp.height + 0.5,
                  `${name} inside the ${vp.width}x${vp.height} window: ${JSON.stringify(r)}`);
        for (const c of cells)
          assert.ok(r.x + r.w <= c.x + 0.5 || c.x + c.w <= r.x + 0.5 || r.y + r.h <= c.y + 0.5 || c.y + c.h <= r.y + 0.5,
                    `${name} ${JSON.stringify(r)} over a cell ${JSON.stringify(c)} at ${vp.width}x${vp.height}`);
      }
    },
  };
  return self;
}

// A second tab of the same browser as `p`'s, the same player.
async function anotherTab(p) {
  const page = await p.context.newPage();
  const tab = player({ context: p.context, page, cdp: await p.context.newCDPSession(page), problems: [] });
  page.on('pageerror', (e) => tab.problems.push(e.message));
  return tab;
}

// A phone that has loaded the page and tapped "Tap to play", in level 1-1
// when `inLevel`.
async function freshPlayer(viewport, inLevel = true) {
  const p = player(await phone(browser, viewport));
  await p.load();
  await p.tapToPlay();
  if (inLevel) await p.startLevel(1, 1);
  return p;
}

for (const [shape, viewport] of [['upright', portrait], ['on its side', landscape]]) {
  test(`a phone held ${shape} wins 1-1 by swipes, finds 1-2 open after a reload and starts it by a double tap`, async () => {
    const p = player(await phone(browser, viewport));
    await p.load();
    await p.tapToPlay();
    assert.equal(await p.sound(), 'running', 'the tap let the sound start');
    await p.startLevel(1, 1);
    await p.play(win11);
    await p.shown('WinPanel');
    assert.match(await look.text(p.page, 'Result'), /12/);

    await p.reload();
    await p.tap('Play');
    await p.scene('WorldMap');
    assert.equal(await look.pressable(p.page, 'Level 1-2'), 1, 'level 1-2 is open');
    assert.equal(await look.pressable(p.page, 'Level 1-3'), 0, 'level 1-3 is still locked');
    // The world map's tiles are large enough for a finger.
    const tile = await p.shown('Level 1-2');
    assert.ok(tile.w >= 44 && tile.h >= 44, `a 44 CSS pixel tile, not ${tile.w}x${tile.h}`);
    // A double tap on an open level starts it.
    await p.tap('Level 1-2');
    await p.tap('Level 1-2');
    await p.scene('Level 1-2');
    assert.deepEqual(p.problems, []);
    await p.context.close();
  });
}

test('a loss is undone, the phone turned mid-level leaves the board clear, and the board is drawn', async () => {
  const p = await freshPlayer(portrait);
  await p.play(win11);
  await p.shown('WinPanel');
  await p.tap('Next Level');
  await p.scene('Level 1-2');
  await p.tap('Got It');
  await p.noControlOverBoard();

  await p.play(loss12);
  await p.shown('GameOverPanel');
  await p.tap('Undo Last Move');
  await p.hidden('GameOverPanel');
  assert.equal(await p.turns(), loss12.length - 1, 'back to where the fatal move began');
  await until("the explorer's turn", () => look.ready(p.page));

  await p.page.setViewportSize(landscape);
  // Laid out again for the turned window: the board and the controls inside
  // it (the camera's tilt draws the board taller than wide, by how much
  // depends on the level).
  const inside = (r) => r.x >= 0 && r.y >= 0 && r.x + r.w <= landscape.width + 1 && r.y + r.h <= landscape.height + 1;
  await until('the layout of the turned window', async () => inside(await p.board()) &&
                                                           inside((await look.levelLayout(p.page)).controls.ButtonUp));
  await new Promise((ok) => setTimeout(ok, 300));
  await p.noControlOverBoard();
  assert.equal(await p.turns(), loss12.length - 1, 'turning the phone changed nothing in play');

  // The board's picture: sand-coloured floor and walls, not a blank canvas.
  const board = await p.board();
  const png = await p.page.screenshot({ clip: { x: board.x, y: board.y, width: board.w, height: board.h } });
  const stats = await p.page.evaluate(async (b64) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    const px = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const colours = new Set();
    let sand = 0, dark = 0;
    for (let i = 0; i < px.length; i += 4) {
      colours.add(((px[i] >> 4) << 8) | ((px[i + 1] >> 4) << 4) | (px[i + 2] >> 4));
      if (px[i] > 200 && px[i + 1] > 150 && px[i + 2] > 90 && px[i] > px[i + 2] + 40) ++sand;
      if (px[i] + px[i + 1] + px[i + 2] < 250) ++dark;
    }
    const n = px.length / 4;
    return { colours: colours.size, sand: sand / n, dark: dark / n };
  }, png.toString('base64'));
  assert.ok(stats.sand > 0.3, `the floor's sand covers the board: ${JSON.stringify(stats)}`);
  assert.ok(stats.dark > 0.01, `walls and shadows are drawn: ${JSON.stringify(stats)}`);
  assert.ok(stats.colours > 20, `a lit, shaded picture: ${JSON.stringify(stats)}`);
  assert.deepEqual(p.problems, []);
  await p.context.close();
});

test('a held press takes one step, a second finger presses nothing, and the sound rests while the tab is hidden', async () => {
  const p = await freshPlayer(portrait);
  const left = middle(await p.shown('ButtonLeft')), right = middle(await p.shown('ButtonRight'));
  await p.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...left, id: 1 }] });
  await new Promise((ok) => setTimeout(ok, 900));
  await p.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...left, id: 1 }, { ...right, id: 2 }] });
  await p.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ ...left, id: 1 }] });
  await p.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await until("the explorer's turn", () => look.ready(p.page));
  await new Promise((ok) => setTimeout(ok, 300));
  assert.equal(await p.turns(), 1, 'one step for the held finger, none for the second');

  await p.setHidden(true);
  await until('the sound suspended', async () => (await p.sound()) === 'suspended');
  await p.setHidden(false);
  await until('the sound back', async () => (await p.sound()) === 'running');
  await p.context.close();
});

test('a volume dragged by touch is kept after a reload', async () => {
  const p = await freshPlayer(portrait, false);
  await p.tap('Settings');
  const track = await p.shown('Music Volume');
  assert.ok(track.h >= 15, `a track a finger can take: ${JSON.stringify(track)}`);
  const dragged = await p.dragMusic(0.3);
  assert.ok(Math.abs(dragged - 0.3) < 0.05, `music at 30%, not ${dragged}`);
  await p.tap('Close Settings');

  await p.reload();
  await p.tap('Settings');
  await p.shown('Music Volume');
  const kept = await look.slider(p.page, 'Music Volume');
  assert.ok(Math.abs(kept - dragged) < 0.01, `the volume kept: ${kept} after ${dragged}`);
  await p.context.close();
});

test('two tabs of the page keep what each saved: a win in one outlives the other tab hidden and a volume changed there', async () => {
  const a = await freshPlayer(portrait, false);
  // A second tab of the same browser, open before the win.
  const b = await anotherTab(a);
  await b.load();
  await b.tapToPlay();

  await a.page.bringToFront();
  await a.startLevel(1, 1);
  await a.play(win11);
  await a.shown('WinPanel');

  // The player looks at the second tab, then away and back: hiding a tab
  // must not copy its older file over the first tab's win.
  await b.page.bringToFront();
  await b.setHidden(true);
  await b.setHidden(false);
  await b.tap('Settings');
  await b.dragMusic(0.5);
  await b.tap('Close Settings');

  await b.reload();
  await b.tap('Play');
  await b.scene('WorldMap');
  assert.equal(await look.pressable(b.page, 'Level 1-2'), 1, 'the win in the first tab is kept');
  await b.tap('Back');
  await b.tap('Settings');
  await b.shown('Music Volume');
  const kept = await look.slider(b.page, 'Music Volume');
  assert.ok(Math.abs(kept - 0.5) < 0.05, `the volume of the second tab is kept: ${kept}`);
  assert.deepEqual(a.problems, []);
  await a.context.close();
});

// A browser that will not keep the page's data, for either reason a player
// meets: its storage full (the quota), or blocked for the page.
const refusals = {
  'its storage full': () => {
    Storage.prototype.setItem = function () {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  },
  'storage blocked': () => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('Access is denied for this document.', 'SecurityError'); },
    });
  },
};
const refusalWords = { 'its storage full': /storage for this page is full/, 'storage blocked': /storage blocked by the browser/ };

for (const [why, refuse] of Object.entries(refusals)) {
  test(`a browser with ${why} says so once, whole and wrapped, and play goes on`, async () => {
    const p = player(await phone(browser, { width: 390, height: 664 }));
    await p.page.addInitScript(refuse);
    await p.page.addInitScript(() => {
      // Every notice the page puts up, as the player saw it, and whether the
      // game's own line at the top showed at the same moment.
      window.noticesShown = [];
      window.overlaps = 0;
      addEventListener('DOMContentLoaded', () => {
        const line = document.getElementById('notice');
        new MutationObserver(() => {
          if (!line.hidden)
            noticesShown.push({ text: line.textContent, cut: line.scrollWidth > line.clientWidth,
                                height: line.getBoundingClientRect().height });
        }).observe(line, { attributes: true, childList: true });
        const look = () => {
          const game = window.Module?.ccall ? Module.ccall('sandtomb_text', 'string', ['string'], ['SaveNotice']) : '';
          if (!line.hidden && game) ++overlaps;
          requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      });
    });
    await p.load();
    await p.tapToPlay();
    await p.startLevel(1, 1);
    await p.play(win11);
    await p.shown('WinPanel');
    const notices = await p.page.evaluate(() => noticesShown);
    assert.deepEqual(notices.filter((n) => /could not be saved/.test(n.text)), [], 'told by the game\'s line alone');
    for (const n of notices) {
      assert.ok(!n.cut, `wrapped, not cut: ${JSON.stringify(n)}`);
      assert.ok(n.height < 664 / 4, `a few lines at the top: ${JSON.stringify(n)}`);
    }
    assert.equal(await p.page.evaluate(() => overlaps), 0, 'the page\'s notice never lies over the game\'s line');
    // The game's own line at the top names the cause, across the phone.
    const told = await look.text(p.page, 'SaveNotice');
    assert.match(told, refusalWords[why]);
    assert.doesNotMatch(told, /disk full/);
    const banner = await p.shown('SaveNoticeBanner');
    assert.ok(banner.x >= 0 && banner.x + banner.w <= 390 && banner.h < 664 / 4, `inside the phone: ${JSON.stringify(banner)}`);
    await p.tap('Next Level');
    await p.scene('Level 1-2');
    await p.context.close();
  });
}

// Saved data the page can only partly read (lines ending in CR alone, one
// line damaged): the rest opens the map, and the game says what it kept.
test('progress copied as a code in one browser is entered in another, a bad code changes nothing, and a long press shows the threats', async () => {
  const a = player(await phone(browser, portrait, { permissions: ['clipboard-read', 'clipboard-write'] }));
  const b = player(await phone(browser, landscape));
  try {
    await a.page.addInitScript(() => {
      localStorage.setItem('sandtomb:/home/web_user/.local/share/sandtomb/settings.txt',
                           '# sandtomb settings 1\rint howToPlaySeen 255\rint LevelPassed1 5\rint BestTurns1-2 7\r');
    });
    await a.load();
    await a.tapToPlay();
    await a.tap('Settings');
    await a.tap('Copy Progress Code');
    await a.shown('Close Progress Code');
    const shown = await look.text(a.page, 'ProgressCodeText');
    // The clipboard's write is a promise of its own: it may land a moment later.
    const clipboard = () => a.page.evaluate(() => navigator.clipboard.readText());
    await until('the clipboard holds the code', async () => /^[0-9A-Z]{20,}$/.test(await clipboard()));
    const code = await clipboard();
    assert.ok(shown.replace(/ /g, '').startsWith(code), `shown to copy by hand too: ${shown}`);

    await b.load();
    await b.tapToPlay();
    await b.tap('Settings');
    const enter = async (text) => {
      b.page.once('dialog', (d) => d.accept(text));
      await b.tap('Enter Progress Code');
      await b.shown('Close Progress Code');
      const title = await look.text(b.page, 'ProgressCodeTitle');
      await b.tap('Close Progress Code');
      await b.hidden('Close Progress Code');
      return title;
    };
    assert.equal(await enter(code.slice(0, -1)), 'Not a progress code');
    assert.equal(await enter(code.toLowerCase()), 'Progress taken in');
    await b.tap('Close Settings');
    await b.tap('Play');
    await b.scene('WorldMap');
    assert.equal(await look.pressable(b.page, 'Level 1-6'), 1, "the other browser's progress");

    // A finger held still on the board shows where the mummy would go, and moves nothing.
    await b.tap('Level 1-3');
    await b.tap('Start Level');
    await b.scene('Level 1-3');
    await until("the explorer's turn", () => look.ready(b.page));
    const c = middle(await b.board());
    await finger.down(b.cdp, c.x, c.y);
    await until('the threats shown by a long press', async () => (await look.levelLayout(b.page)).shaded > 0);
    await finger.up(b.cdp);
    await until('the threats gone with the finger', async () => (await look.levelLayout(b.page)).shaded === 0);
    assert.equal(await b.turns(), 0, 'the long press moved nothing');
    assert.deepEqual([...a.problems, ...b.problems], []);
  } finally {
    await a.context.close();
    await b.context.close();
  }
});

test('partly damaged saved data opens what it can and says so at the top', async () => {
  const p = player(await phone(browser, { width: 390, height: 664 }));
  await p.page.addInitScript(() => {
    if (sessionStorage.getItem('seeded')) return;
    sessionStorage.setItem('seeded', '1');
    localStorage.setItem('sandtomb:/home/web_user/.local/share/sandtomb/settings.txt',
                         '# sandtomb settings 1\rint LevelPassed1 2\rint LevelPassed2 x\r');
  });
  await p.load();
  await p.tapToPlay();
  assert.equal(await look.text(p.page, 'SaveNotice'),
               '1 line of your saved data could not be read; a copy is kept as settings.txt.damaged-1');
  const banner = await p.shown('SaveNoticeBanner');
  assert.ok(banner.x >= 0 && banner.x + banner.w <= 390 && banner.w > 390 * 0.9, `across the phone: ${JSON.stringify(banner)}`);
  await p.tap('Play');
  await p.scene('WorldMap');
  assert.equal(await look.pressable(p.page, 'Level 1-3'), 1, 'the lines it could read');
  assert.deepEqual(p.problems, []);
  await p.context.close();
});

// A win the browser refused to keep is kept once it lets the page save again,
// when the page is hidden or goes away.
for (const event of ['visibilitychange', 'pagehide']) {
  test(`a refused save is tried again at ${event}`, async () => {
    const p = player(await phone(browser, portrait));
    await p.page.addInitScript(() => {
      window.realSetItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    await p.load();
    await p.tapToPlay();
    await p.startLevel(1, 1);
    await p.play(win11);
    await p.shown('WinPanel');
    const kept = () => p.page.evaluate(() => Object.keys(localStorage).filter((k) => /settings\.txt$/.test(k))
                                                     .map((k) => localStorage.getItem(k)).join(''));
    assert.doesNotMatch(await kept(), /LevelPassed1 1/);
    await p.page.evaluate(() => { Storage.prototype.setItem = window.realSetItem; });
    if (event === 'pagehide') await p.page.evaluate(() => dispatchEvent(new Event('pagehide')));
    else await p.setHidden(true);
    assert.match(await kept(), /LevelPassed1 1/);
    await p.context.close();
  });
}

// Two tabs dismissing the tips of their levels each keep the other's; a tab
// shown again shows the other's win on its map without a reload.
test('two tabs keep each other\'s tips seen, and a tab shown again shows the other\'s win on its map', async () => {
  const a = await freshPlayer(portrait, false);
  const b = await anotherTab(a);
  const pageB = b.page;
  await open(pageB, `${server.url}?level=1-2`);
  await b.tapToPlay();
  await b.scene('Level 1-2');
  await b.tap('Got It');  // the trap's tip, with the goal's and undo's
  await b.tap('Pause');
  await b.tap('Back To World Map');
  await b.scene('WorldMap');
  assert.equal(await look.pressable(b.page, 'Level 1-2'), 0);

  await a.page.bringToFront();
  await a.startLevel(1, 1);  // the goal's and undo's tip, in a tab that read the data before
  await a.play(win11);
  await a.shown('WinPanel');

  await b.page.bringToFront();
  await b.setHidden(true);
  await b.setHidden(false);
  await until('the other tab\'s win on the map', async () => (await look.pressable(b.page, 'Level 1-2')) === 1);

  await open(pageB, `${server.url}?level=1-2`);
  await b.tapToPlay();
  await b.scene('Level 1-2');
  await until("the explorer's turn", () => look.ready(b.page));
  await new Promise((ok) => setTimeout(ok, 500));
  assert.equal(await look.where(b.page, 'Got It'), null, 'the trap\'s tip stays dismissed');
  assert.deepEqual(a.problems, []);
  assert.deepEqual(b.problems, []);
  await a.context.close();
});

// Played as a phone's game rather than a page: where the player left a level
// is where the next start goes on, after a reload or with the tab closed and
// opened again; the back gesture goes from a level to the map and from the
// map to the start menu, never out of the page.
test('a reload at turn 5 and a tab opened again continue the level, and the back gesture stays in the game', async () => {
  const p = await freshPlayer(portrait);
  await p.play(win11.slice(0, 5));
  await p.reload();
  assert.equal(await look.text(p.page, 'Continue'), 'Continue 1-1, turn 5');
  await p.tap('Continue');
  await p.scene('Level 1-1');
  await until("the explorer's turn", () => look.ready(p.page));
  assert.equal(await p.turns(), 5, 'the turns played before the reload');
  await p.play(win11.slice(5, 7));

  // The tab closed, and the page opened again in a new one.
  await p.page.close({ runBeforeUnload: true });
  const again = await anotherTab(p);
  await again.load();
  await again.tapToPlay();
  assert.equal(await look.text(again.page, 'Continue'), 'Continue 1-1, turn 7');
  await again.tap('Continue');
  await again.scene('Level 1-1');
  await until("the explorer's turn", () => look.ready(again.page));
  assert.equal(await again.turns(), 7);

  // Back, back: the map, the start menu, the page still there and playing.
  const started = await again.page.evaluate(() => Module.firstFrameAt);
  await again.page.goBack();
  await again.scene('WorldMap');
  await again.page.goBack();
  await again.scene('MainMenu');
  assert.equal(await again.page.evaluate(() => Module.firstFrameAt), started, 'the same page, not loaded again');
  // The level left by the back gesture is still there to continue.
  assert.equal(await look.text(again.page, 'Continue'), 'Continue 1-1, turn 7');
  await again.tap('Continue');
  await again.scene('Level 1-1');
  await until("the explorer's turn", () => look.ready(again.page));
  await again.play(win11.slice(7));
  await again.shown('WinPanel');
  assert.match(await look.text(again.page, 'Result'), /12/, 'every turn of the three starts counted once');
  // A game's own way to the start menu takes its entries back too: one back
  // from the map afterwards is the start menu again.
  await again.tap('Next Level');
  await again.scene('Level 1-2');
  await again.tap('Got It');
  await again.tap('Pause');
  await again.tap('Back To Main Menu');
  await again.scene('MainMenu');
  await again.tap('Play');
  await again.scene('WorldMap');
  await again.page.goBack();
  await again.scene('MainMenu');
  assert.equal(await look.text(again.page, 'Continue'), '', 'a level left before its first turn is not offered');
  assert.deepEqual(p.problems, []);
  assert.deepEqual(again.problems, []);
  await p.context.close();
});

// Installed from the browser and played with no network: the page's own
// server (a copy of the page) is stopped, and the page loads and plays from
// what its service worker kept. A new version on the server is fetched in
// the background and taken whole at the next start, never mixed with the old.
test('Chromium counts the page installable; it loads and plays with the server stopped, full screen from the home screen, and takes a new version at the next start', async () => {
  const dir = await mkdtemp(join(tmpdir(), 'sandtomb-offline-'));
  const www = join(dir, 'www');
  await cp(root, www, { recursive: true });
  let site = await serve(www);
  // Its own browser: closed whatever happens, or node would wait for it.
  const p = player(await profilePhone(join(dir, 'profile'), portrait));
  try {
    await open(p.page, site.url);
    await p.tapToPlay();
    const { installabilityErrors } = await p.cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'installable');
    const manifest = JSON.parse((await p.cdp.send('Page.getAppManifest')).data);
    assert.equal(manifest.name, 'Sandtomb');
    assert.equal(manifest.display, 'standalone');
    assert.match(manifest.theme_color, /^#/);
    await until('the page kept for offline play', () => p.page.evaluate(() => !!navigator.serviceWorker.controller));

    await site.close();
    await p.page.reload();
    await p.page.waitForFunction(() => window.Module && Module.firstFrameAt > 0);
    await p.tapToPlay();
    await p.startLevel(1, 1);
    await p.play(win11.slice(0, 3));
    assert.equal(await p.turns(), 3, 'played with no server');
    // Started from the home screen, offline: the whole screen, once tapped.
    const home = await anotherTab(p);
    await home.page.addInitScript(() => {
      const asked = window.matchMedia.bind(window);
      window.matchMedia = (q) => (q === '(display-mode: standalone)' ? { matches: true, media: q } : asked(q));
    });
    await open(home.page, `${site.url}?level=1-2`);
    assert.equal(await look.scene(home.page), 'Level 1-2', 'a tab opened offline');
    await home.tapToPlay();
    await until('full screen', () => home.page.evaluate(() => !!document.fullscreenElement));
    await home.page.close();

    // A new version: its page marked, its worker written for its files.
    const page = await readFile(join(www, 'index.html'), 'utf8');
    await writeFile(join(www, 'index.html'), page.replace('<title>', '<meta name="version" content="next">\n<title>'));
    writeServiceWorker(join(here, '../../frontend/src/web/service_worker.js'), www);
    site = await serve(www, site.port);
    const marked = (pg) => pg.evaluate(() => !!document.querySelector('meta[name="version"]'));
    const cachesNow = (pg) => pg.evaluate(() => caches.keys());
    await p.page.reload();
    await p.page.waitForFunction(() => window.Module && Module.firstFrameAt > 0);
    assert.equal(await marked(p.page), false, 'the version in play goes on until the next start');
    await until('the new version fetched', () => p.page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting));
    assert.equal((await cachesNow(p.page)).length, 2, 'each version in a cache of its own');
    await p.page.close();
    // The waiting worker takes over once the last page of the old one has
    // gone, which the browser may learn a moment after the close: a start
    // that comes first is still the old version's, and the next is the new.
    let next;
    for (let start = 0; start < 5; ++start) {
      next = await p.context.newPage();
      await open(next, site.url);
      if (await marked(next)) break;
      await next.close();
      await new Promise((ok) => setTimeout(ok, 500));
    }
    assert.equal(await marked(next), true, 'the new version at the next start');
    assert.equal((await cachesNow(next)).length, 1, 'and the old one gone');
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
    await site.close();
    await rm(dir, { recursive: true, force: true });
  }
});
