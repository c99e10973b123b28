// The checks run in each browser engine besides Chromium (webkit.mjs,
// firefox.mjs): the page reaches its menu, a click starts a game and wakes
// the audio, the lane keys sound the song's notes and are judged, Escape
// gives up, no error shows; the page's Content-Security-Policy refuses what
// is not its own; the page in a phone's sideways window with its touch
// layout; and the game started again from its offline copy with the server
// stopped. Each engine's file hands them a small driver:
//
//   goto(url)                       load, resolved once the page has loaded
//   evaluate(fn, ...args)           fn run in the page, its (awaited) result
//   click(x, y, holdMs)             a real mouse click, CSS pixels of the viewport,
//                                   the button held holdMs
//   pressKey(code, holdMs)          a real key press: 'KeyA', 'KeyS', 'KeyD', 'Escape'
//   keyDown(code), keyUp(code)      the same in two halves, the key held between
//   setViewport(width, height)      the viewport's size in CSS pixels, as near
//                                   as the engine gets it; returns what it got
//
// and, where the engine's driver has them:
//
//   beforeLoad(fn)                  fn run in every page before the page's own scripts
//   protocolErrors                  the errors the browser reports over its protocol
//                                   (console, uncaught, failed requests), a live array
//   setOffline(offline)             the browser's network cut or restored
import { fail, skip, sleep } from './checks.mjs';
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

// --- Sound -------------------------------------------------------------------

// Puts the probe's sound readings (web/probe.cpp) into the page:
// testTakeSoundCalls() what the sound module started and faded since the
// last look, with the catalogue's names of the sounds;
// testSoundInstances(name) how many instances of a sound are sounding;
// and testLoudest() the loudest of the last 2048 samples that reached the
// audio context's output: whatever the module connects to it is fed to an
// analyser as well.
function installSoundProbe() {
  const context = Module.audioContext;
  if (!context) window.testLoudest = () => null;
  else if (!window.testLoudest) {
    const analyser = context.createAnalyser();
    analyser.fftSize = 2048;
    // Connected on to the output through silence, so every engine runs it.
    const silence = context.createGain();
    silence.gain.value = 0;
    analyser.connect(silence);
    silence.connect(context.destination);
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      if (target === context.destination) connect.call(this, analyser);
      return connect.call(this, target, ...rest);
    };
    window.testLoudest = () => {
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      return samples.reduce((loudest, sample) => Math.max(loudest, Math.abs(sample)), 0);
    };
  }
  const name = (id) => Module.ccall('zumbelo_sound_name', 'string', ['number'], [id]);
  window.testTakeSoundCalls = () => JSON.parse(Module.ccall('zumbelo_sound_calls', 'string', [], []))
    .map((call) => Object.assign(call, { name: name('start' in call ? call.start : call.fade) }));
  window.testSoundInstances = (wanted) => {
    for (let id = 0; id < 64; id++) {
      if (name(id) === wanted) return Module.ccall('zumbelo_sound_instances', 'number', ['number'], [id]);
    }
    return -1;
  };
}

function audioState() {
  const context = Module.audioContext;
  if (!context) return { state: null };
  return { state: context.state, base: context.baseLatency, output: context.outputLatency };
}

async function audioRuns(driver) {
  const deadline = Date.now() + 5000;
  let audio;
  for (;;) {
    audio = await driver.evaluate(audioState);
    if (audio.state === null) fail('the page made no audio context');
    if (audio.state === 'running') break;
    if (Date.now() > deadline) fail(`the audio context is ${audio.state} 5 s after the click`);
    await sleep(100);
  }
  const ms = (seconds) => (typeof seconds === 'number' ? `${(seconds * 1000).toFixed(1)} ms` : 'not given');
  return `baseLatency ${ms(audio.base)}, outputLatency ${ms(audio.output)}`;
}

// The song's start: the golden mark is on A, and the first notes are
// played by A, A, S. Each press sounds its note however the timing judges
// it, at the volume a fresh profile has.
const SONG_START = [['KeyA', 'd4'], ['KeyA', 'd4'], ['KeyS', 'd#4']];
const FRESH_VOLUME = 0.5;
// A note at that volume peaks far above this; silence is 0.
const AUDIBLE = 0.01;

