// Screenshots of the browser build as a player sees the page, in headless
// Chromium: the menu, a game being played, a narrow and a wide browser
// window, and fullscreen. Judges nothing; scripts/web_screenshots.sh runs it.
//
//   node shots.mjs URL OUT_DIR
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: node shots.mjs URL OUT_DIR');
  process.exit(2);
}
const WIDTH = 1000, HEIGHT = 800;  // the game's frame
const PLAY = { x: 200, y: 62 };    // "Играть"
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const profile = mkdtempSync(join(tmpdir(), 'zumbelo-shots-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  defaultViewport: { width: WIDTH, height: HEIGHT, deviceScaleFactor: 1 },
  args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic',
         '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

async function waitForState(page, wanted) {
  await page.waitForFunction((w) => {
    if (!document.getElementById('overlay').hidden) return false;
    try {
      return Module.ccall('zumbelo_game_state', 'string', [], []) === w &&
             Module.ccall('zumbelo_curtain_at_rest', 'number', [], []) === 1;
    } catch (e) {
      return false;
    }
  }, { timeout: 60000, polling: 50 }, wanted);
}

async function clickAt(page, point) {
  const box = await page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  await page.mouse.click(box.left + point.x * box.width / WIDTH,
                         box.top + point.y * box.height / HEIGHT, { delay: 80 });
}

async function shot(page, name) {
  const path = join(outDir, `${name}.png`);
  await page.screenshot({ path });
  console.log(path);
}

// A page of the given size, on the menu once the curtain has risen.
async function menuPage(width, height) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  await page.goto(url, { waitUntil: 'load' });
  await waitForState(page, 'Menu');
  await sleep(1500);  // the practice lane fills
  return page;
}

try {
  let page = await menuPage(WIDTH, HEIGHT);
  await shot(page, 'web-menu');
  await clickAt(page, PLAY);
  await waitForState(page, 'Game');
  await page.mouse.move(500, 300);
  for (const key of ['KeyA', 'KeyS', 'KeyD', 'KeyA', 'KeyS', 'KeyD', 'KeyA']) {
    await page.keyboard.press(key, { delay: 60 });
    await sleep(250);
  }
  await shot(page, 'web-game');
  await page.close();

  page = await menuPage(600, 900);
  await shot(page, 'web-narrow');
  await page.close();

  page = await menuPage(1600, 700);
  await shot(page, 'web-wide');
  await page.close();

  // Headless Chromium grants fullscreen at the window's size: a 1920×1080
  // window stands for the screen.
  page = await menuPage(1920, 1080);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
  await sleep(500);
  await page.mouse.move(960, 540);  // off the button, which then fades
  await sleep(1500);
  await shot(page, 'web-fullscreen');
  await page.close();
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
