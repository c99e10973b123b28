// A phone player's first visit over a mobile network: each run a newly
// started Chromium with a fresh profile (no cache, no service worker), a
// 667×375 touch phone held sideways, build-web/ served from 127.0.0.1 with
// gzip as static hosts serve it (gzip_server.mjs), the network slowed by the
// DevTools protocol as DevTools' own presets do. Prints, per network, the
// time to the game's first presented frame and the bytes transferred before
// it (median of the runs), the bytes of the whole visit, and per file what
// came before the first frame; judges nothing.
//
//   node first_visit.mjs BUILD_WEB_DIR [RUNS]
//
// puppeteer-core comes from tests/web (npm ci there). The service worker's
// own copy of the build, made after the first frame, is not on the page's
// network and not counted (with the server's validators it is mostly 304s).
import { readFileSync } from 'node:fs';
import { emulateTouchDevice, launchChromium } from '../../tests/web/page.mjs';
import { serveGzip } from './gzip_server.mjs';

const [webDir, runsText] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: node first_visit.mjs BUILD_WEB_DIR [RUNS]');
  process.exit(2);
}
const RUNS = Number(runsText || 3);
const PHONE = { width: 667, height: 375, scale: 2 };
// Bytes per second and ms of round trip; 0.9 of the nominal rate, as
// DevTools' presets take.
const NETWORKS = [
  { name: 'Fast 4G', latency: 85, down: 9e6 / 8 * 0.9, up: 1.5e6 / 8 * 0.9 },
  { name: 'Slow 4G', latency: 562.5, down: 1.6e6 / 8 * 0.9, up: 750e3 / 8 * 0.9 },
];
// After the first frame, the visit is over once nothing has been on the
// network for this long (or at the cap).
const QUIET_MS = 3000, VISIT_CAP_MS = 120000;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const kB = (bytes) => (bytes / 1000).toFixed(0);
const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