// The sounds started among calls, as "name volume in event", a dropped
// one with why, a gain that is not the volume asked for with its gain.
function startsSeen(calls) {
  return calls.filter((call) => 'start' in call).map((call) => {
    let text = `${call.name} ${call.volume} in ${call.event}`;
    if (call.dropped) text += ` (dropped: ${call.dropped})`;
    else if (Math.abs(call.gain - call.volume) > 1e-6) text += ` (gain ${call.gain})`;
    return text;
  });
}

async function songStartSounds(driver) {
  await driver.evaluate(installSoundProbe);
  await driver.evaluate(() => testTakeSoundCalls());
  const heard = [];
  for (const [key, note] of SONG_START) {
    let held;
    await driver.keyDown(key);
    try {
      await sleep(150);
      held = await driver.evaluate((n) => ({
        calls: testTakeSoundCalls(), sounding: testSoundInstances(n), loudest: testLoudest(),
      }), note);
    } finally {
      await driver.keyUp(key);
    }
    await sleep(150);
    const down = startsSeen(held.calls);
    const up = startsSeen(await driver.evaluate(() => testTakeSoundCalls()));
    if (down.join() !== `${note} ${FRESH_VOLUME} in keydown`)
      fail(`${key} held: started ${down.join(', ') || 'nothing'}, not ${note} ${FRESH_VOLUME} in keydown`);
    if (held.sounding < 1) fail(`${key} held: ${held.sounding} instances of ${note} sounding`);
    if (!(held.loudest > AUDIBLE)) fail(`${key} held: the output's loudest sample ${held.loudest}, silence`);
    if (up.join() !== `pause ${FRESH_VOLUME} in keyup`) fail(`${key} released: started ${up.join(', ') || 'nothing'}`);
    heard.push(`${key} ${note}, peak ${held.loudest.toFixed(2)}`);
  }
  return heard.join(', ');
}

// The game as a person on a desktop meets it: menu, a click on "Играть"
// that also wakes the audio, the lanes' keys and their notes, Escape, no
// errors.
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

  await check('the click woke the audio: the page\'s audio context runs', () => audioRuns(driver));

  await check(`in a game the lane keys sound the song's first notes (${SONG_START.map(([, note]) => note).join(', ')}) ` +
              `at the volume, ${FRESH_VOLUME}, each started in its keydown and heard at the output while held; ` +
              'each release starts the pause in its keyup', () => songStartSounds(driver));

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

// --- The page's Content-Security-Policy ---------------------------------------

// What the page loaded, read once it runs: its policy, scripts written into
// it, and every file it fetched, by origin.
function pageOwnSays() {
  const policy = document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content || '';
  const inline = [...document.scripts].filter((s) => !s.src && s.type !== 'application/json').length;
  const handlers = [...document.querySelectorAll('*')]
    .flatMap((e) => [...e.attributes].map((a) => a.name).filter((n) => n.startsWith('on')));
  const elsewhere = performance.getEntriesByType('resource').map((e) => e.name)
    .filter((name) => new URL(name).origin !== location.origin);
  return { policy, inline, handlers, elsewhere, violations: window.testViolations || null };
}

function watchViolations() {
  window.testViolations = [];
  document.addEventListener('securitypolicyviolation',
    (e) => window.testViolations.push(`${e.violatedDirective} ${e.blockedURI}`));
}

// What the running page tries that is not its own: each must be refused,
// with a securitypolicyviolation naming the directive and what it blocked
// ("inline", "eval" or the address), and must not take effect.
const FOREIGN = [
  { what: 'an inline script', directive: 'script-src', blocked: 'inline' },
  { what: 'a script of another site', directive: 'script-src', blocked: 'touch.js' },
  { what: 'code from a string (setTimeout)', directive: 'script-src', blocked: 'eval' },
  { what: 'a picture of another site', directive: 'img-src', blocked: 'icon.png' },
  { what: 'a request to another site', directive: 'connect-src', blocked: 'icon.png' },
];

