// The browser build as a site in headless Chromium: what it says of itself
// (no translation, its Content-Security-Policy, the web app manifest and
// icons), how it loads (files and the pieces after the first frame checked
// against the build, the loading bar on a slow network, a tap on "Играть"
// before everything is in, fullscreen in a frame), the offline start after
// a first visit, the offline copy healing itself (a damaged kept file, old
// addresses with a `v=` of their own), a new build taking over whole, and
// the page opened from disk.
//
//   node site.mjs BUILD_WEB_DIR
//
// Serves a copy of BUILD_WEB_DIR itself from 127.0.0.1 (the copy is changed
// into a second build, and the server is stopped for the offline start).
// Prints one line per passed check and exits non-zero if any failed.
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Checks, collectErrors, fail, sleep } from './checks.mjs';
import { Fingers, PLAY, emulateTouchDevice, launchChromium, pagePoint, waitForState } from './page.mjs';

const [webDir] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: node site.mjs BUILD_WEB_DIR');
  process.exit(2);
}
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

const checks = new Checks();
const check = (name, body) => checks.check(name, body);

// A port free now, kept for the whole run: the offline copy belongs to the
// origin, so the server comes back on the same port.
const port = await new Promise((resolve) => {
  const probe = createServer().listen(0, '127.0.0.1', () => {
    const { port: free } = probe.address();
    probe.close(() => resolve(free));
  });
});
const url = `http://127.0.0.1:${port}/`;
let server = null;
async function startServer(dir) {
  server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', String(port), '-d', dir],
                 { stdio: 'ignore' });
  for (let i = 0; i < 100; i++) {
    try {
      if ((await fetch(url + 'index.html')).ok) return;
    } catch (e) {
      // not up yet
    }
    await sleep(100);
  }
  fail('the web server did not answer within 10 s');
}
async function stopServer() {
  if (!server) return;
  const exited = new Promise((resolve) => server.once('exit', resolve));
  server.kill();
  await exited;
  server = null;
}

const site = mkdtempSync(join(tmpdir(), 'zumbelo-site-'));
cpSync(webDir, site, { recursive: true });
const buildJson = (dir) => JSON.parse(/<script type="application\/json" id="build">(.*?)<\/script>/s
  .exec(readFileSync(join(dir, 'index.html'), 'utf8'))[1]);
const buildOf = (dir) => buildJson(dir).id;
// The pieces the page fetches after its first frame.
const pieceNames = (buildJson(site).pieces || []).map((piece) => piece.name);
// Until the page has every piece among the game's files.
const restIn = (page, timeout) => page.waitForFunction(() => window.Module && Module.zumbeloRestIn !== false,
                                                       { timeout, polling: 100 });

const chromium = await launchChromium();
const { browser } = chromium;

// A page in a browser context of its own (no service worker, nothing kept).
async function freshPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  return { context, page, errors: collectErrors(page) };
}

// The error box, once it shows, within `timeout` ms.
async function errorShown(page, timeout) {
  try {
    await page.waitForFunction(() => {
      const box = document.getElementById('error');
      return !box.hidden && box.offsetParent !== null && box.textContent.trim().length > 0;
    }, { timeout });
  } catch (e) {
    const seen = await page.evaluate(() => ({
      overlay: !document.getElementById('overlay').hidden,
      status: document.getElementById('status').textContent,
    }));
    fail(`no error shown: ${JSON.stringify(seen)}`);
  }
  return page.$eval('#error', (box) => box.textContent.replace(/\s+/g, ' '));
}

