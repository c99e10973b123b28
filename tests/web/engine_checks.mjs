// The checks run in each browser engine besides Chromium (webkit.mjs,
// firefox.mjs): the page reaches its menu, a click starts a game, the lane
// keys are judged, Escape gives up, no error shows; and the page in a phone's
// sideways window with its touch layout. Each engine's file hands them a
// small driver:
//
//   goto(url)                       load, resolved once the page has loaded
//   evaluate(fn, ...args)           fn run in the page, its (awaited) result
//   click(x, y, holdMs)             a real mouse click, CSS pixels of the viewport,
//                                   the button held holdMs
//   pressKey(code, holdMs)          a real key press: 'KeyA', 'KeyS', 'KeyD', 'Escape'
//   setViewport(width, height)      the viewport's size in CSS pixels, as near
//                                   as the engine gets it; returns what it got
import { fail, sleep } from './checks.mjs';
import { layoutProblems, measureLayout, round } from './layout.mjs';
import { HEIGHT, PLAY, WIDTH } from './page.mjs';

// Polls fn in the page until it returns something true.
export async function waitFor(driver, fn, { timeout = 30000, polling = 100, what = 'a condition' } = {}, ...args) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await driver.evaluate(fn, ...args);
      if (last) return last;
    } catch (error) {
      last = error.message.split('\n')[0];
    }
    if (Date.now() > deadline) fail(`no ${what} within ${timeout / 1000} s (last: ${JSON.stringify(last)})`);
    await sleep(polling);
  }
}

// The game's state once the overlay is gone and the curtain rests;
// otherwise what the page shows instead.
function gameState() {
  const error = document.getElementById('error');
  if (error && !error.hidden) return `error shown: ${error.textContent}`;
  if (!document.getElementById('overlay').hidden) return 'loading';
  try {
    const state = Module.ccall('zumbelo_game_state', 'string', [], []);
    return Module.ccall('zumbelo_curtain_at_rest', 'number', [], []) === 1 ? state : `${state} (curtain moving)`;
  } catch (e) {
    return `no game yet: ${e.message}`;
  }
}

export async function waitForState(driver, wanted, timeout) {
  const deadline = Date.now() + timeout;
  let state;
  for (;;) {
    state = await driver.evaluate(gameState);
    if (state === wanted) return;
    if (state.startsWith('error shown')) fail(state);
    if (Date.now() > deadline) fail(`not in ${wanted} within ${timeout / 1000} s, but: ${state}`);
    await sleep(100);
  }
}

// What the page reports as wrong from now on: console.error (the game's
// stderr comes there too), uncaught errors and rejections. WebDriver has no
// script that runs before the page's own, so it is installed once the page
// has loaded; what failed before shows in the page's own error box, which
// the check reads as well.
function watchErrors() {
  if (window.testErrors) return;
  window.testErrors = [];
  const original = console.error;
  console.error = function (...parts) {
    window.testErrors.push(`console: ${parts.map(String).join(' ')}`);
    return original.apply(this, parts);
  };
  window.addEventListener('error', (event) => {
    window.testErrors.push(`error: ${event.message || event.target?.src || event.type}`);
  }, true);
  window.addEventListener('unhandledrejection', (event) => {
    window.testErrors.push(`unhandled rejection: ${event.reason}`);
  });
}

function errorsSeen() {
  const shown = document.getElementById('error');
  const errors = (window.testErrors || []).slice();
  if (shown && !shown.hidden) errors.push(`the page shows: ${shown.textContent}`);
  return errors;
}

// Where a point of the game's frame is on the page, however the canvas is scaled.
function framePoint(point, width, height) {
  const r = document.getElementById('canvas').getBoundingClientRect();
  return { x: r.left + point.x * r.width / width, y: r.top + point.y * r.height / height };
}

// The score at every animation frame, until it leaves `from`.
function watchScore(from) {
  window.testScoreMoved = undefined;
  window.testScoreFrames = 0;
  const sample = () => {
    window.testScoreFrames++;
    const score = Module.ccall('zumbelo_score', 'number', [], []);
    if (score !== from) window.testScoreMoved = score;
    else requestAnimationFrame(sample);
  };
  requestAnimationFrame(sample);
}

// The middles of the lane buttons that are inside the viewport, by letter.
function laneMiddles() {
  const middles = {};
  for (const lane of document.querySelectorAll('.lane')) {
    const r = lane.getBoundingClientRect();
    const x = r.left + r.width / 2, y = r.top + r.height / 2;
    if (x >= 0 && y >= 0 && x < innerWidth && y < innerHeight) middles[lane.textContent.trim()] = { x, y };
  }
  return middles;
}

function middleOf(selector) {
  const r = document.querySelector(selector).getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
}