// Runs in the page: each attempt on its own, its effect ("took effect" or
// "refused") and the violations it raised.
async function tryForeign(elsewhere, whats) {
  const seen = [];
  const listen = (e) => seen.push({ directive: e.violatedDirective, blocked: e.blockedURI });
  document.addEventListener('securitypolicyviolation', listen);
  const settle = () => new Promise((resolve) => setTimeout(resolve, 200));
  const loads = (element, parent) => {
    const done = new Promise((resolve) => {
      element.onload = () => resolve('took effect');
      element.onerror = () => resolve('refused');
    });
    parent.appendChild(element);
    return done;
  };
  const flagged = async (start) => {
    window.testLetThrough = false;
    start();
    await settle();
    return window.testLetThrough ? 'took effect' : 'refused';
  };
  const attempts = {
    'an inline script': () => flagged(() => {
      const script = document.createElement('script');
      script.textContent = 'window.testLetThrough = true;';
      document.head.appendChild(script);
    }),
    'a script of another site': () => {
      const script = document.createElement('script');
      script.src = `${elsewhere}touch.js?from=elsewhere`;
      return loads(script, document.head);
    },
    'code from a string (setTimeout)': () => flagged(() => setTimeout('window.testLetThrough = true;')),
    'a picture of another site': () => {
      const image = new Image();
      image.src = `${elsewhere}icon.png?from=elsewhere`;
      return loads(image, document.body);
    },
    'a request to another site': () => fetch(`${elsewhere}icon.png?from=elsewhere`, { mode: 'no-cors' })
      .then(() => 'took effect', () => 'refused'),
  };
  const results = [];
  for (const what of whats) {
    seen.length = 0;
    const effect = await attempts[what]();
    await settle();  // the violation's event comes as a task of its own
    results.push({ what, effect, violations: seen.slice() });
  }
  document.removeEventListener('securitypolicyviolation', listen);
  // The refused elements' error events are these attempts', not the page's.
  if (window.testErrors) window.testErrors = window.testErrors.filter((e) => !e.includes('from=elsewhere'));
  return results;
}

const isPolicyMessage = (message) => /Content[- ]Security[- ]Policy/i.test(message);

// The page as loaded with its policy, and the policy refusing what is not
// the page's own. Where the driver runs nothing before the page's scripts
// (WebKit's), refusals while it loads are not seen as events; what it
// fetched from elsewhere is seen all the same.
export async function policyChecks(driver, url, checks) {
  const check = (name, body) => checks.check(name, body);
  const log = driver.protocolErrors || null;

  await check('the page loads under its Content-Security-Policy: nothing written into it, nothing ' +
              'fetched from elsewhere, nothing refused, and its game runs (WebAssembly allowed)', async () => {
    if (driver.beforeLoad) await driver.beforeLoad(watchViolations);
    const logged = log ? log.length : 0;
    await driver.goto(url);
    await driver.evaluate(watchErrors);
    await waitForState(driver, 'Menu', 90000);
    const seen = await driver.evaluate(pageOwnSays);
    const wrong = [];
    if (!/(^|;)\s*default-src 'self'/.test(seen.policy)) wrong.push(`policy "${seen.policy}"`);
    if (seen.inline) wrong.push(`${seen.inline} inline scripts`);
    if (seen.handlers.length) wrong.push(`inline handlers ${seen.handlers.join(', ')}`);
    if (seen.elsewhere.length) wrong.push(`fetched from elsewhere: ${seen.elsewhere.join(', ')}`);
    if (seen.violations?.length) wrong.push(`refused while loading: ${seen.violations.join(', ')}`);
    const said = log ? log.slice(logged).filter(isPolicyMessage) : [];
    if (said.length) wrong.push(`the browser said: ${said.join(' | ')}`);
    if (wrong.length) fail(wrong.join('; '));
    return seen.violations ? seen.policy : `${seen.policy}; refusals while loading not seen by this driver`;
  });

  // Another origin served by the same server: what it serves would load
  // if the policy let it.
  const page = new URL(url);
  const elsewhere = new URL(url);
  elsewhere.hostname = page.hostname === 'localhost' ? '127.0.0.1' : 'localhost';
  await check(`the policy refuses ${FOREIGN.map((f) => f.what).join(', ')}` +
              (log ? ', each said in the console too' : ''), async () => {
    const logged = log ? log.length : 0;
    const results = await driver.evaluate(tryForeign, elsewhere.href, FOREIGN.map((f) => f.what));
    const wrong = [];
    for (const { what, directive, blocked } of FOREIGN) {
      const result = results.find((r) => r.what === what);
      const named = result.violations.some((v) => v.directive.startsWith(directive) && v.blocked.includes(blocked));
      if (result.effect !== 'refused') wrong.push(`${what} took effect`);
      if (!named) wrong.push(`${what}: violations ${JSON.stringify(result.violations)}`);
    }
    if (log) {
      // The console's lines for these refusals are this check's, not errors
      // of the page: taken out of the log, each matched to its refusal.
      const said = log.splice(logged);
      log.push(...said.filter((line) => !isPolicyMessage(line)));
      const policyLines = said.filter(isPolicyMessage);
      for (const { what, blocked } of FOREIGN) {
        if (!policyLines.some((line) => line.includes(blocked))) wrong.push(`${what}: not in the console`);
      }
    }
    if (wrong.length) fail(wrong.join('; '));
    return `from ${elsewhere.origin}`;
  });

  await check('no error from the page under its policy', async () => {
    const errors = await driver.evaluate(errorsSeen);
    if (errors.length) fail(errors.join(' | '));
  });
}

