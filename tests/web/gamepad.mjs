// Plays the browser build with a gamepad in headless Chromium: a made-up
// gamepad of the standard mapping, put in place before the page's own
// scripts (navigator.getGamepads gives it, a gamepadconnected event tells of
// it), its buttons and axes set by the checks while SDL samples it at every
// animation frame. The menu walked to one-key mode, Start, the stick, the
// lanes, Back held and A on the lose screen; and a gamepad that the browser
// reveals only at its first press.
//
//   node gamepad.mjs URL
//
// URL serves build-web/ (from 127.0.0.1). Prints one line per passed check
// and exits non-zero if any failed.
import { Checks, collectErrors, fail, probe, sleep } from './checks.mjs';
import { launchChromium, waitForState } from './page.mjs';

const [url] = process.argv.slice(2);
if (!url) {
  console.error('usage: node gamepad.mjs URL');
  process.exit(2);
}

// The standard mapping's buttons and axes (w3c.github.io/gamepad).
const A = 0, B = 1, X = 2, BACK = 8, START = 9, DOWN = 13;

const checks = new Checks();
const check = (name, body) => checks.check(name, body);
const chromium = await launchChromium();
const { browser } = chromium;

// Runs in the page before its scripts. `hidden`: the browser gives the
// gamepad only once one of its buttons has been pressed, as browsers do.
function installGamepad(hidden) {
  const pad = {
    id: 'Made-up gamepad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    timestamp: 1, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  let revealed = !hidden;
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true, value: () => [revealed ? pad : null],
  });
  const connected = () => {
    const event = new Event('gamepadconnected');
    event.gamepad = pad;
    window.dispatchEvent(event);
  };
  // A new reading each time, as a browser's gamepad has.
  const changed = () => { pad.timestamp += 1; };
  window.testPad = {
    connected,
    button: (i, down) => {
      pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
      changed();
      if (down && !revealed) {
        revealed = true;
        connected();
      }
    },
    stick: (x, y) => {
      pad.axes = [x, y, 0, 0];
      changed();
    },
  };
}

async function gamepadPage(hidden) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = collectErrors(page);
  await page.evaluateOnNewDocument(installGamepad, hidden);
  await page.goto(url, { waitUntil: 'load' });
  await waitForState(page, 'Menu', 60000);
  return { page, errors, close: () => context.close() };
}

// SDL reads the gamepad once per animation frame: a press is held for a
// few of them.
async function press(page, button, holdMs = 100) {
  await page.evaluate((b) => testPad.button(b, true), button);
  await sleep(holdMs);
  await page.evaluate((b) => testPad.button(b, false), button);
  await sleep(100);
}

const hold = (page, button, down) => page.evaluate((b, d) => testPad.button(b, d), button, down);
const stick = (page, x, y) => page.evaluate((a, b) => testPad.stick(a, b), x, y);
const zindi = async (page) => ({ x: await probe(page, 'zumbelo_zindi_x'), y: await probe(page, 'zumbelo_zindi_y') });
const stored = (page) => page.evaluate(() => localStorage.getItem('zumbelo-settings') || '');

try {
  const d = await gamepadPage(false);
  const { page } = d;
  await page.evaluate(() => testPad.connected());

  // In one-key mode each of X, A and B, pressed while the others hold
  // their lanes, judges the held note anew: +5 each, whatever the melody.
  await check('the d-pad walks the menu to "Одинарный" and A switches it on', async () => {
    for (let i = 0; i < 4; i++) await press(page, DOWN);
    await press(page, A);
    await page.waitForFunction(() => (localStorage.getItem('zumbelo-settings') || '').includes('one_key = yes'),
                               { timeout: 3000 }).catch(async () => fail(`stored: ${JSON.stringify(await stored(page))}`));
  });

  await check('Start starts a game', async () => {
    await press(page, START);
    await waitForState(page, 'Game', 15000);
  });

  await check('the stick tilted left walks her left; let go, she stands', async () => {
    const start = await zindi(page);
    await stick(page, -1, 0);
    await sleep(700);
    const walked = await zindi(page);
    await stick(page, 0, 0);
    await sleep(100);
    const let_go = await zindi(page);
    await sleep(600);
    const after = await zindi(page);
    if (!(walked.x < start.x - 20)) fail(`x ${start.x} → ${walked.x} in 0.7 s with the stick left`);
    if (Math.abs(walked.y - start.y) > 2) fail(`y ${start.y} → ${walked.y}`);
    if (after.x !== let_go.x || after.y !== let_go.y) fail(`still walking after the stick came back: ${let_go.x},${let_go.y} → ${after.x},${after.y}`);
    return `x ${start.x.toFixed(0)} → ${walked.x.toFixed(0)}, then still`;
  });

  await check('X, A and B each move the score by a judged press', async () => {
    const scores = [await probe(page, 'zumbelo_score')];
    for (const button of [X, A, B]) {
      await hold(page, button, true);
      await sleep(150);
      scores.push(await probe(page, 'zumbelo_score'));
    }
    for (const button of [X, A, B]) await hold(page, button, false);
    await sleep(100);
    const steps = scores.slice(1).map((s, i) => s - scores[i]);
    if (!steps.every((step) => step > 4 && step < 6)) fail(`scores ${scores.map((s) => s.toFixed(1)).join(' → ')}`);
    return `scores ${scores.map((s) => s.toFixed(1)).join(' → ')}`;
  });

  await check('a tap on Back does nothing; held, it gives the game up', async () => {
    await press(page, BACK, 150);
    await sleep(1000);
    const state = await probe(page, 'zumbelo_game_state', 'string');
    const curtain = await probe(page, 'zumbelo_curtain_at_rest');
    if (state !== 'Game' || curtain !== 1) fail(`a tap ends the game: ${state}, curtain at rest ${curtain}`);
    await hold(page, BACK, true);
    await sleep(1200);
    await hold(page, BACK, false);
    await waitForState(page, 'Lose', 15000);
  });

  await check('A on the lose screen goes back to the menu', async () => {
    await press(page, A);
    await waitForState(page, 'Menu', 15000);
  });

  await check('the page with a gamepad logged no error', async () => {
    if (d.errors.length) fail(d.errors.join(' | '));
  });
  await d.close();

  await check('a gamepad the browser reveals only at its first press: Start, pressed again, starts a game', async () => {
    const hidden = await gamepadPage(true);
    try {
      await press(hidden.page, START);
      await press(hidden.page, START);
      await waitForState(hidden.page, 'Game', 15000);
      if (hidden.errors.length) fail(hidden.errors.join(' | '));
    } finally {
      await hidden.close();
    }
  });
} catch (error) {
  checks.notOk('the run', error.stack || String(error));
} finally {
  await chromium.close();
}

checks.finish('web, gamepad');