// The first animation frame at which the game has presented a frame of its
// menu, and the first at which the page has every file the game needs (a
// build that fetches nothing after its first frame has them all then), as
// performance.now(); read once per animation frame, so late by at most one.
function watchFirstFrame() {
  window.benchFirstFrame = null;
  window.benchAllIn = null;
  const look = () => {
    try {
      if (window.benchFirstFrame === null && typeof Module === 'object' &&
          document.getElementById('overlay').hidden &&
          Module.ccall('zumbelo_step_ms', 'number', [], []) > 0 &&
          Module.ccall('zumbelo_game_state', 'string', [], []) === 'Menu') {
        window.benchFirstFrame = performance.now();
      }
      if (window.benchFirstFrame !== null && Module.zumbeloRestIn !== false) {
        window.benchAllIn = performance.now();
        return;
      }
    } catch (e) {
      // not started yet
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// Every request of the page as the network saw it: its file, when it ended
// (ms since the epoch), the bytes that crossed the network and those it
// decoded to, and its Content-Encoding.
function recordNetwork(cdp) {
  const requests = new Map();
  let clock = null;  // epoch ms minus the protocol's monotonic ms
  const epoch = (timestamp) => timestamp * 1000 + clock;
  cdp.on('Network.requestWillBeSent', (e) => {
    if (clock === null) clock = e.wallTime * 1000 - e.timestamp * 1000;
    requests.set(e.requestId, { url: e.request.url, chunks: [], encoded: 0, decoded: 0, end: null, encoding: '' });
  });
  cdp.on('Network.responseReceived', (e) => {
    const r = requests.get(e.requestId);
    if (!r) return;
    const headers = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    r.encoding = headers['content-encoding'] || '';
    r.fromWorker = e.response.fromServiceWorker;
  });
  cdp.on('Network.dataReceived', (e) => {
    const r = requests.get(e.requestId);
    if (!r) return;
    r.decoded += e.dataLength;
    r.chunks.push({ at: epoch(e.timestamp), bytes: e.encodedDataLength });
  });
  cdp.on('Network.loadingFinished', (e) => {
    const r = requests.get(e.requestId);
    if (!r) return;
    r.encoded = e.encodedDataLength;
    r.end = epoch(e.timestamp);
  });
  cdp.on('Network.loadingFailed', (e) => {
    const r = requests.get(e.requestId);
    if (r) r.end = epoch(e.timestamp);
  });
  return {
    requests,
    pending: () => [...requests.values()].filter((r) => r.end === null).length,
    lastEnd: () => Math.max(0, ...[...requests.values()].map((r) => r.end || 0)),
  };
}

// The bytes of a request that had crossed the network by `at`.
function bytesBy(request, at) {
  if (request.end !== null && request.end <= at) return request.encoded;
  return request.chunks.filter((c) => c.at <= at).reduce((sum, c) => sum + c.bytes, 0);
}

async function visit(url, network) {
  const chromium = await launchChromium();
  try {
    const page = await chromium.browser.newPage();
    const cdp = await emulateTouchDevice(page, PHONE);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: network.latency, downloadThroughput: network.down, uploadThroughput: network.up,
    });
    const net = recordNetwork(cdp);
    await page.evaluateOnNewDocument(watchFirstFrame);
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout: VISIT_CAP_MS });
    await page.waitForFunction(() => window.benchFirstFrame !== null, { timeout: VISIT_CAP_MS, polling: 50 });
    const { origin, first } = await page.evaluate(() => ({ origin: performance.timeOrigin, first: window.benchFirstFrame }));
    const firstFrame = origin + first;
    await page.waitForFunction(() => window.benchAllIn !== null, { timeout: VISIT_CAP_MS, polling: 50 });
    const allIn = await page.evaluate(() => window.benchAllIn);
    const capAt = Date.now() + VISIT_CAP_MS;
    while (Date.now() < capAt && (net.pending() > 0 || Date.now() - net.lastEnd() < QUIET_MS)) {
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    const files = [...net.requests.values()].map((r) => ({
      name: new URL(r.url).pathname.slice(1) || '(page)',
      encoding: r.encoding,
      encoded: r.encoded || bytesBy(r, Infinity),
      decoded: r.decoded,
      before: bytesBy(r, firstFrame),
      fromWorker: r.fromWorker,
    }));
    return {
      firstFrameMs: first,
      allInMs: allIn,
      before: files.reduce((sum, f) => sum + f.before, 0),
      total: files.reduce((sum, f) => sum + f.encoded, 0),
      files,
    };
  } finally {
    await chromium.close();
  }
}

const server = await serveGzip(webDir);
const url = `http://127.0.0.1:${server.port}/`;
const loadBefore = loadAverage();
const results = [];
try {
  for (const network of NETWORKS) {
    const runs = [];
    for (let i = 0; i < RUNS; i++) runs.push(await visit(url, network));
    results.push({ network, runs });
  }
} finally {
  await server.close();
}

console.log(`First visit on a ${PHONE.width}×${PHONE.height} touch phone, fresh profile each run, gzip from 127.0.0.1;` +
            ` load average ${loadBefore} before, ${loadAverage()} after.\n`);
console.log('| network | first frame, s (median) | runs, s | kB before the first frame (median) | kB in all | every file in, s |');
console.log('|---|---|---|---|---|---|');
for (const { network, runs } of results) {
  const times = runs.map((r) => r.firstFrameMs / 1000);
  console.log(`| ${network.name} | ${median(times).toFixed(2)} | ${times.map((t) => t.toFixed(2)).join(', ')} | ` +
              `${kB(median(runs.map((r) => r.before)))} | ${kB(median(runs.map((r) => r.total)))} | ` +
              `${(median(runs.map((r) => r.allInMs)) / 1000).toFixed(2)} |`);
}
// Per file, from the last run on the first network.
const { files } = results[0].runs[results[0].runs.length - 1];
console.log('\n| file | transferred, kB | decoded, kB | encoding | kB before the first frame |');
console.log('|---|---|---|---|---|');
for (const f of files) {
  console.log(`| ${f.name} | ${kB(f.encoded)} | ${kB(f.decoded)} | ${f.encoding || '-'} | ${kB(f.before)} |`);
}