// Reads the score until a press of one of `presses` moves it.
async function scoreMoves(driver, presses) {
  const before = await driver.evaluate(() => Module.ccall('zumbelo_score', 'number', [], []));
  await driver.evaluate(watchScore, before);
  for (let pass = 0; pass < 8; pass++) {
    for (const [name, press] of presses) {
      await press();
      await sleep(300);
      const moved = await driver.evaluate(() => window.testScoreMoved);
      if (moved !== undefined && moved !== null) return `score ${before} → ${moved} after ${name}`;
    }
  }
  const frames = await driver.evaluate(() => window.testScoreFrames);
  fail(`score stayed ${before} over ${frames} frames`);
}

// The game as a person on a desktop meets it: menu, a click on "Играть",
// the lanes' keys, Escape, no errors.
export async function desktopChecks(driver, url, checks) {
  const check = (name, body) => checks.check(name, body);

  await check('the page loads and reaches the menu', async () => {
    const got = await driver.setViewport(WIDTH, HEIGHT);
    await driver.goto(url);
    await driver.evaluate(watchErrors);
    await waitForState(driver, 'Menu', 90000);
    return `viewport ${got.width}×${got.height}`;
  });

  await check('a click on "Играть" starts a game', async () => {
    const point = await driver.evaluate(framePoint, PLAY, WIDTH, HEIGHT);
    await driver.click(point.x, point.y);
    await waitForState(driver, 'Game', 15000);
    return `clicked at ${Math.round(point.x)},${Math.round(point.y)}`;
  });

  // A good press adds a few points that the drain takes back within a
  // quarter of a second, so the score is read at every animation frame.
  await check('the lane keys A, S and D are judged (the score moves)', () =>
    scoreMoves(driver, ['KeyA', 'KeyS', 'KeyD'].map((key) => [key, () => driver.pressKey(key, 150)])));

  await check('Escape gives up: the lose screen', async () => {
    await driver.pressKey('Escape', 100);
    await waitForState(driver, 'Lose', 15000);
  });

  await check('no error from the page', async () => {
    const errors = await driver.evaluate(errorsSeen);
    if (errors.length) fail(errors.join(' | '));
  });
}

// A phone held sideways: the viewport of the smallest common one, the
// touch layout the address asks for, measured.
export const PHONE = { width: 667, height: 375 };

export async function phoneChecks(driver, url, checks) {
  const check = (name, body) => checks.check(name, body);
  // The page's touch layout, asked for by the address in a browser that
  // has no touch screen.
  const address = new URL(url);
  address.searchParams.set('touch', '1');

  await check(`a sideways phone window, ${PHONE.width}×${PHONE.height} CSS px: with ?touch=1 the page ` +
              'reaches the menu in its touch layout', async () => {
    const got = await driver.setViewport(PHONE.width, PHONE.height);
    if (got.width !== PHONE.width || got.height !== PHONE.height) fail(`the viewport is ${got.width}×${got.height}`);
    await driver.goto(address.href);
    await driver.evaluate(watchErrors);
    await waitForState(driver, 'Menu', 90000);
    await waitFor(driver, () => document.body.classList.contains('running'), { what: 'running page' });
    if (!(await driver.evaluate(() => document.body.classList.contains('touch')))) fail('no touch layout');
  });

  await check('the touch layout: picture and controls inside the screen, apart, big enough', async () => {
    const measured = await driver.evaluate(measureLayout);
    const problems = layoutProblems(measured);
    if (problems.length) fail(problems.join('; '));
    const lanes = measured.controls.filter((c) => c.name.length === 1);
    return `picture ${round(measured.picture)}, lanes ${lanes.map((c) => round(c.box)).join(', ')}`;
  });

  // The page's own controls take pointer events of any kind (touch.js);
  // these engines' drivers give a mouse, which is what reaches them here.
  await check('in the touch layout a click on "Играть" starts a game', async () => {
    const point = await driver.evaluate(framePoint, PLAY, WIDTH, HEIGHT);
    await driver.click(point.x, point.y);
    await waitForState(driver, 'Game', 15000);
  });

  await check('a lane button held under the pointer is judged (the score moves)', async () => {
    const middles = await driver.evaluate(laneMiddles);
    if (Object.keys(middles).length === 0) fail('no lane button inside the window');
    return scoreMoves(driver, Object.entries(middles).map(([letter, p]) =>
      [`lane ${letter}`, () => driver.click(p.x, p.y, 150)]));
  });

  await check('the give-up control, held, ends the game on the lose screen', async () => {
    const point = await driver.evaluate(middleOf, '#give-up');
    // The page asks for a hold of 800 ms.
    await driver.click(point.x, point.y, 1200);
    await waitForState(driver, 'Lose', 15000);
  });

  await check('no error from the page in the phone window', async () => {
    const errors = await driver.evaluate(errorsSeen);
    if (errors.length) fail(errors.join(' | '));
  });
}
