// What the browser test, the browser benchmark and the page's screenshots
// share: Debian's Chromium started headless with a profile of its own, and
// the game's page as a player meets it.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const WIDTH = 1000, HEIGHT = 800;  // the game's frame, in pixels
export const PLAY = { x: 200, y: 62 };    // "Играть"
export const EASY = { x: 200, y: 185 };   // "Проще (выкл)", hit box y 163..200
export const AUTO = { x: 200, y: 235 };   // "Авто (выкл)", a letter lower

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

// The shapes the page is tried on: phones and tablets held both ways, in
// CSS pixels, with the device's pixels per CSS pixel.
export const DEVICES = {
  'phone landscape': { width: 915, height: 412, scale: 2.6 },
  'phone portrait': { width: 412, height: 915, scale: 2.6 },
  'tablet portrait': { width: 1024, height: 1366, scale: 2 },
  'tablet landscape': { width: 1366, height: 1024, scale: 2 },
};

// Makes a page a touch device's: mobile viewport of the device's size and
// scale, touch events with up to five fingers. Call before loading.
export async function emulateTouchDevice(page, device) {
  const cdp = await page.createCDPSession();
  const landscape = device.width > device.height;
  await cdp.send('Emulation.setDeviceMetricsOverride', {
    width: device.width, height: device.height, deviceScaleFactor: device.scale, mobile: true,
    screenOrientation: landscape ? { type: 'landscapePrimary', angle: 90 }
                                 : { type: 'portraitPrimary', angle: 0 },
  });
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  return cdp;
}

// Several fingers on the screen at once, through the DevTools protocol:
// each finger pressed, moved and lifted by its own id while the others stay.
export class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();  // id -> {x, y}, CSS pixels of the viewport
  }

  async send(type, ids) {
    const touchPoints = ids.map((id) => ({ ...this.down.get(id), id, radiusX: 5, radiusY: 5, force: 1 }));
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async press(id, point) {
    this.down.set(id, { x: point.x, y: point.y });
    await this.send('touchStart', [...this.down.keys()]);
  }

  async move(id, point) {
    this.down.set(id, { x: point.x, y: point.y });
    await this.send('touchMove', [id]);
  }

  // The protocol lifts the fingers a touchEnd names, and keeps the rest down.
  async lift(id) {
    if (!this.down.has(id)) return;
    await this.send('touchEnd', [id]);
    this.down.delete(id);
  }

  async tap(point, holdMs = 80) {
    const id = 100 + this.down.size;
    await this.press(id, point);
    await new Promise((resolve) => setTimeout(resolve, holdMs));
    await this.lift(id);
  }
}

// The middle of an element of the page, in CSS pixels.
export async function middleOf(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
}