try {
  await startServer(site);

  // --- What the page says of itself --------------------------------------
  await check('the page is in Russian and not offered for translation', async () => {
    const { context, page } = await freshPage();
    try {
      await page.goto(url, { waitUntil: 'domcontentloaded' });
      const head = await page.evaluate(() => ({
        lang: document.documentElement.lang, translate: document.documentElement.translate,
        google: document.querySelector('meta[name="google"]')?.content,
      }));
      if (head.lang !== 'ru' || head.translate !== false) fail(JSON.stringify(head));
    } finally {
      await context.close();
    }
  });

  // The game starting at all shows that the policy lets WebAssembly run.
  await check('the page runs no inline script, under a Content-Security-Policy of its own', async () => {
    const { context, page, errors } = await freshPage();
    try {
      await page.evaluateOnNewDocument(() => {
        window.testViolations = [];
        document.addEventListener('securitypolicyviolation',
          (e) => window.testViolations.push(`${e.violatedDirective} ${e.blockedURI}`));
      });
      await page.goto(url, { waitUntil: 'load' });
      await waitForState(page, 'Menu', 60000);
      const seen = await page.evaluate(async () => {
        const policy = document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content || '';
        const inline = [...document.scripts].filter((s) => !s.src && s.type !== 'application/json').length;
        const handlers = [...document.querySelectorAll('*')]
          .flatMap((e) => [...e.attributes].map((a) => a.name).filter((n) => n.startsWith('on')));
        const during = window.testViolations.splice(0);
        // An inline script put in now must be refused.
        const script = document.createElement('script');
        script.textContent = 'window.testInlineRan = true;';
        document.head.appendChild(script);
        await new Promise((resolve) => setTimeout(resolve, 100));
        return { policy, inline, handlers, during, refused: window.testViolations, ran: window.testInlineRan === true };
      });
      const wrong = [];
      if (!/(^|;)\s*default-src 'self'/.test(seen.policy)) wrong.push(`policy "${seen.policy}"`);
      if (seen.inline) wrong.push(`${seen.inline} inline scripts`);
      if (seen.handlers.length) wrong.push(`inline handlers ${seen.handlers.join(', ')}`);
      if (seen.during.length) wrong.push(`refused while loading: ${seen.during.join(', ')}`);
      if (seen.ran || !seen.refused.length) wrong.push('an inline script put in ran');
      const otherErrors = errors.filter((e) => !e.includes('Content Security Policy'));
      if (otherErrors.length) wrong.push(otherErrors.join(' | '));
      if (wrong.length) fail(wrong.join('; '));
      return seen.policy;
    } finally {
      await context.close();
    }
  });

  // In the browser's own profile: it installs nothing from a private one.
  await check('the web app manifest makes it installable: name, fullscreen, landscape, black, icons of 192 and 512 px', async () => {
    const page = await browser.newPage();
    try {
      await page.goto(url, { waitUntil: 'load' });
      await waitForState(page, 'Menu', 60000);
      const cdp = await page.createCDPSession();
      const { errors, data } = await cdp.send('Page.getAppManifest');
      if (errors.length || !data) fail(`manifest: ${JSON.stringify(errors)}`);
      const manifest = JSON.parse(data);
      const want = { name: 'Zumbelo', display: 'fullscreen', orientation: 'landscape', background_color: '#000000' };
      for (const [key, value] of Object.entries(want)) {
        if (manifest[key] !== value) fail(`${key}: ${manifest[key]}`);
      }
      const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
        const response = await fetch(new URL(icon.src, document.baseURI), { cache: 'no-store' });
        const bitmap = await createImageBitmap(await response.blob());
        return { sizes: icon.sizes, status: response.status, got: `${bitmap.width}x${bitmap.height}` };
      })), manifest.icons || []);
      for (const size of ['192x192', '512x512']) {
        const icon = icons.find((i) => i.sizes === size);
        if (!icon || icon.status !== 200 || icon.got !== size) fail(`icon ${size}: ${JSON.stringify(icon)}`);
      }
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      if (installabilityErrors.length) fail(`not installable: ${JSON.stringify(installabilityErrors)}`);
      return icons.map((i) => i.got).join(', ');
    } finally {
      await page.close();
    }
  });

  // --- How it loads ------------------------------------------------------
  await check('a zumbelo.data cut short by 4 KiB shows the error box, and no game starts', async () => {
    const { context, page } = await freshPage();
    const data = readFileSync(join(site, 'zumbelo.data'));
    try {
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (new URL(request.url()).pathname.endsWith('/zumbelo.data')) {
          request.respond({ status: 200, contentType: 'application/octet-stream', body: data.subarray(0, data.length - 4096) });
        } else {
          request.continue();
        }
      });
      await page.goto(url, { waitUntil: 'load' });
      const text = await errorShown(page, 30000);
      await sleep(1000);
      const running = await page.evaluate(() => {
        try {
          return Module.ccall('zumbelo_game_state', 'string', [], []);
        } catch (e) {
          return null;
        }
      });
      if (running) fail(`the game runs (${running}) under "${text}"`);
      return JSON.stringify(text.slice(0, 100));
    } finally {
      await context.close();
    }
  });

  // After the first frame: the first piece and the last, cut short.
  const endPieces = pieceNames.length ? new Set([pieceNames[0], pieceNames[pieceNames.length - 1]]) : ['piece'];
  for (const piece of endPieces) {
    await check(`a ${piece} (fetched after the first frame) cut short by 4 KiB shows the error box, naming it`, async () => {
      if (!pieceNames.length) fail('the page fetches nothing after its first frame');
      const { context, page } = await freshPage();
      const bytes = readFileSync(join(site, piece));
      try {
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          if (new URL(request.url()).pathname.endsWith(`/${piece}`)) {
            request.respond({ status: 200, contentType: 'application/octet-stream', body: bytes.subarray(0, bytes.length - 4096) });
          } else {
            request.continue();
          }
        });
        await page.goto(url, { waitUntil: 'load' });
        const text = await errorShown(page, 60000);
        if (!text.includes(piece)) fail(`says "${text}"`);
        return JSON.stringify(text.slice(0, 120));
      } finally {
        await context.close();
      }
    });
  }

  // A phone on a slow network: the menu comes first, and a tap on "Играть"
  // while the rest is still coming shows the loading, the page going on,
  // and starts the game once everything is in.
  await check('on a slow network a tap on "Играть" before everything is in shows the loading, then starts a game', async () => {
    const { context, page } = await freshPage();
    try {
      const cdp = await emulateTouchDevice(page, { width: 667, height: 375, scale: 2 });
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions',
                     { offline: false, latency: 40, downloadThroughput: 512 * 1024, uploadThroughput: 512 * 1024 });
      await page.goto(url, { waitUntil: 'domcontentloaded' });
      await waitForState(page, 'Menu', 120000);
      if (await page.evaluate(() => Module.zumbeloRestIn)) fail('everything was in before the first frame');
      await new Fingers(cdp).tap(await pagePoint(page, PLAY));
      // The longest wait between animation frames while the rest comes.
      await page.evaluate(() => {
        window.testGaps = { last: performance.now(), longest: 0 };
        const frame = (now) => {
          window.testGaps.longest = Math.max(window.testGaps.longest, now - window.testGaps.last);
          window.testGaps.last = now;
          if (!Module.zumbeloRestIn) requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      });
      await page.waitForFunction(() => !document.getElementById('overlay').hidden &&
                                       /Загрузка/.test(document.getElementById('status').textContent),
                                 { timeout: 5000, polling: 50 })
        .catch(() => fail('no loading shown after the tap'));
      const waiting = await page.evaluate(() => ({
        state: Module.ccall('zumbelo_game_state', 'string', [], []),
        status: document.getElementById('status').textContent,
      }));
      if (waiting.state !== 'Menu') fail(`in ${waiting.state} before everything was in`);
      await restIn(page, 120000);
      const longest = await page.evaluate(() => window.testGaps.longest);
      if (longest > 1000) fail(`the page stood still ${longest.toFixed(0)} ms while the rest came`);
      await waitForState(page, 'Game', 30000).catch(() => fail('no game once everything was in'));
      return `"${waiting.status}" meanwhile, frames at most ${longest.toFixed(0)} ms apart`;
    } finally {
      await context.close();
    }
  });

  // The code and the data come together: the bar reaches 100 % once both
  // are in, never before the data, and never goes back.
  await check('on a slow network the loading bar only rises, and shows 100 % only once the data is in', async () => {
    const { context, page } = await freshPage();
    try {
      await page.evaluateOnNewDocument(() => {
        window.testBar = [];
        window.testDataEnd = null;
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) {
            if (new URL(entry.name).pathname.endsWith('/zumbelo.data')) window.testDataEnd = entry.responseEnd;
          }
        }).observe({ type: 'resource', buffered: true });
        const sample = () => {
          const fill = document.querySelector('#bar div');
          if (fill && fill.style.width) {
            const percent = parseFloat(fill.style.width);
            const last = window.testBar[window.testBar.length - 1];
            if (!last || last.percent !== percent) window.testBar.push({ percent, at: performance.now() });
          }
          if (!window.testBarDone) setTimeout(sample, 20);
        };
        sample();
      });
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions',
                     { offline: false, latency: 40, downloadThroughput: 1024 * 1024, uploadThroughput: 1024 * 1024 });
      await page.goto(url, { waitUntil: 'domcontentloaded' });
      await waitForState(page, 'Menu', 120000);
      const { bar, dataEnd } = await page.evaluate(() => {
        window.testBarDone = true;
        return { bar: window.testBar, dataEnd: window.testDataEnd };
      });
      const shown = bar.map((b) => b.percent);
      const full = bar.find((b) => b.percent >= 100);
      const fell = bar.findIndex((b, i) => i > 0 && b.percent < bar[i - 1].percent);
      if (fell >= 0) fail(`the bar fell: ${shown.slice(Math.max(0, fell - 3), fell + 2).join(' → ')} (of ${shown.length} steps)`);
      if (shown.length < 5) fail(`only ${shown.join(', ')}`);
      if (!full || dataEnd === null || full.at < dataEnd) fail(`100 % at ${full?.at} ms, the data in at ${dataEnd} ms`);
      return `${shown.length} steps to 100 % at ${(full.at / 1000).toFixed(1)} s, the data in at ${(dataEnd / 1000).toFixed(1)} s`;
    } finally {
      await context.close();
    }
  });

  // The top page is of another site; one frame is given the right to
  // fullscreen, the other not.
  await check('in a cross-site frame without the right to fullscreen there is no fullscreen button', async () => {
    const { context, page } = await freshPage();
    try {
      await page.setContent(`<iframe id="plain" src="${url}" width="500" height="400"></iframe>` +
                            `<iframe id="allowed" src="${url}" width="500" height="400" allow="fullscreen"></iframe>`);
      const seen = {};
      for (const id of ['plain', 'allowed']) {
        const frame = await (await page.$(`#${id}`)).contentFrame();
        await waitForState(frame, 'Menu', 60000);
        seen[id] = await frame.evaluate(() => ({
          enabled: document.fullscreenEnabled,
          button: document.getElementById('fullscreen').getClientRects().length > 0,
        }));
      }
      if (seen.plain.enabled || seen.plain.button) fail(`without the right: ${JSON.stringify(seen.plain)}`);
      if (!seen.allowed.enabled || !seen.allowed.button) fail(`with the right: ${JSON.stringify(seen.allowed)}`);
    } finally {
      await context.close();
    }
  });

  // --- Offline, and a new build ------------------------------------------
  const { context, page, errors } = await freshPage();
  const warnings = [];
  page.on('console', (message) => {
    if (message.type() === 'warn' || message.type() === 'warning') warnings.push(message.text());
  });
  const firstBuild = buildOf(site);
  const cacheNames = () => page.evaluate(async () => (await caches.keys()).sort());
  let offlineWarnings = null;  // what the offline start warned of

  await check('after a first visit, a reload with the network off reaches the menu', async () => {
    await page.goto(url, { waitUntil: 'load' });
    await waitForState(page, 'Menu', 60000);
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration && registration.active && registration.active.state === 'activated';
    }, { timeout: 60000, polling: 200 }).catch(() => fail('no service worker active within 60 s'));
    const kept = await page.evaluate(async (name) => {
      const cache = await caches.open(name);
      return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
    }, `zumbelo-${firstBuild}`);
    const missing = ['index.html', 'zumbelo.data', ...pieceNames].filter((name) => !kept.includes(name));
    if (missing.length) fail(`not kept: ${missing.join(', ')}`);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await stopServer();
    try {
      warnings.length = 0;
      await page.reload({ waitUntil: 'load' });
      await waitForState(page, 'Menu', 60000);
      await restIn(page, 30000).catch(() => fail('the pieces after the first frame did not come offline'));
      // Once the game runs the page asks its worker to look for a newer
      // build, which fails offline.
      await sleep(2000);
      offlineWarnings = warnings.splice(0);
    } finally {
      await cdp.send('Network.emulateNetworkConditions',
                     { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
      await startServer(site);
    }
    return `${kept.length} files kept in zumbelo-${firstBuild}`;
  });

  await check('offline, the page warns of no missing offline copy: the copy it runs is there', async () => {
    if (offlineWarnings === null) fail('the offline start did not reach the menu');
    if (offlineWarnings.length) fail(offlineWarnings.join(' | '));
  });

  // The offline copy damaged on the device, as a disk or a storage bug
  // would: the page must say so, run the build fetched again, and the copy
  // must be whole again afterwards.
  const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
  const keptFiles = () => Object.keys(JSON.parse(
    /const FILES = (\{.*?\});/s.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[1]));
  const damages = [
    { file: 'zumbelo.data', how: '100 bytes cut off its end', cut: 100, flip: 0 },
    { file: 'zumbelo.wasm', how: '100 bytes flipped in its middle', cut: 0, flip: 100 },
  ];
  await page.evaluateOnNewDocument(() => {
    const look = setInterval(() => {
      const notice = document.getElementById('notice');
      if (notice && notice.offsetParent !== null) {
        window.testNotice = notice.textContent;
        clearInterval(look);
      }
    }, 10);
  });
  for (const { file, how, cut, flip } of damages) {
    await check(`a kept ${file} damaged (${how}) is dropped, said so, fetched again, and kept whole again`, async () => {
      const cache = `zumbelo-${firstBuild}`;
      const damaged = await page.evaluate(async (name, key, cutBytes, flipBytes) => {
        const kept = await (await caches.open(name)).match(key);
        if (!kept) return false;
        let bytes = new Uint8Array(await kept.arrayBuffer());
        bytes = bytes.slice(0, bytes.length - cutBytes);
        const middle = bytes.length >> 1;
        for (let i = 0; i < flipBytes; i++) bytes[middle + i] ^= 0xff;
        await (await caches.open(name)).put(key, new Response(bytes, { headers: kept.headers }));
        return true;
      }, cache, file, cut, flip);
      if (!damaged) fail(`no ${file} in ${(await cacheNames()).join(', ')}`);
      const want = Object.fromEntries(keptFiles().map((name) => [name, sha256(readFileSync(join(site, name)))]));
      try {
        await page.reload({ waitUntil: 'load' });
        await waitForState(page, 'Menu', 30000).catch(async () => {
          fail(`no menu; the page says "${await page.$eval('#overlay', (o) => o.textContent.replace(/\s+/g, ' '))}"`);
        });
        const notice = await page.evaluate(() => window.testNotice || null);
        if (!notice || !notice.includes(file) || !/damaged/.test(notice)) fail(`the page said ${JSON.stringify(notice)}`);
        try {
          await page.waitForFunction(async (name, wanted) => {
            const kept = await caches.open(name);
            for (const [key, digest] of Object.entries(wanted)) {
              const response = await kept.match(key);
              if (!response) return false;
              const bytes = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
              if (Array.from(new Uint8Array(bytes), (b) => b.toString(16).padStart(2, '0')).join('') !== digest) return false;
            }
            return true;
          }, { timeout: 30000, polling: 500 }, cache, want);
        } catch (e) {
          fail('the copy was not made whole again within 30 s');
        }
        return JSON.stringify(notice.slice(0, 70));
      } finally {
        // Whatever happened, the next cases start from a whole copy.
        await page.evaluate(async (name, key, base64) => {
          const kept = await caches.open(name);
          const old = await kept.match(key);
          const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
          await kept.put(key, new Response(bytes, { headers: old ? old.headers : {} }));
        }, cache, file, readFileSync(join(site, file)).toString('base64')).catch(() => {});
      }
    });
  }

  // The second build is the first with one line added to its script,
  // packed as scripts/web.sh packs. Each load must run one build's files
  // only: the first build's page until the second build's worker has taken
  // over (its copy whole, the first one's gone), then the second's.
  const loaded = () => page.evaluate(() => ({
    build: JSON.parse(document.getElementById('build').textContent).id,
    secondScript: window.testSecondBuild === true,
    files: performance.getEntriesByType('resource').map((e) => new URL(e.name))
      .filter((u) => u.searchParams.has('v')).map((u) => `${u.pathname.slice(1)}?v=${u.searchParams.get('v')}`),
  }));
  function oneBuild(seen, secondBuild) {
    const others = seen.files.filter((f) => !f.endsWith(`?v=${seen.build}`));
    if (others.length || seen.secondScript !== (seen.build === secondBuild)) {
      fail(`a page of ${seen.build} ran ${seen.secondScript ? 'the second' : 'the first'} build's script, ` +
           `files ${seen.files.join(', ')}`);
    }
  }
  await check('after a new build the page runs the new build\'s files, all of them, never a mix', async () => {
    appendFileSync(join(site, 'zumbelo.js'), '\nwindow.testSecondBuild = true;\n');
    execFileSync('bash', [join(root, 'scripts', 'web_pack.sh'), site], { stdio: 'ignore' });
    const secondBuild = buildOf(site);
    if (secondBuild === firstBuild) fail('the second build has the first one\'s name');
    await page.reload({ waitUntil: 'load' });
    await waitForState(page, 'Menu', 60000);
    await restIn(page, 60000);
    const meanwhile = await loaded();
    oneBuild(meanwhile, secondBuild);
    try {
      await page.waitForFunction(async (name) => (await caches.keys()).join() === name,
                                 { timeout: 60000, polling: 200 }, `zumbelo-${secondBuild}`);
    } catch (e) {
      fail(`caches after the new build: ${(await cacheNames()).join(', ')}`);
    }
    await page.reload({ waitUntil: 'load' });
    await waitForState(page, 'Menu', 60000);
    await restIn(page, 60000);
    const seen = await loaded();
    oneBuild(seen, secondBuild);
    if (seen.build !== secondBuild) fail(`still the page of ${seen.build}`);
    return `${firstBuild} → ${secondBuild}, ${seen.files.length} files; the load in between ran ${meanwhile.build}`;
  });

  // Old bookmarks and links that add a `v=` of their own, once the new
  // build's worker is in charge: each is a navigation and gets the page,
  // reload after reload; only the page's own files are held to the build.
  const addresses = ['?v=2', 'index.html?v=old', '?latency=interactive&v=1', `?v=${firstBuild}`];
  for (const address of addresses) {
    await check(`a navigation to ${address} gets the page, again on reload`, async () => {
      for (const visit of ['first', 'reload']) {
        const response = visit === 'first' ? await page.goto(url + address, { waitUntil: 'load' })
                                            : await page.reload({ waitUntil: 'load' });
        if (response.status() !== 200) {
          fail(`${visit}: HTTP ${response.status()} "${(await response.text()).slice(0, 80)}"`);
        }
        await waitForState(page, 'Menu', 30000);
      }
    });
  }
  await check('a file of the page asked for under another build\'s name is refused: 409', async () => {
    // A page of its own: the refusals are not the offline page's errors.
    const other = await context.newPage();
    try {
      await other.goto(url, { waitUntil: 'load' });
      const statuses = await other.evaluate(async () => Promise.all(['zumbelo.js?v=old', 'page.js?v=2']
        .map(async (file) => `${file} ${(await fetch(file)).status}`)));
      if (!statuses.every((s) => s.endsWith(' 409'))) fail(statuses.join(', '));
    } finally {
      await other.close();
    }
  });

  await check('the offline page logged no error', async () => {
    // Reloading with the network off leaves one line for the request the
    // browser refused; the server was down then too.
    const real = errors.filter((e) => !/ERR_INTERNET_DISCONNECTED|ERR_CONNECTION_REFUSED/.test(e));
    if (real.length) fail(real.join(' | '));
  });
  await context.close();

  await check('opened from disk, the page says it must be served, and how', async () => {
    const { context: disk, page: local } = await freshPage();
    try {
      await local.goto(`file://${join(site, 'index.html')}`, { waitUntil: 'load' });
      const text = await errorShown(local, 10000);
      if (!text.includes('python3 -m http.server') || !text.includes('http://localhost:8000/')) fail(`says "${text}"`);
      if (/script error/i.test(text)) fail(`says "${text}"`);
      return JSON.stringify(text.slice(0, 80));
    } finally {
      await disk.close();
    }
  });
} catch (error) {
  checks.notOk('the run', error.stack || String(error));
} finally {
  await chromium.close();
  await stopServer();
  rmSync(site, { recursive: true, force: true });
}

checks.finish('web, site');
