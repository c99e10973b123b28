// The page's sound in headless Chromium: the sound rules' table played
// through the probe against what the page's sound module did; a key's note
// (and a lane button's, on a phone) started within the browser's own event;
// the voices, fades and audio context as the page runs them; no audio error
// or warning in the console.
//
//   node sound.mjs URL RULES
//
// URL serves build-web/ (from 127.0.0.1); RULES is tests/sound_rules.txt.
// Prints one line per passed check and exits non-zero if any failed.
import { readFileSync } from 'node:fs';
import { Checks, fail, sleep } from './checks.mjs';
import {
  DEVICES, Fingers, HEIGHT, WIDTH, clickAt, emulateTouchDevice, launchChromium, middleOf, pagePoint,
  waitForState,
} from './page.mjs';

const [url, rulesPath] = process.argv.slice(2);
if (!url || !rulesPath) {
  console.error('usage: node sound.mjs URL RULES');
  process.exit(2);
}

// "what | actions | calls", the lists comma-separated.
const rules = readFileSync(rulesPath, 'utf8').split('\n')
  .filter((line) => line.trim() && !line.startsWith('#'))
  .map((line) => {
    const [what, actions, calls] = line.split('|').map((part) => part.trim());
    const list = (text) => text.split(',').map((item) => item.trim());
    return { what, actions: list(actions), calls: list(calls) };
  });

// Nothing there on the menu: a click or tap on it only wakes the audio.
const EMPTY = { x: WIDTH / 2, y: HEIGHT - 20 };

const checks = new Checks();
const check = (name, body) => checks.check(name, body);
const chromium = await launchChromium();
const { browser } = chromium;

