// What the browser test, the browser benchmark and the page's screenshots
// share: Debian's Chromium started headless with a profile of its own, and
// the game's page as a player meets it.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const WIDTH = 1000, HEIGHT = 800;  // the game's frame, in pixels
export const PLAY = { x: 200, y: 62 };    // "Играть"

// Debian's Chromium, never a downloaded one, in a 1000×800 window; close()
// also removes the profile.
export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'zumbelo-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    defaultViewport: { width: WIDTH, height: HEIGHT, deviceScaleFactor: 1 },
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic',
           '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Started: the overlay is gone and the game answers; then the curtain too
// must be at rest, so the screen no longer changes by itself.
export async function waitForState(page, wanted, timeout) {
  await page.waitForFunction((w) => {
    if (!document.getElementById('overlay').hidden) return false;
    try {
      return Module.ccall('zumbelo_game_state', 'string', [], []) === w &&
             Module.ccall('zumbelo_curtain_at_rest', 'number', [], []) === 1;
    } catch (e) {
      return false;
    }
  }, { timeout, polling: 50 }, wanted);
}

// Where a point of the game's frame is on the page, however the canvas is scaled.
export async function pagePoint(page, point) {
  const box = await page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + point.x * box.width / WIDTH, y: box.top + point.y * box.height / HEIGHT };
}

export async function clickAt(page, point) {
  const p = await pagePoint(page, point);
  await page.mouse.click(p.x, p.y, { delay: 80 });
}

// A clock of the script's own for a page, installed before the page loads:
// its animation frames run only when runFrames asks, each 17 ms after the
// last on the page's clock, and input lands between them; so the same steps
// give the same pictures however busy the machine is.
export async function useFrameClock(page) {
  await page.evaluateOnNewDocument(() => {
    let now = 0;
    let waiting = [];
    performance.now = () => now;
    window.requestAnimationFrame = (callback) => {
      waiting.push(callback);
      return waiting.length;
    };
    window.frameClock = {
      waiting: () => waiting.length,
      step: () => {
        now += 17;
        const due = waiting;
        waiting = [];
        for (const callback of due) callback(now);
      },
    };
  });
}

// Runs `count` frames on the page's frame clock.
export async function runFrames(page, count) {
  await page.evaluate((n) => {
    for (let i = 0; i < n; i++) frameClock.step();
  }, count);
}

// Runs frames on the page's frame clock until the game is in `wanted` with
// the curtain at rest, at most maxFrames of them; waits for the game's
// frame loop to start first.
export async function runFramesUntilState(page, wanted, maxFrames) {
  await page.waitForFunction(
    () => document.getElementById('overlay').hidden && frameClock.waiting() > 0,
    { timeout: 60000, polling: 50 });
  const frames = await page.evaluate((w, max) => {
    for (let i = 1; i <= max; i++) {
      frameClock.step();
      if (Module.ccall('zumbelo_game_state', 'string', [], []) === w &&
          Module.ccall('zumbelo_curtain_at_rest', 'number', [], []) === 1) return i;
    }
    return -1;
  }, wanted, maxFrames);
  if (frames < 0) throw new Error(`not in ${wanted} after ${maxFrames} frames`);
}
