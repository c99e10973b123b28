// Plays the browser build in headless Chromium as a person would: its first
// frame against the desktop build's, a game started, played and lost, the
// page's keys, title, icon, stored choices, and a failed download shown.
//
//   node play.mjs URL REFERENCE_FRAME
//
// URL serves build-web/ (from 127.0.0.1); REFERENCE_FRAME is the desktop
// build's first frame (BMP or PNG, 1000×800). Prints one line per passed
// check and exits non-zero if any failed.
import { readFileSync } from 'node:fs';
import { Checks, collectErrors, fail, probe, sleep } from './checks.mjs';
import { EASY, HEIGHT, PLAY, WIDTH, clickAt, launchChromium, waitForState } from './page.mjs';

const [url, referencePath] = process.argv.slice(2);
if (!url || !referencePath) {
  console.error('usage: node play.mjs URL REFERENCE_FRAME');
  process.exit(2);
}

const MAX_MEAN_DIFF = 2;            // per channel, 0..255
// The two JPEG decoders round a level or two apart; text shaped or spaced
// otherwise moves whole glyph edges, thousands of pixels.
const MAX_FAR_PIXELS = 800;         // pixels off by more than 8 (0.1 %)
// "Громче": its hit box is x 50..200, y 338..375 (the text's top is higher).
const LOUDER = { x: 125, y: 355 };

const checks = new Checks();
const check = (name, body) => checks.check(name, body);

const chromium = await launchChromium();
const { browser } = chromium;

// A page in a browser context of its own, where no service worker of the
// pages before serves the game's files from its copy; closing it closes the
// context.
async function freshPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.close = () => context.close();
  return page;
}

async function pressKey(page, key, holdMs = 150) {
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
}
const nextFrames = (page, n) => page.evaluate((count) => new Promise((resolve) => {
  const step = () => (--count <= 0 ? resolve() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);

// Which of the game's keys scroll the page. The page itself cannot scroll,
// which would hide a handler that lets the browser act: so a large block
// makes it scrollable, scrolled to the middle so that every arrow has
// somewhere to go. With withControl, PageDown (no game key) must scroll the
// same page, proving the setup sees scrolling.
async function gameKeysScroll(page, withControl) {
  await page.evaluate(() => {
    // The window scrolls, not the body: the body is the window's height, so
    // as a scroll container of its own it would hold the block.
    document.documentElement.style.overflow = 'auto';
    document.body.style.overflow = 'visible';
    const filler = document.createElement('div');
    filler.id = 'test-filler';
    filler.style.cssText = 'width: 4000px; height: 4000px;';
    document.body.appendChild(filler);
    window.scrollTo(1000, 1000);
  });
  const scroll = () => page.evaluate(() => [window.scrollX, window.scrollY]);
  const start = await scroll();
  if (start[0] !== 1000 || start[1] !== 1000) fail(`could not make the page scroll: ${start}`);

  const moved = [];
  for (const key of ['KeyA', 'KeyS', 'KeyD', 'Space', 'ArrowDown', 'ArrowUp', 'ArrowLeft', 'ArrowRight']) {
    await pressKey(page, key, 60);
    await sleep(250);  // smooth scrolling would have begun by now
    const now = await scroll();
    if (now[0] !== start[0] || now[1] !== start[1]) moved.push(`${key} → ${now}`);
    await page.evaluate(() => window.scrollTo(1000, 1000));
  }
  if (withControl) {
    await pressKey(page, 'PageDown', 60);
    await page.waitForFunction(() => window.scrollY > 1000, { timeout: 10000 })
      .catch(() => fail('PageDown did not scroll either: the setup cannot see scrolling'));
  }
  await page.evaluate(() => {
    document.getElementById('test-filler').remove();
    document.documentElement.style.overflow = '';
    document.body.style.overflow = '';
    window.scrollTo(0, 0);
  });
  return moved;
}

// Mean absolute difference of the canvas's pixels from the reference
// picture, per colour channel. Both are decoded by the page, as they are,
// without colour conversion.
async function frameDifference(page, picturePath) {
  const picture = readFileSync(picturePath).toString('base64');
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes]),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = document.getElementById('canvas');
    if (bitmap.width !== canvas.width || bitmap.height !== canvas.height)
      throw new Error(`reference is ${bitmap.width}×${bitmap.height}, canvas ${canvas.width}×${canvas.height}`);
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height);
    const scratchContext = scratch.getContext('2d');
    scratchContext.drawImage(bitmap, 0, 0);
    const want = scratchContext.getImageData(0, 0, bitmap.width, bitmap.height).data;
    // SDL presents through the canvas's 2D context; a copy of the canvas
    // reads whichever context it has.
    const copy = new OffscreenCanvas(canvas.width, canvas.height);
    const copyContext = copy.getContext('2d');
    copyContext.drawImage(canvas, 0, 0);
    const got = copyContext.getImageData(0, 0, canvas.width, canvas.height).data;
    const sums = [0, 0, 0];
    let differing = 0;
    for (let i = 0; i < got.length; i += 4) {
      let any = false;
      for (let c = 0; c < 3; c++) {
        const d = Math.abs(got[i + c] - want[i + c]);
        sums[c] += d;
        if (d > 8) any = true;
      }
      if (any) differing++;
    }
    const pixels = got.length / 4;
    return { channels: sums.map((s) => s / pixels), differing, pixels };
  }, picture);
}

