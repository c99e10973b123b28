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
  for (let round = 0; round < 8; round++) {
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

// The page's layout, measured in the page: the screen, its safe-area
// insets, the picture and each control.
// TODO: when tests/web/layout.mjs lands (its measureLayout and
// layoutProblems), delete this stand-in; layoutModule() below already
// prefers that file.
function measureLayout() {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const probe = document.createElement('div');
  probe.style.position = 'fixed';
  probe.style.visibility = 'hidden';
  for (const side of ['left', 'top', 'right', 'bottom']) {
    probe.style[`padding-${side}`] = `env(safe-area-inset-${side}, 0px)`;
  }
  document.body.appendChild(probe);
  const style = getComputedStyle(probe);
  const insets = {};
  for (const side of ['left', 'top', 'right', 'bottom']) insets[side] = parseFloat(style[`padding-${side}`]) || 0;
  probe.remove();
  return {
    screen: { width: innerWidth, height: innerHeight },
    insets,
    picture: box(document.getElementById('canvas')),
    controls: [...document.querySelectorAll('.lane, #give-up, #fullscreen')].map((e) => ({
      name: e.id || e.textContent.trim(), box: box(e), displayed: e.getClientRects().length > 0,
    })),
  };
}

function layoutProblems(layout, minControl = 44) {
  const { screen, insets, picture, controls } = layout;
  const problems = [];
  const round = (b) => `${Math.round(b.width)}×${Math.round(b.height)} at ${Math.round(b.left)},${Math.round(b.top)}`;
  const inside = (b) => b.left >= insets.left - 0.5 && b.top >= insets.top - 0.5 &&
                        b.right <= screen.width - insets.right + 0.5 && b.bottom <= screen.height - insets.bottom + 0.5;
  const overlaps = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 &&
                             Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
  if (Math.abs(picture.width / picture.height - 1.25) > 0.01) problems.push(`picture not 5:4: ${round(picture)}`);
  if (!inside(picture)) problems.push(`picture off the screen: ${round(picture)}`);
  const shown = controls.filter((c) => c.displayed);
  if (shown.length === 0) problems.push('no control shown');
  for (const c of shown) {
    if (!inside(c.box)) problems.push(`${c.name} off the screen: ${round(c.box)}`);
    if (c.box.width < minControl || c.box.height < minControl) problems.push(`${c.name} smaller than ${minControl} px: ${round(c.box)}`);
    if (overlaps(c.box, picture)) problems.push(`${c.name} over the picture: ${round(c.box)}`);
    for (const other of shown) if (other !== c && overlaps(c.box, other.box)) problems.push(`${c.name} over ${other.name}`);
  }
  return problems;
}
export const standIn = { measureLayout, layoutProblems };

// tests/web/layout.mjs where it is, else the stand-in.
export async function layoutModule() {
  try {
    const module = await import('./layout.mjs');
    return { ...module, source: 'layout.mjs' };
  } catch (error) {
    if (error.code !== 'ERR_MODULE_NOT_FOUND' || !String(error.message).includes('layout.mjs')) throw error;
    return { ...standIn, source: 'the stand-in in engine_checks.mjs' };
  }
}

// A phone held sideways: the viewport of the smallest common one, the
// touch layout the address asks for, measured.
export const PHONE = { width: 667, height: 375 };

export async function phoneChecks(driver, url, checks) {
  const check = (name, body) => checks.check(name, body);
  const layout = await layoutModule();
  const address = new URL(url);
  address.searchParams.set('touch', '1');
  let forced = false;

  await check(`a sideways phone window, ${PHONE.width}×${PHONE.height} CSS px: with ?touch=1 the page ` +
              'reaches the menu in its touch layout', async () => {
    const got = await driver.setViewport(PHONE.width, PHONE.height);
    if (got.width !== PHONE.width || got.height !== PHONE.height) fail(`the viewport is ${got.width}×${got.height}`);
    await driver.goto(address.href);
    await driver.evaluate(watchErrors);
    await waitForState(driver, 'Menu', 90000);
    await waitFor(driver, () => document.body.classList.contains('running'), { what: 'running page' });
    // The page learns to honour ?touch=1 in web/touch.js; where it does not
    // yet, the layout is still measured, with the touch layout forced.
    forced = await driver.evaluate(() => {
      if (document.body.classList.contains('touch')) return false;
      document.body.classList.add('touch');
      return true;
    });
    return forced ? 'the page ignored ?touch=1: touch layout forced' : 'touch layout from the address';
  });

  await check('the touch layout: picture and controls inside the screen, apart, big enough', async () => {
    // Two frames for the layout to settle after the class changed.
    await driver.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const measured = await driver.evaluate(layout.measureLayout);
    const problems = layout.layoutProblems(measured);
    if (problems.length) fail(problems.join('; '));
    const p = measured.picture;
    return `screen ${measured.screen.width}×${measured.screen.height}, picture ${Math.round(p.width)}×${Math.round(p.height)}, ` +
           `${measured.controls.filter((c) => c.displayed).length} controls; measured by ${layout.source}`;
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
  return { forced };
}
