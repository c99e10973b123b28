// Screenshots of the browser build as a player sees the page, in headless
// Chromium: the menu, a game being played, a narrow and a wide browser
// window, fullscreen, and games on phones and tablets held both ways, with
// their touch controls. Judges nothing; scripts/web_screenshots.sh runs it.
//
//   node shots.mjs URL OUT_DIR
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  AUTO, DEVICES, Fingers, PLAY, WIDTH, HEIGHT, clickAt, emulateTouchDevice, launchChromium, middleOf,
  pagePoint, runFrames, runFramesUntilState, useFrameClock,
  waitForState,
} from './page.mjs';

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: node shots.mjs URL OUT_DIR');
  process.exit(2);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const chromium = await launchChromium();
const { browser } = chromium;

// With `cdp`, the device's whole screen as emulated, at its own pixels.
async function shot(page, name, cdp) {
  const path = join(outDir, `${name}.png`);
  if (cdp) writeFileSync(path, Buffer.from((await cdp.send('Page.captureScreenshot', { format: 'png' })).data, 'base64'));
  else await page.screenshot({ path });
  console.log(path);
}

// A page of the given size, on the menu once the curtain has risen.
async function menuPage(width, height) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  await page.goto(url, { waitUntil: 'load' });
  await waitForState(page, 'Menu', 60000);
  await sleep(1500);  // the practice lane fills
  return page;
}

try {
  // The menu and a game come out the same at every run: the creatures seeded
  // through the address, and every frame and key press at its set moment on
  // a frame clock of the script's.
  let page = await browser.newPage();
  await useFrameClock(page);
  await page.goto(`${url}?seed=1`, { waitUntil: 'load' });
  await runFramesUntilState(page, 'Menu', 1200);
  await runFrames(page, 90);  // the practice lane fills
  await shot(page, 'web-menu');
  await clickAt(page, PLAY);
  await runFramesUntilState(page, 'Game', 1200);
  await page.mouse.move(500, 300);
  for (const key of ['KeyA', 'KeyS', 'KeyD', 'KeyA', 'KeyS', 'KeyD', 'KeyA']) {
    await page.keyboard.down(key);
    await runFrames(page, 4);
    await page.keyboard.up(key);
    await runFrames(page, 15);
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

  // A game on each touch device: a finger steering Zindi to the left, a
  // thumb holding lane S when the picture is taken. On the phones the melody
  // plays itself ("Авто"), so that the large notes are falling.
  const PHONE = { width: 667, height: 375, scale: 2 };
  const PHONE_UPRIGHT = { width: 390, height: 844, scale: 3 };
  for (const [device, name, auto] of [[PHONE, 'web-phone', true], [PHONE_UPRIGHT, 'web-phone-portrait', true],
                                      [DEVICES['tablet landscape'], 'web-tablet-landscape', false],
                                      [DEVICES['tablet portrait'], 'web-tablet', false]]) {
    const context = await browser.createBrowserContext();
    page = await context.newPage();
    const cdp = await emulateTouchDevice(page, device);
    const fingers = new Fingers(cdp);
    await page.goto(`${url}?seed=1`, { waitUntil: 'load' });
    await waitForState(page, 'Menu', 60000);
    if (auto) await fingers.tap(await pagePoint(page, AUTO));
    await fingers.tap(await pagePoint(page, PLAY));
    await waitForState(page, 'Game', 15000);
    await fingers.press(1, await pagePoint(page, { x: 300, y: 420 }));
    for (const letter of ['A', 'S', 'D', 'A', 'S']) {
      await fingers.press(2, await middleOf(page, `.lane[data-code="Key${letter}"]`));
      await sleep(120);
      await fingers.lift(2);
      await sleep(200);
    }
    await fingers.press(2, await middleOf(page, '.lane[data-code="KeyS"]'));
    await sleep(150);
    await shot(page, name, cdp);
    await fingers.lift(2);
    await fingers.lift(1);
    await context.close();
  }
} finally {
  await chromium.close();
}