try {
  // --- The game as a person plays it -------------------------------------
  const page = await browser.newPage();
  const errors = collectErrors(page);
  await page.goto(url, { waitUntil: 'load' });

  await check('the game starts on the menu', async () => {
    await waitForState(page, 'Menu', 60000);
  });

  await check('the first frame matches the desktop build\'s', async () => {
    await nextFrames(page, 3);
    const diff = await frameDifference(page, referencePath);
    const figures = diff.channels.map((v) => v.toFixed(3)).join(' / ');
    const summary = `mean abs diff R/G/B ${figures}, ${diff.differing} of ${diff.pixels} pixels off by more than 8`;
    console.log(`  frame: ${summary}`);
    if (diff.channels.some((v) => v > MAX_MEAN_DIFF) || diff.differing > MAX_FAR_PIXELS) fail(summary);
    return `mean abs diff ≤ ${Math.max(...diff.channels).toFixed(3)}`;
  });

  // The game names its window too, so the page's own title is read as well:
  // it is what shows while loading.
  await check('the title is "Zumbelo"', async () => {
    const titles = await page.evaluate(async () => {
      const html = await (await fetch(location.href, { cache: 'no-store' })).text();
      return [document.title, new DOMParser().parseFromString(html, 'text/html').title];
    });
    if (titles.some((title) => title !== 'Zumbelo')) fail(`titles: ${JSON.stringify(titles)}`);
  });

  await check('the icon link resolves to a picture', async () => {
    const icon = await page.evaluate(async () => {
      const link = document.querySelector('link[rel~="icon"]');
      if (!link) return { missing: true };
      const response = await fetch(link.href, { cache: 'no-store' });
      const blob = await response.blob();
      let size = null;
      try {
        const bitmap = await createImageBitmap(blob);
        size = `${bitmap.width}×${bitmap.height}`;
      } catch (e) {
      }
      return { href: link.href, status: response.status, size };
    });
    if (icon.missing) fail('no <link rel="icon">');
    if (icon.status !== 200) fail(`${icon.href}: HTTP ${icon.status}`);
    if (!icon.size) fail(`${icon.href} is not a picture`);
    return `${icon.href.split('/').pop()}, ${icon.size}`;
  });

  // SDL cancels every key it is given; keys that are not the game's must
  // keep what the browser does with them. Keys whose default does nothing
  // harmful here are pressed; each one's final state is read once its
  // dispatch is over.
  await check('the browser keeps its own keys, the game A, S, D and Escape', async () => {
    await page.evaluate(() => {
      window.testCancelled = {};
      window.addEventListener('keydown', (event) => {
        const name = (event.ctrlKey ? 'Control+' : '') + event.code;
        setTimeout(() => { window.testCancelled[name] = event.defaultPrevented; });
      }, true);
    });
    for (const key of ['Tab', 'PageDown', 'F12', 'KeyA', 'Escape']) await pressKey(page, key, 30);
    await page.keyboard.down('Control');
    await pressKey(page, 'KeyA', 30);
    await page.keyboard.up('Control');
    await sleep(200);
    await page.evaluate(() => { document.activeElement.blur(); window.scrollTo(0, 0); });
    const cancelled = await page.evaluate(() => window.testCancelled);
    const want = { Tab: false, PageDown: false, F12: false, 'Control+KeyA': false, KeyA: true, Escape: true };
    const wrong = Object.keys(want).filter((key) => cancelled[key] !== want[key]);
    if (wrong.length) fail(`cancelled: ${JSON.stringify(cancelled)}`);
  });

  await check('clicking "Играть" starts a game', async () => {
    await clickAt(page, PLAY);
    await waitForState(page, 'Game', 15000);
  });

  // After the mouse's clicks too: no touch controls, and the picture fills
  // the window as on the desktop.
  await check('a desktop window with a mouse shows no touch controls', async () => {
    const seen = await page.evaluate(() => ({
      shown: [...document.querySelectorAll('#lanes, .lane, #give-up')]
        .filter((e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden')
        .map((e) => e.id || e.textContent),
      canvas: [canvas.getBoundingClientRect().width, canvas.getBoundingClientRect().height],
    }));
    if (seen.shown.length) fail(`shown: ${seen.shown.join(', ')}`);
    if (seen.canvas[0] !== WIDTH || seen.canvas[1] !== HEIGHT) fail(`canvas shown ${seen.canvas.join('×')}`);
  });

  // A good press adds a few points that the drain takes back within a
  // quarter of a second, so the score is read at every animation frame.
  await check('A and S are judged (the score moves)', async () => {
    const before = await probe(page, 'zumbelo_score');
    await page.evaluate(() => {
      window.testScores = [];
      const sample = () => {
        window.testScores.push(Module.ccall('zumbelo_score', 'number', [], []));
        if (!window.testScoresDone) requestAnimationFrame(sample);
      };
      requestAnimationFrame(sample);
    });
    const changed = () => page.evaluate((b) => {
      const score = window.testScores.find((s) => s !== b);
      if (score !== undefined) window.testScoresDone = true;
      return score;
    }, before);
    for (let round = 0; round < 8; round++) {
      for (const key of ['KeyA', 'KeyS']) {
        await pressKey(page, key);
        await sleep(300);
        const score = await changed();
        if (score !== undefined) return `score ${before} → ${score}`;
      }
    }
    const count = await page.evaluate(() => window.testScores.length);
    fail(`score stayed ${before} over ${count} frames`);
  });

  await check('Escape ends the game on the lose screen', async () => {
    await pressKey(page, 'Escape');
    await waitForState(page, 'Lose', 15000);
  });

  await check('a click on the lose screen goes back to the menu', async () => {
    await clickAt(page, { x: WIDTH / 2, y: HEIGHT / 2 });
    await waitForState(page, 'Menu', 15000);
  });

  // --- Choices kept across visits ----------------------------------------
  const stored = () => page.evaluate(() => localStorage.getItem('zumbelo-settings'));
  const waitStored = (text) => page.waitForFunction(
    (t) => (localStorage.getItem('zumbelo-settings') || '').includes(t), { timeout: 5000 }, text);

  await check('"Громче" is stored and kept after a reload', async () => {
    await clickAt(page, LOUDER);
    try {
      await waitStored('volume = 0.6');
    } catch (e) {
      fail(`stored after the click: ${JSON.stringify(await stored())}`);
    }
    await page.reload({ waitUntil: 'load' });
    await waitForState(page, 'Menu', 60000);
    await nextFrames(page, 5);
    const text = await stored();
    if (!text || !text.includes('volume = 0.6')) fail(`stored after reload: ${JSON.stringify(text)}`);
  });

  // Another click goes on from the stored volume, so the reloaded game did
  // read it back rather than start from its own.
  await check('the reloaded game plays on from the stored volume', async () => {
    await clickAt(page, LOUDER);
    try {
      await waitStored('volume = 0.7');
    } catch (e) {
      fail(`stored after one more click: ${JSON.stringify(await stored())}`);
    }
  });

  // The page scales the canvas to the window; a click must still land on
  // the button under the pointer.
  await check('a click on the canvas scaled to a narrow window hits "Проще"', async () => {
    await page.setViewport({ width: 600, height: 900, deviceScaleFactor: 1 });
    try {
      await nextFrames(page, 3);
      const width = await page.$eval('#canvas', (c) => c.getBoundingClientRect().width);
      if (Math.abs(width - 600) > 1) fail(`canvas shown ${width} px wide in a 600 px window`);
      await clickAt(page, EASY);
      try {
        await waitStored('easy = yes');
      } catch (e) {
        fail(`stored after the click: ${JSON.stringify(await stored())}`);
      }
    } finally {
      await page.setViewport({ width: WIDTH, height: HEIGHT, deviceScaleFactor: 1 });
    }
  });

  // --- The game's keys never move the page -------------------------------
  // While the game runs SDL would cancel its keys anyway, so here the
  // page's own handler is not all that is tested; that is done while the
  // game loads, below.
  await check('while the game runs, its keys do not scroll the page', async () => {
    const moved = await gameKeysScroll(page, false);
    if (moved.length) fail(`scrolled: ${moved.join('; ')}`);
  });

  await check('the page logged no error', async () => {
    if (errors.length) fail(errors.join(' | '));
  });

  // Before the data has come only the page's handler stands between the
  // keys and the browser: the data is held back meanwhile.
  await check('while loading, the game\'s keys do not scroll the page', async () => {
    const loading = await freshPage();
    let release = null;
    await loading.setRequestInterception(true);
    loading.on('request', (request) => {
      if (new URL(request.url()).pathname.endsWith('/zumbelo.data')) release = () => request.continue();
      else request.continue();
    });
    try {
      await loading.goto(url, { waitUntil: 'domcontentloaded' });
      await loading.waitForFunction(() => typeof Module === 'object', { timeout: 10000 });
      const moved = await gameKeysScroll(loading, true);
      if (moved.length) fail(`scrolled: ${moved.join('; ')}`);
    } finally {
      if (release) await release().catch(() => {});
      await loading.close();
    }
  });

  // --- Sound ---------------------------------------------------------------
  // On a machine whose audio device runs at 48 kHz (emulated here: a context
  // made without a rate gets 48000) the page's context still runs at its
  // sounds' 44.1 kHz, so decoding them resamples nothing, and the sounds are
  // decoded for it; the first click starts it. (tests/web/sound.mjs checks
  // the sound itself.)
  await check('the sound runs at the game\'s 44.1 kHz on a 48 kHz device, started by a click', async () => {
    const sound = await browser.newPage();
    await sound.evaluateOnNewDocument(() => {
      const Native = window.AudioContext;
      window.AudioContext = class extends Native {
        constructor(options) {
          super(Object.assign({ sampleRate: 48000 }, options));
        }
      };
    });
    try {
      await sound.goto(url, { waitUntil: 'load' });
      await waitForState(sound, 'Menu', 60000);
      await sound.waitForFunction(() => Module.ccall('zumbelo_sounds_decoding', 'number', [], []) === 0,
                                  { timeout: 10000 }).catch(() => fail('sounds still decoding after 10 s'));
      const output = () => sound.evaluate(() => {
        const context = Module.audioContext;
        return { rate: context && context.sampleRate, state: context && context.state };
      });
      const before = await output();
      if (before.rate !== 44100) fail(`before a click: ${JSON.stringify(before)}`);
      await clickAt(sound, { x: WIDTH / 2, y: HEIGHT - 20 });
      await sound.waitForFunction(() => Module.audioContext.state === 'running', { timeout: 5000 })
        .catch(async () => fail(`after a click: ${JSON.stringify(await output())}`));
      return `${before.rate} Hz, ${before.state} → running`;
    } finally {
      await sound.close();
    }
  });

  // --- A failed download shows a message ---------------------------------
  for (const [how, answer] of [
    ['missing (HTTP 404)', (request) => request.respond({ status: 404, contentType: 'text/plain', body: 'not found' })],
    ['failed (network error)', (request) => request.abort('failed')],
  ]) {
    await check(`a ${how} zumbelo.data shows the error box`, async () => {
      const broken = await freshPage();
      await broken.setRequestInterception(true);
      broken.on('request', (request) => {
        if (new URL(request.url()).pathname.endsWith('/zumbelo.data')) answer(request);
        else request.continue();
      });
      await broken.goto(url, { waitUntil: 'load' });
      try {
        await broken.waitForFunction(() => {
          const box = document.getElementById('error');
          return !box.hidden && box.offsetParent !== null && box.textContent.trim().length > 0;
        }, { timeout: 20000 });
      } catch (e) {
        const seen = await broken.evaluate(() => ({
          overlay: !document.getElementById('overlay').hidden,
          status: document.getElementById('status').textContent,
          error: document.getElementById('error').textContent,
        }));
        fail(`no error shown within 20 s: ${JSON.stringify(seen)}`);
      }
      const text = await broken.$eval('#error', (box) => box.textContent);
      await broken.close();
      return JSON.stringify(text.replace(/\s+/g, ' ').slice(0, 90));
    });
  }
} catch (error) {
  checks.notOk('the run', error.stack || String(error));
} finally {
  await chromium.close();
}

checks.finish('web, desktop');