// --- Offline --------------------------------------------------------------------

// The page's service worker, its copy, and the files it should hold; with
// `whole`, false until the worker is active and the copy whole.
async function offlineCopy(whole) {
  const registration = await navigator.serviceWorker.getRegistration();
  const build = JSON.parse(document.getElementById('build').textContent);
  const cache = `zumbelo-${build.id}`;
  const kept = (await caches.keys()).includes(cache)
    ? (await (await caches.open(cache)).keys()).map((r) => new URL(r.url).pathname.slice(1)) : [];
  const wanted = ['index.html', 'page.js', 'touch.js', 'page.css', 'zumbelo.js', ...Object.keys(build.sizes), ...(build.pieces || []).map((p) => p.name)];
  const seen = {
    worker: registration?.active?.state || null,
    controlled: Boolean(navigator.serviceWorker.controller),
    cache,
    kept: kept.length,
    missing: [...new Set(wanted)].filter((name) => !kept.includes(name)),
  };
  return !whole || (seen.worker === 'activated' && seen.missing.length === 0) ? seen : false;
}

// A first visit, on an origin of its own (server: { url, stop() }), fills
// the offline copy once the game has all its files; with the server
// stopped (and the network cut where the driver can) the game starts again
// from it. An engine with no service workers is skipped, saying so.
export async function offlineChecks(driver, server, checks) {
  const check = (name, body) => checks.check(name, body);
  const log = driver.protocolErrors || null;
  let filled = false, cannot = null;

  await check('after a first visit the service worker keeps every file of the game', async () => {
    await driver.goto(server.url);
    await driver.evaluate(watchErrors);
    const can = await driver.evaluate(() => ({ worker: 'serviceWorker' in navigator, secure: window.isSecureContext }));
    if (!can.worker) cannot = 'this engine has no service workers (no navigator.serviceWorker)';
    else if (!can.secure) cannot = `${server.url} is no secure context in this engine`;
    if (cannot) skip(cannot);
    await waitForState(driver, 'Menu', 90000);
    await waitFor(driver, () => Module.zumbeloRestIn === true, { timeout: 60000, what: 'every file in' });
    const copy = await waitFor(driver, offlineCopy, { timeout: 60000, polling: 250, what: 'active service worker with a whole copy' },
                               true).catch(async (error) => {
      fail(`${error.message}; now ${JSON.stringify(await driver.evaluate(offlineCopy))}`);
    });
    filled = true;
    return `${copy.kept} files in ${copy.cache}`;
  });

  await check(`with the server stopped${driver.setOffline ? ' and the network cut' : ''}, ` +
              'the game starts again from its copy and reaches the menu', async () => {
    if (cannot) skip(cannot);
    if (!filled) fail('no offline copy was made');
    await server.stop();
    if (driver.setOffline) await driver.setOffline(true);
    const logged = log ? log.length : 0;
    try {
      await driver.goto(server.url);
      const shown = await driver.evaluate(() => (document.getElementById('overlay') ? null
        : `"${document.title}" ${(document.body?.innerText || '').slice(0, 80)}`));
      if (shown) fail(`the browser shows no page of the game but ${shown}`);
      await driver.evaluate(watchErrors);
      await waitForState(driver, 'Menu', 60000);
      await waitFor(driver, () => Module.zumbeloRestIn === true,
                    { timeout: 30000, what: 'pieces after the first frame, offline' });
      const seen = await driver.evaluate(offlineCopy);
      if (!seen.controlled) fail('the page is not the service worker\'s');
      // Once the game runs the page asks its worker for a newer build,
      // which fails with no server: the only failures allowed.
      await sleep(1000);
      const errors = await driver.evaluate(errorsSeen);
      if (log) {
        const said = log.splice(logged);
        errors.push(...said.filter((line) => !/^request failed: .*(NS_ERROR_CONNECTION_REFUSED|NS_ERROR_OFFLINE)/.test(line)));
      }
      if (errors.length) fail(errors.join(' | '));
    } finally {
      if (driver.setOffline) await driver.setOffline(false);
    }
  });
}