// Every console line and page error that speaks of audio or sound.
const audioComplaints = [];
function watchConsole(page, where) {
  page.on('console', (message) => {
    if (['error', 'warning', 'warn'].includes(message.type()) && /audio|sound|decod/i.test(message.text()))
      audioComplaints.push(`${where}: ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => audioComplaints.push(`${where}: pageerror: ${error.message}`));
}

// A fresh page in a browser context of its own, on the menu with its sounds
// decoded; on an emulated touch device if `device` is given.
// `before` runs in the page before its own scripts.
async function soundPage(where, device, before) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  watchConsole(page, where);
  const cdp = device ? await emulateTouchDevice(page, device) : null;
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url, { waitUntil: 'load' });
  await waitForState(page, 'Menu', 60000);
  await page.waitForFunction(() => Module.ccall('zumbelo_sounds_decoding', 'number', [], []) === 0,
                             { timeout: 10000, polling: 50 })
    .catch(() => fail('the browser did not decode every sound within 10 s'));
  return { page, fingers: cdp && new Fingers(cdp), close: () => context.close() };
}

const contextState = (page) => page.evaluate(() => Module.audioContext.state);

// What the sound module did since the last look, with the catalogue's names.
async function takeCalls(page) {
  return page.evaluate(() => {
    const calls = JSON.parse(Module.ccall('zumbelo_sound_calls', 'string', [], []));
    const name = (id) => Module.ccall('zumbelo_sound_name', 'string', ['number'], [id]);
    return calls.map((call) => Object.assign(call, { name: name('start' in call ? call.start : call.fade) }));
  });
}

// As the rules' table writes them: "start d4 0.5", "fade d4 100".
const asWritten = (call) => ('start' in call ? `start ${call.name} ${call.volume}` : `fade ${call.name} ${call.ms}`);

// Plays sound actions as one step from the sounds' start values, with no
// animation frame in between, and returns the module's calls.
async function playFromStart(page, actions) {
  const failures = await page.evaluate((list) => {
    Module.ccall('zumbelo_sound_reset', null, [], []);
    Module.ccall('zumbelo_sound_calls', 'string', [], []);
    return list.map((action) => Module.ccall('zumbelo_play_sound_action', 'string', ['string'], [action]))
      .filter((failure) => failure);
  }, actions);
  if (failures.length) fail(failures.join('; '));
  return takeCalls(page);
}

// A lane's press and release: its note started within the keydown, the
// pause within the keyup, neither dropped. Returns what was seen.
function expectNoteThenPause(calls) {
  const starts = calls.filter((call) => 'start' in call);
  const seen = starts.map((call) => `${call.name} in ${call.event}${call.dropped ? ` (${call.dropped})` : ''}`);
  if (starts.length !== 2 || starts[0].name === 'pause' || starts[0].event !== 'keydown' ||
      starts[1].name !== 'pause' || starts[1].event !== 'keyup' || starts.some((call) => call.dropped))
    fail(`starts: ${seen.join(', ')}`);
  return seen.join(', ');
}

// The instances of a sound sounding, by the catalogue's name.
const instances = (page, name) => page.evaluate((n) => {
  for (let id = 0; id < 64; id++) {
    if (Module.ccall('zumbelo_sound_name', 'string', ['number'], [id]) === n)
      return Module.ccall('zumbelo_sound_instances', 'number', ['number'], [id]);
  }
  return -1;
}, name);

try {
  // --- The sound rules ------------------------------------------------------
  const desktop = await soundPage('desktop');
  const { page } = desktop;
  await clickAt(page, EMPTY);
  await page.waitForFunction(() => Module.audioContext.state === 'running', { timeout: 5000 });

  for (const rule of rules) {
    await check(`sound rule: ${rule.what}`, async () => {
      const calls = await playFromStart(page, rule.actions);
      const got = calls.map(asWritten);
      if (got.join(', ') !== rule.calls.join(', ')) fail(`got ${got.join(', ')}; want ${rule.calls.join(', ')}`);
      const wrong = calls.filter((call) => 'start' in call &&
        (call.dropped || Math.abs(call.gain - call.volume) > 1e-6));
      if (wrong.length) fail(`starts not played at their volume: ${JSON.stringify(wrong)}`);
    });
  }

  // --- What the module does with the calls --------------------------------
  await check('a fade reaches every instance of its sound still sounding, and stops it by its end', async () => {
    const calls = await playFromStart(page, ['note d4', 'note e4', 'note d4']);
    const fades = calls.filter((call) => 'fade' in call).map((call) => `${call.name} ${call.ramped}`);
    // The first d4 is gone by the third note's fade only if the machine
    // took 100 ms between two probe calls: it did not.
    if (fades.join(', ') !== 'pause 0, d4 1, e4 1') fail(`fades and instances ramped: ${fades.join(', ')}`);
    const right = { d4: await instances(page, 'd4'), e4: await instances(page, 'e4') };
    if (right.d4 !== 2 || right.e4 !== 1) fail(`instances right after: ${JSON.stringify(right)}`);
    await sleep(400);  // 100 ms fades, with a machine's slack
    const later = { d4: await instances(page, 'd4'), e4: await instances(page, 'e4') };
    if (later.d4 !== 1 || later.e4 !== 0) fail(`instances 400 ms later: ${JSON.stringify(later)}`);
  });

  await check('a blip\'s fade never touches the note of its file', async () => {
    await playFromStart(page, ['note e4', 'hover']);
    await sleep(400);
    const left = { e4: await instances(page, 'e4'), hover: await instances(page, 'hover') };
    if (left.e4 !== 1 || left.hover !== 0) fail(`instances 400 ms later: ${JSON.stringify(left)}`);
  });

  await check('at most 8 sounds at once: a start beyond them is dropped', async () => {
    // Each note fades the one before, which still sounds for 100 ms.
    const calls = await playFromStart(page, ['note c4', 'note d4', 'note e4', 'note f4', 'note g4',
                                             'note a4', 'note a#4', 'note c5', 'note d4']);
    const starts = calls.filter((call) => 'start' in call);
    const dropped = starts.filter((call) => call.dropped).map((call) => `${call.name}: ${call.dropped}`);
    if (dropped.join() !== 'd4: all voices busy') fail(`dropped: ${JSON.stringify(dropped)}`);
    await sleep(400);
    const again = await playFromStart(page, ['note e4']);
    if (again.some((call) => call.dropped)) fail(`still busy 400 ms later: ${JSON.stringify(again)}`);
  });
  await desktop.close();

  // --- Keys handled on arrival --------------------------------------------
  // A fresh page on the menu, where the lane keys play the practice lane;
  // its first key also wakes the audio.
  const menu = await soundPage('keys');
  await check('a key\'s note starts within its keydown, the release\'s pause within its keyup', async () => {
    const { page } = menu;
    await takeCalls(page);
    await page.keyboard.down('KeyA');
    await sleep(150);
    await page.keyboard.up('KeyA');
    await sleep(100);
    return expectNoteThenPause(await takeCalls(page));
  });

  await check('a button\'s click blip starts within the mouse button\'s own event', async () => {
    // "Громче": its click plays the click blip.
    const { page } = menu;
    await takeCalls(page);
    await clickAt(page, { x: 125, y: 355 });
    await sleep(100);
    const clicks = (await takeCalls(page)).filter((call) => call.name === 'click' && 'start' in call);
    if (clicks.length !== 1 || !['mousedown', 'mouseup'].includes(clicks[0].event))
      fail(`click blips: ${JSON.stringify(clicks)}`);
    return `in ${clicks[0].event}`;
  });
  await menu.close();

  await check('a lane button tapped on a phone starts its note within its keydown, the pause within its keyup', async () => {
    const phone = await soundPage('phone', DEVICES['phone landscape']);
    try {
      // The first touch wakes the audio.
      await phone.fingers.tap(await pagePoint(phone.page, EMPTY));
      await phone.page.waitForFunction(() => Module.audioContext.state === 'running', { timeout: 5000 });
      await takeCalls(phone.page);
      await phone.fingers.tap(await middleOf(phone.page, '.lane[data-code="KeyS"]'), 150);
      await sleep(100);
      return expectNoteThenPause(await takeCalls(phone.page));
    } finally {
      await phone.close();
    }
  });

  // --- The audio context ----------------------------------------------------
  const wakers = [
    ['the first click', null, async (p) => clickAt(p.page, EMPTY)],
    ['the first touch', DEVICES['phone portrait'], async (p) => p.fingers.tap(await pagePoint(p.page, EMPTY))],
    ['the first key', null, async (p) => p.page.keyboard.press('KeyA')],
  ];
  for (const [what, device, wake] of wakers) {
    await check(`the audio context is suspended until ${what}, then runs`, async () => {
      const p = await soundPage(what, device);
      try {
        const before = await contextState(p.page);
        if (before !== 'suspended') fail(`before: ${before}`);
        await wake(p);
        await p.page.waitForFunction(() => Module.audioContext.state === 'running', { timeout: 5000 })
          .catch(async () => fail(`after: ${await contextState(p.page)}`));
        const figures = await p.page.evaluate(() => ({
          base: Module.audioContext.baseLatency, output: Module.audioContext.outputLatency,
        }));
        return `baseLatency ${(figures.base * 1000).toFixed(1)} ms, outputLatency ${(figures.output * 1000).toFixed(1)} ms`;
      } finally {
        await p.close();
      }
    });
  }

  // --- Sound files the browser will not decode ----------------------------
  // As Safari before 18.4 does with Ogg Vorbis.
  const refuseOgg = () => {
    AudioContext.prototype.decodeAudioData = function (bytes, done, failed) {
      const error = new DOMException('Decoding failed', 'EncodingError');
      if (failed) setTimeout(() => failed(error));
      return Promise.reject(error);
    };
  };
  await check('in a browser that decodes no Ogg Vorbis, the game decodes its sounds itself and plays them', async () => {
    const p = await soundPage('no Ogg Vorbis', null, refuseOgg);
    try {
      await clickAt(p.page, EMPTY);
      await p.page.waitForFunction(() => Module.audioContext.state === 'running', { timeout: 5000 });
      const calls = await playFromStart(p.page, ['note d4', 'win']);
      const starts = calls.filter((call) => 'start' in call);
      if (starts.length !== 2 || starts.some((call) => call.dropped)) fail(`starts: ${JSON.stringify(starts)}`);
      const shown = await p.page.$eval('#error', (box) => (box.hidden ? '' : box.textContent));
      if (shown) fail(`error box: ${shown}`);
      if ((await instances(p.page, 'd4')) !== 1) fail('d4 is not sounding');
    } finally {
      await p.close();
    }
  });

  // The bytes of one sound in the packed data spoilt, its size kept, in a
  // browser that cannot decode it either.
  await check('a sound file that cannot be decoded shows the error box naming it', async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    try {
      const script = await (await fetch(new URL('zumbelo.js', url))).text();
      const entry = script.match(/"filename":\s*"\/sounds\/d4\.ogg",\s*"start":\s*(\d+),\s*"end":\s*(\d+)/);
      if (!entry) fail('sounds/d4.ogg is not in the data package');
      const data = Buffer.from(await (await fetch(new URL('zumbelo.data', url))).arrayBuffer());
      data.fill(0x5a, Number(entry[1]), Number(entry[2]));
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (new URL(request.url()).pathname.endsWith('/zumbelo.data'))
          request.respond({ status: 200, contentType: 'application/octet-stream', body: data });
        else request.continue();
      });
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction(() => !document.getElementById('error').hidden, { timeout: 30000 })
        .catch(() => fail('no error box within 30 s'));
      const text = await page.$eval('#error', (box) => box.textContent.replace(/\s+/g, ' '));
      if (!text.includes('sounds/d4.ogg')) fail(`error box: ${text}`);
      return JSON.stringify(text.slice(0, 120));
    } finally {
      await context.close();
    }
  });

  await check('no audio error or warning in the console', async () => {
    if (audioComplaints.length) fail(audioComplaints.join(' | '));
  });
} catch (error) {
  checks.notOk('the run', error.stack || String(error));
} finally {
  await chromium.close();
}

checks.finish('web, sound');
