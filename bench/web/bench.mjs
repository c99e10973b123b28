// The browser build's figures in headless Chromium: start-up time over fresh
// page loads, the frame step's cost in three scenes in a desktop-sized
// window and on an emulated phone held sideways (touch, 915×412 CSS pixels
// at 2.6 device pixels each), and the download size.
// Prints a markdown table; judges nothing.
//
//   node bench.mjs URL BUILD_WEB_DIR
//
// puppeteer-core comes from tests/web (npm ci there).
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { DEVICES, emulateTouchDevice, launchChromium } from '../../tests/web/page.mjs';

const [url, webDir] = process.argv.slice(2);
if (!url || !webDir) {
  console.error('usage: node bench.mjs URL BUILD_WEB_DIR');
  process.exit(2);
}
const LOADS = 5;
const SAMPLES = 300;  // animation frames per scene
const WARM_UP = 60;   // frames after a scene is set up, before sampling
const SCENES = [
  [0, 'menu at rest'],
  [1, 'help page 4, practice lane full'],
  [2, 'game with 60 creatures'],
];

const chromium = await launchChromium();
const { browser } = chromium;

function quantile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
}
const median = (sorted) => (sorted.length % 2
  ? sorted[(sorted.length - 1) / 2]
  : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2);
const ms = (v) => v.toFixed(2);

// The first animation frame at which the game is on its menu and has
// presented a frame, as performance.now() (ms since navigation start). Read
// once per animation frame from the page's first script on, so it is late by
// at most one frame.
function watchFirstFrame() {
  window.benchFirstFrame = null;
  const look = () => {
    try {
      if (typeof Module === 'object' &&
          document.getElementById('overlay').hidden &&
          Module.ccall('zumbelo_step_ms', 'number', [], []) > 0 &&
          Module.ccall('zumbelo_game_state', 'string', [], []) === 'Menu') {
        window.benchFirstFrame = performance.now();
        return;
      }
    } catch (e) {
      // not started yet
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// The first load in a newly started browser, then LOADS more. The first also
// waits for the browser's audio service to start (the page's sound context
// holds the page meanwhile), which a browser that has played sound before
// has already done.
async function startUp() {
  const times = [];
  for (let i = 0; i <= LOADS; i++) {
    // A context of its own: nothing cached from the loads before.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(watchFirstFrame);
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.benchFirstFrame !== null, { timeout: 120000, polling: 100 });
    times.push(await page.evaluate(() => window.benchFirstFrame));
    await context.close();
  }
  return times;
}

async function frameSteps(page, scene) {
  return page.evaluate((scene, warmUp, samples) => new Promise((resolve) => {
    Module.ccall('zumbelo_bench_scene', null, ['number'], [scene]);
    const steps = [], lanes = [];
    let frame = 0;
    const sample = () => {
      if (frame++ >= warmUp) {
        steps.push(Module.ccall('zumbelo_step_ms', 'number', [], []));
        lanes.push(Module.laneViewMs || 0);
      }
      if (steps.length < samples) requestAnimationFrame(sample);
      else resolve({ steps, lanes });
    };
    requestAnimationFrame(sample);
  }).then(({ steps, lanes }) => ({ steps, lanes, state: Module.ccall('zumbelo_game_state', 'string', [], []) })),
  scene, WARM_UP, SAMPLES);
}

function folderBytes(dir) {
  const files = [];
  for (const name of readdirSync(dir).sort()) {
    const stat = statSync(join(dir, name));
    if (stat.isFile()) files.push([name, stat.size]);
  }
  return files;
}

try {
  const [first, ...inOrder] = await startUp();
  const loads = [...inOrder].sort((a, b) => a - b);

  const rows = [];
  // The phones draw the large lanes too, inside the frame step.
  for (const device of [null, DEVICES['phone landscape'], { width: 667, height: 375, scale: 2 }]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    if (device) await emulateTouchDevice(page, device);
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => {
      try {
        return document.getElementById('overlay').hidden &&
          Module.ccall('zumbelo_game_state', 'string', [], []) === 'Menu';
      } catch (e) {
        return false;
      }
    }, { timeout: 120000, polling: 100 });
    // The scenes draw what the page fetches after its first frame.
    await page.waitForFunction(() => Module.zumbeloRestIn !== false, { timeout: 120000, polling: 100 });
    const where = device ? `phone ${device.width}×${device.height} ×${device.scale}, touch` : '1000×800';
    for (const [scene, name] of SCENES) {
      const { steps, lanes, state } = await frameSteps(page, scene);
      rows.push([`${where}, ${scene}: ${name}`, steps.sort((a, b) => a - b), state, lanes.sort((a, b) => a - b)]);
    }
    await context.close();
  }

  const files = folderBytes(webDir);
  const total = files.reduce((sum, [, size]) => sum + size, 0);
  const page_files = files.filter(([name]) => !name.endsWith('.zip'));
  const downloaded = page_files.reduce((sum, [, size]) => sum + size, 0);
  const version = await browser.version();

  console.log(`Browser build in ${version}, headless, no GPU, served from 127.0.0.1; start-up in a 1000×800 viewport.\n`);
  console.log('| start-up (navigation start → first presented menu frame) | ms |');
  console.log('| --- | ---: |');
  console.log(`| the first load in a newly started browser | ${ms(first)} |`);
  console.log(`| median of the ${LOADS} fresh loads after it | ${ms(median(loads))} |`);
  console.log(`| max of those | ${ms(loads[loads.length - 1])} |`);
  console.log(`| those, in the order made | ${inOrder.map(ms).join(', ')} |`);
  console.log('');
  console.log(`| frame step (update + draw + present + the large lanes), ${SAMPLES} animation frames | state after | median ms | p99 ms | max ms | of it, the large lanes: median | max |`);
  console.log('| --- | --- | ---: | ---: | ---: | ---: | ---: |');
  for (const [name, steps, state, lanes] of rows)
    console.log(`| ${name} | ${state} | ${ms(median(steps))} | ${ms(quantile(steps, 0.99))} | ${ms(steps[steps.length - 1])} | ` +
                `${ms(median(lanes))} | ${ms(lanes[lanes.length - 1])} |`);
  console.log('');
  console.log('| build-web | bytes | MB |');
  console.log('| --- | ---: | ---: |');
  for (const [name, size] of files) console.log(`| ${name} | ${size} | ${(size / 1e6).toFixed(2)} |`);
  console.log(`| what the page downloads (all but the zip) | ${downloaded} | ${(downloaded / 1e6).toFixed(2)} |`);
  console.log(`| total | ${total} | ${(total / 1e6).toFixed(2)} |`);
} finally {
  await chromium.close();
}
