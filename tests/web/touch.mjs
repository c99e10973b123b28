// Plays the browser build on emulated phones and tablets in headless
// Chromium, with several fingers at once through the DevTools protocol: the
// page's layout in each shape, taps as clicks, steering by finger, the lane
// buttons (held, slid, with a finger steering), giving up, and a page that
// never scrolls or zooms.
//
//   node touch.mjs URL
//
// URL serves build-web/ (from 127.0.0.1). Prints one line per passed check
// and exits non-zero if any failed.
import { Checks, collectErrors, fail, probe, sleep } from './checks.mjs';
import { layoutProblems, measureLayout, round } from './layout.mjs';
import {
  AUTO, DEVICES, EASY, Fingers, PLAY, WIDTH, HEIGHT, emulateTouchDevice, launchChromium, middleOf, pagePoint,
  waitForState,
} from './page.mjs';

const [url] = process.argv.slice(2);
if (!url) {
  console.error('usage: node touch.mjs URL');
  process.exit(2);
}

const MIN_CONTROL = 44;  // CSS pixels: the least a finger can hit
// The lanes' colours on the game's rhythm display (ui/rhythm_display.cpp).
const LANES = [
  { letter: 'A', code: 'KeyA', colour: 'rgb(238, 135, 131)', bit: 1 },
  { letter: 'S', code: 'KeyS', colour: 'rgb(88, 221, 67)', bit: 2 },
  { letter: 'D', code: 'KeyD', colour: 'rgb(75, 191, 255)', bit: 4 },
];
const lane = (letter) => `.lane[data-code="Key${letter}"]`;

const checks = new Checks();
const check = (name, body) => checks.check(name, body);
const chromium = await launchChromium();
const { browser } = chromium;

// A fresh page on an emulated device, on the menu once the curtain rests.
// `before` runs in the page before its own scripts; `insets` are the
// screen's notch and rounded corners, CSS pixels from each edge.
async function devicePage(device, before, insets) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = collectErrors(page);
  const cdp = await emulateTouchDevice(page, device);
  if (insets) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url, { waitUntil: 'load' });
  await waitForState(page, 'Menu', 60000);
  return { page, cdp, errors, fingers: new Fingers(cdp), close: () => context.close() };
}

// Where Zindi stands, in frame pixels.
async function zindi(page) {
  return { x: await probe(page, 'zumbelo_zindi_x'), y: await probe(page, 'zumbelo_zindi_y') };
}

// The key events that reach the window, in order, as "down KeyA".
async function recordKeys(page) {
  await page.evaluate(() => {
    window.testKeys = [];
    for (const type of ['keydown', 'keyup']) {
      window.addEventListener(type, (e) => window.testKeys.push(`${type.slice(3)} ${e.code}`));
    }
  });
}
const keysSeen = (page) => page.evaluate(() => window.testKeys.splice(0));

// Reads the rhythm score at every animation frame until it leaves `from`.
async function watchScore(page, from) {
  await page.evaluate((b) => {
    window.testScoreMoved = undefined;
    const sample = () => {
      const score = Module.ccall('zumbelo_score', 'number', [], []);
      if (score !== b) window.testScoreMoved = score;
      else requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  }, from);
  return () => page.evaluate(() => window.testScoreMoved);
}

// Each control's box and the picture's, CSS pixels.
const layoutOf = (page) => page.evaluate(measureLayout);

// The sizes phones and tablets come in, CSS pixels held sideways; each is
// tried both ways, as it is and with the insets of a notch and a home bar
// (env(safe-area-inset-*)).
const SIZES = [
  ...[[568, 320], [667, 375], [740, 360], [812, 375], [844, 390], [915, 412], [932, 430]]
    .map(([width, height]) => ({ kind: 'phone', width, height })),
  ...[[1024, 768], [1080, 810], [1133, 744], [1180, 820], [1194, 834], [1366, 1024]]
    .map(([width, height]) => ({ kind: 'tablet', width, height })),
];
const NO_INSETS = { left: 0, top: 0, right: 0, bottom: 0 };
const NOTCH = {
  sideways: { left: 47, top: 0, right: 47, bottom: 21 },
  upright: { left: 0, top: 47, right: 0, bottom: 34 },
};
const HOME_BAR = { left: 0, top: 0, right: 0, bottom: 20 };

try {
  // --- Layout in every shape ---------------------------------------------
  // One page through every size, as a screen turned and resized: the page
  // lays itself out anew each time.
  const sized = await devicePage(DEVICES['phone landscape']);
  try {
    for (const size of SIZES) {
      for (const way of ['sideways', 'upright']) {
        for (const notched of [false, true]) {
          const [width, height] = way === 'sideways' ? [size.width, size.height] : [size.height, size.width];
          const insets = !notched ? NO_INSETS : size.kind === 'phone' ? NOTCH[way] : HOME_BAR;
          const name = `${size.kind} ${width}×${height} ${way}${notched ? (size.kind === 'phone' ? ', notch' : ', home bar') : ''}`;
          await check(`${name}: every control inside the safe area, at least ${MIN_CONTROL} px, off the picture, ` +
                      'and the picture as large as the room left allows', async () => {
            await sized.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
            await sized.cdp.send('Emulation.setDeviceMetricsOverride', {
              width, height, deviceScaleFactor: 2.6, mobile: true,
              screenOrientation: way === 'sideways' ? { type: 'landscapePrimary', angle: 90 }
                                                    : { type: 'portraitPrimary', angle: 0 },
            });
            await sized.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
            const layout = await layoutOf(sized.page);
            const wrong = layoutProblems(layout, MIN_CONTROL);
            if (layout.screen.width !== width || layout.screen.height !== height) wrong.push(`screen ${layout.screen.width}×${layout.screen.height}`);
            for (const l of LANES) {
              const c = layout.controls.find((x) => x.name === l.letter);
              if (!c) wrong.push(`no lane ${l.letter}`);
              else if (c.colour !== l.colour) wrong.push(`lane ${l.letter} in ${c.colour}`);
            }
            if (wrong.length) fail(wrong.join('; '));
            const lanes = layout.controls.filter((c) => c.name.length === 1);
            return `picture ${round(layout.picture)}, lanes ${lanes.map((c) => round(c.box)).join(', ')}`;
          });
        }
      }
    }
    // The lanes' letters are the buttons' accessible names.
    await check('the lane buttons are named A, S and D', async () => {
      const tree = await sized.page.accessibility.snapshot();
      const names = [];
      const walk = (node) => {
        if (node.role === 'button') names.push(node.name);
        (node.children || []).forEach(walk);
      };
      walk(tree);
      const missing = LANES.filter((l) => !names.includes(l.letter));
      if (missing.length) fail(`no button named ${missing.map((l) => l.letter).join(', ')} (${names.join(', ')})`);
    });
    await check('the phone\'s page turned through every size logged no error', async () => {
      if (sized.errors.length) fail(sized.errors.join(' | '));
    });
  } finally {
    await sized.close();
  }

  // A notch on the left and a home bar along the bottom, as on a phone held
  // sideways: nothing of the page's lies under them.
  await check('phone landscape with a notch and a home bar: the picture and the controls keep clear of them', async () => {
    const insets = { left: 44, top: 0, right: 0, bottom: 20 };
    const d = await devicePage(DEVICES['phone landscape'], null, insets);
    try {
      const { picture, controls, screen } = await layoutOf(d.page);
      const under = [{ name: 'picture', box: picture }, ...controls].filter(({ box }) =>
        box.left < insets.left - 0.5 || box.top < insets.top - 0.5 ||
        box.right > screen.width - insets.right + 0.5 || box.bottom > screen.height - insets.bottom + 0.5);
      if (under.length) fail(under.map((c) => `${c.name} ${round(c.box)}`).join('; '));
      return `picture ${round(picture)}`;
    } finally {
      await d.close();
    }
  });

  // --- The lanes where the thumbs are, on a small phone --------------------
  const small = await devicePage({ width: 667, height: 375, scale: 2 });
  await recordKeys(small.page);

  // Each row: a lane's key and a finger on its button in some order; after
  // each step, whether the game holds the lane (and the button shows it).
  const KEY_AND_BUTTON = [
    { lane: 'A', steps: ['finger down', 'key down', 'finger up', 'key up'], held: [1, 1, 1, 0] },
    { lane: 'S', steps: ['key down', 'finger down', 'key up', 'finger up'], held: [1, 1, 1, 0] },
    { lane: 'D', steps: ['finger down', 'key down', 'key up', 'finger up'], held: [1, 1, 1, 0] },
    { lane: 'A', steps: ['key down', 'finger down', 'finger up', 'key up'], held: [1, 1, 1, 0] },
  ];
  for (const row of KEY_AND_BUTTON) {
    await check(`lane ${row.lane}: ${row.steps.join(', ')}: held until both are up, one press and one release`, async () => {
      const { page, fingers } = small;
      const l = LANES.find((x) => x.letter === row.lane);
      await keysSeen(page);
      const got = [];
      for (const step of row.steps) {
        if (step === 'finger down') await fingers.press(1, await middleOf(page, lane(row.lane)));
        if (step === 'finger up') await fingers.lift(1);
        if (step === 'key down') await page.keyboard.down(row.lane.toLowerCase());
        if (step === 'key up') await page.keyboard.up(row.lane.toLowerCase());
        await sleep(60);
        const game = (await probe(page, 'zumbelo_lane_keys_held')) & l.bit ? 1 : 0;
        const button = await page.$eval(lane(row.lane), (e) => (e.classList.contains('held') ? 1 : 0));
        got.push(`${step}: game ${game}, button ${button}`);
      }
      const want = row.steps.map((step, i) => `${step}: game ${row.held[i]}, button ${row.held[i]}`);
      if (got.join() !== want.join()) fail(got.join('; '));
      const keys = await keysSeen(page);
      if (keys.join() !== `down ${l.code},up ${l.code}`) fail(`the game got ${keys.join(', ')}`);
    });
  }

  // The view's notes against the engine's note lines in the same frame.
  const viewNow = () => small.page.evaluate(() => ({
    drawn: Module.laneViewDrawn(),
    engine: JSON.parse(Module.ccall('zumbelo_note_lines', 'string', [], [])),
    buttons: [...document.querySelectorAll('.lane')].map((e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top };
    }),
  }));
  const MIN_NOTE = 30;  // CSS pixels a lane's note on a 667 × 375 phone
  await check(`667×375, an autoplayed game: the notes fall at least ${MIN_NOTE} px wide above their buttons, ` +
              'where the picture\'s lane has them', async () => {
    const { page, fingers } = small;
    await fingers.tap(await pagePoint(page, AUTO));
    await fingers.tap(await pagePoint(page, PLAY));
    await waitForState(page, 'Game', 15000);
    const wrong = [];
    const bottoms = new Set();
    let widest = 0, compared = 0;
    for (let frame = 0; frame < 12; frame++) {
      await sleep(120);
      const { drawn, engine, buttons } = await viewNow();
      // Where the engine's lines belong in the view: as the frame draws
      // them (whole pixels, rests and lines held away skipped), from the bar.
      const barY = Math.trunc(engine.bar_y);
      const expected = engine.lines.filter((l) => l.lane !== 0 && Math.trunc(l.height) > 0).map((l) => {
        const bottom = drawn.barTop + (Math.trunc(l.bottom) - barY) * drawn.scale;
        return { lane: engine.one_key ? 2 : l.lane, bottom, top: bottom - Math.trunc(l.height) * drawn.scale };
      }).filter((e) => e.bottom >= drawn.top && e.top <= drawn.bottom);
      const near = (e, n) => e.lane === n.lane && Math.abs(e.bottom - n.bottom) <= 1 && Math.abs(e.top - n.top) <= 1;
      drawn.notes.forEach((n) => {
        const b = buttons[n.lane - 1];
        widest = Math.max(widest, n.width);
        bottoms.add(Math.round(n.bottom));
        if (n.width < MIN_NOTE) wrong.push(`a note ${n.width.toFixed(1)} px wide`);
        if (n.left < b.left - 0.5 || n.left + n.width > b.right + 0.5) wrong.push(`lane ${n.lane}'s note off its button`);
        if (Math.min(n.bottom, drawn.bottom) > b.top + 0.5) wrong.push(`lane ${n.lane}'s note over its button`);
        if (expected.some((e) => near(e, n))) compared++;
        else wrong.push(`frame ${frame}: lane ${n.lane} ${n.top.toFixed(1)}..${n.bottom.toFixed(1)} drawn, not in the picture's lane`);
      });
      // Every line well inside the view is drawn (one at its very edge may
      // fall either side of the view's rounding).
      for (const e of expected.filter((x) => x.bottom >= drawn.top + 1 && x.top <= drawn.bottom - 1)) {
        if (!drawn.notes.some((n) => near(e, n))) {
          wrong.push(`frame ${frame}: the picture's lane ${e.lane} ${e.top.toFixed(1)}..${e.bottom.toFixed(1)} not drawn`);
        }
      }
    }
    if (compared < 5) wrong.push(`only ${compared} notes seen`);
    if (bottoms.size < 4) wrong.push(`the notes did not move (${[...bottoms].join(', ')})`);
    if (wrong.length) fail([...new Set(wrong)].slice(0, 6).join('; '));
    return `${compared} notes compared over 12 frames, ${widest.toFixed(1)} px wide`;
  });
  await check('the small phone\'s page logged no error', async () => {
    if (small.errors.length) fail(small.errors.join(' | '));
  });
  await small.close();

  // --- A game on a phone held sideways -----------------------------------
  const phone = await devicePage(DEVICES['phone landscape']);
  const { page, fingers } = phone;
  await recordKeys(page);

  // One tap, one click: the browser's and SDL's own mouse events made up
  // from a touch would switch it twice, back to where it was.
  await check('a tap on "Проще" switches it once, and a second tap back', async () => {
    const stored = () => page.evaluate(() => localStorage.getItem('zumbelo-settings') || '');
    for (const want of ['easy = yes', 'easy = no']) {
      await fingers.tap(await pagePoint(page, EASY));
      await page.waitForFunction((w) => (localStorage.getItem('zumbelo-settings') || '').includes(w),
                                 { timeout: 3000 }, want).catch(async () => fail(`stored: ${JSON.stringify(await stored())}`));
    }
  });

  await check('a tap on "Играть" starts a game', async () => {
    await fingers.tap(await pagePoint(page, PLAY));
    await waitForState(page, 'Game', 15000);
  });

  // Far to her left, at her height: she cannot get there within the check.
  const leftOfZindi = async () => {
    const z = await zindi(page);
    return pagePoint(page, { x: Math.max(5, z.x - 400), y: z.y + 40 });
  };

  await check('a finger held left of Zindi makes her walk left; she stops when it lifts', async () => {
    const start = await zindi(page);
    await fingers.press(1, await leftOfZindi());
    await sleep(700);
    const walked = await zindi(page);
    await fingers.lift(1);
    const lifted = await zindi(page);
    await sleep(600);
    const after = await zindi(page);
    if (!(walked.x < start.x - 30)) fail(`x ${start.x} → ${walked.x} in 0.7 s with the finger down`);
    if (after.x !== lifted.x || after.y !== lifted.y) fail(`still walking after the lift: ${lifted.x},${lifted.y} → ${after.x},${after.y}`);
    return `x ${start.x.toFixed(0)} → ${walked.x.toFixed(0)}, then still`;
  });

  await check('with one finger steering, a second finger on lane A is judged and the first keeps steering', async () => {
    await fingers.press(1, await leftOfZindi());
    try {
      await sleep(200);
      const before = await zindi(page);
      const moved = await watchScore(page, await probe(page, 'zumbelo_score'));
      const laneA = await middleOf(page, lane('A'));
      let score;
      for (let round = 0; round < 12 && score === undefined; round++) {
        await fingers.press(2, laneA);
        await sleep(150);
        await fingers.lift(2);
        await sleep(250);
        score = await moved();
      }
      if (score === undefined) fail('the score never moved');
      const during = await zindi(page);
      await sleep(300);
      const after = await zindi(page);
      if (!(during.x < before.x - 10 && after.x < during.x - 10)) {
        fail(`x ${before.x} → ${during.x} → ${after.x}: the first finger stopped steering`);
      }
      return `score → ${score.toFixed(1)}, x ${before.x.toFixed(0)} → ${after.x.toFixed(0)}`;
    } finally {
      await fingers.lift(1);
    }
  });

  await check('three fingers: one steers, one holds lane A, a third plays lane S', async () => {
    await keysSeen(page);
    await fingers.press(1, await leftOfZindi());
    try {
      await fingers.press(2, await middleOf(page, lane('A')));
      await sleep(100);
      const x0 = (await zindi(page)).x;
      await fingers.press(3, await middleOf(page, lane('S')));
      await sleep(150);
      const both = await probe(page, 'zumbelo_lane_keys_held');
      await fingers.lift(3);
      await sleep(100);
      const held = await probe(page, 'zumbelo_lane_keys_held');
      const x1 = (await zindi(page)).x;
      await fingers.lift(2);
      await sleep(100);
      const none = await probe(page, 'zumbelo_lane_keys_held');
      const keys = await keysSeen(page);
      const want = ['down KeyA', 'down KeyS', 'up KeyS', 'up KeyA'];
      if (both !== 3 || held !== 1 || none !== 0) fail(`lanes held: ${both}, then ${held}, then ${none}`);
      if (keys.join() !== want.join()) fail(`key events: ${keys.join(', ')}`);
      if (!(x1 < x0 - 10)) fail(`x ${x0} → ${x1}: she stopped walking`);
    } finally {
      await fingers.lift(1);
    }
  });

  await check('a finger sliding from lane A onto lane S releases A and presses S', async () => {
    await keysSeen(page);
    const a = await middleOf(page, lane('A'));
    const s = await middleOf(page, lane('S'));
    await fingers.press(1, a);
    await sleep(100);
    const onA = await probe(page, 'zumbelo_lane_keys_held');
    for (let step = 1; step <= 5; step++) {
      await fingers.move(1, { x: a.x + (s.x - a.x) * step / 5, y: a.y + (s.y - a.y) * step / 5 });
      await sleep(30);
    }
    await sleep(100);
    const onS = await probe(page, 'zumbelo_lane_keys_held');
    await fingers.lift(1);
    await sleep(100);
    const keys = await keysSeen(page);
    const want = ['down KeyA', 'up KeyA', 'down KeyS', 'up KeyS'];
    if (onA !== 1 || onS !== 2) fail(`lanes held: ${onA} on A, ${onS} on S`);
    if (keys.join() !== want.join()) fail(`key events: ${keys.join(', ')}`);
  });

  await check('a tap on the give-up control does nothing; held, it ends the game on the lose screen', async () => {
    const button = await middleOf(page, '#give-up');
    await fingers.tap(button, 100);
    await sleep(1200);
    const state = await probe(page, 'zumbelo_game_state', 'string');
    const curtain = await probe(page, 'zumbelo_curtain_at_rest');
    if (state !== 'Game' || curtain !== 1) fail(`a tap ends the game: ${state}, curtain at rest ${curtain}`);
    await fingers.press(1, button);
    await sleep(1300);
    await fingers.lift(1);
    await waitForState(page, 'Lose', 15000);
  });

  await check('the give-up control shows only during a game', async () => {
    const visible = () => page.$eval('#give-up', (e) => getComputedStyle(e).visibility);
    if (await visible() !== 'hidden') fail(`on the lose screen: ${await visible()}`);
  });

  await check('a tap on the lose screen goes back to the menu', async () => {
    await fingers.tap(await pagePoint(page, { x: WIDTH / 2, y: HEIGHT / 2 }));
    await waitForState(page, 'Menu', 15000);
  });

  // Drags and pinches on the margin, the picture and the lanes; a double
  // tap on the margin.
  await check('nothing scrolls or zooms', async () => {
    const view = () => page.evaluate(() => ({
      scroll: [scrollX, scrollY], scale: visualViewport.scale,
      offset: [visualViewport.offsetLeft, visualViewport.offsetTop],
    }));
    const picture = await pagePoint(page, { x: 500, y: 700 });
    const margin = { x: 60, y: 200 };
    const laneD = await middleOf(page, lane('D'));
    const moved = [];
    for (const [where, p] of [['margin', margin], ['picture', picture], ['lanes', laneD]]) {
      await fingers.press(1, p);
      for (let i = 1; i <= 6; i++) await fingers.move(1, { x: p.x - 8 * i, y: p.y - 30 * i });
      await fingers.lift(1);
      await fingers.press(1, { x: p.x - 10, y: p.y });
      await fingers.press(2, { x: p.x + 10, y: p.y });
      for (let i = 1; i <= 6; i++) {
        await fingers.move(1, { x: p.x - 10 - 15 * i, y: p.y - 5 * i });
        await fingers.move(2, { x: p.x + 10 + 15 * i, y: p.y + 5 * i });
      }
      await fingers.lift(2);
      await fingers.lift(1);
      await sleep(300);
      const v = await view();
      if (v.scroll.some(Boolean) || v.scale !== 1 || v.offset.some(Boolean)) moved.push(`${where}: ${JSON.stringify(v)}`);
    }
    await fingers.tap(margin, 40);
    await sleep(60);
    await fingers.tap(margin, 40);
    await sleep(500);
    const v = await view();
    if (v.scale !== 1) moved.push(`double tap: ${JSON.stringify(v)}`);
    if (moved.length) fail(moved.join('; '));
  });

  await check('the phone\'s page logged no error', async () => {
    if (phone.errors.length) fail(phone.errors.join(' | '));
  });
  await phone.close();

  // --- The first touch ----------------------------------------------------
  await check('a page that showed no touch controls shows them at its first touch', async () => {
    const context = await browser.createBrowserContext();
    try {
      const desk = await context.newPage();
      await desk.setViewport({ width: 1400, height: 800 });
      await desk.goto(url, { waitUntil: 'load' });
      await waitForState(desk, 'Menu', 60000);
      const shown = () => desk.$eval('#lanes', (e) => e.getClientRects().length > 0);
      if (await shown()) fail('shown before any touch');
      if (await desk.$eval('#notes', (e) => e.getClientRects().length > 0)) fail('the large notes shown before any touch');
      const cdp = await desk.createCDPSession();
      await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      await new Fingers(cdp).tap({ x: 40, y: 400 });
      await desk.waitForFunction(() => document.getElementById('lanes').getClientRects().length > 0,
                                 { timeout: 3000 }).catch(() => fail('not shown after a touch'));
    } finally {
      await context.close();
    }
  });

  // --- Awake ----------------------------------------------------------------
  // The browser's wake lock and the tab's visibility, stood in for: the
  // headless browser has no screen to keep on.
  await check('the screen is kept awake while the game runs, and again when the tab comes back', async () => {
    const d = await devicePage(DEVICES['phone landscape'], () => {
      window.testLocks = [];
      let visibility = 'visible';
      Object.defineProperty(Document.prototype, 'visibilityState', { get: () => visibility, configurable: true });
      Object.defineProperty(Document.prototype, 'hidden', { get: () => visibility === 'hidden', configurable: true });
      Object.defineProperty(Navigator.prototype, 'wakeLock', {
        configurable: true,
        get: () => ({
          request: async (type) => {
            const lock = new EventTarget();
            lock.type = type;
            lock.released = false;
            window.testLocks.push(lock);
            return lock;
          },
        }),
      });
      // What the browser does as a tab is hidden and shown again.
      window.testVisibility = (state) => {
        visibility = state;
        if (state === 'hidden') {
          for (const lock of window.testLocks.filter((l) => !l.released)) {
            lock.released = true;
            lock.dispatchEvent(new Event('release'));
          }
        }
        document.dispatchEvent(new Event('visibilitychange'));
      };
    });
    try {
      const held = () => d.page.evaluate(() => window.testLocks.map((l) => `${l.type}${l.released ? ' released' : ''}`));
      await d.page.waitForFunction(() => window.testLocks.length > 0, { timeout: 3000 })
        .catch(async () => fail(`no wake lock while running: ${await held()}`));
      await d.page.evaluate(() => window.testVisibility('hidden'));
      await d.page.evaluate(() => window.testVisibility('visible'));
      await d.page.waitForFunction(() => window.testLocks.length === 2, { timeout: 3000 }).catch(() => {});
      const locks = await held();
      if (locks.join() !== 'screen released,screen') fail(`locks: ${locks.join(', ')}`);
    } finally {
      await d.close();
    }
  });
} catch (error) {
  checks.notOk('the run', error.stack || String(error));
} finally {
  await chromium.close();
}

checks.finish('web, touch');
