// Plays the browser build in Firefox: Debian's Firefox ESR, headless,
// driven by puppeteer over WebDriver BiDi. The same checks as in WebKit
// (engine_checks.mjs): a desktop window with the game's sound, the page's
// policy, a phone's sideways window in the touch layout, and the offline
// start. Firefox starts no audio without an output device: its sound goes
// to a PulseAudio server of the check's own with a null sink.
//
//   node firefox.mjs URL BUILD_WEB_DIR
//
// URL serves build-web/ (from 127.0.0.1); BUILD_WEB_DIR is that folder,
// served once more on a port of its own for the offline start, whose
// server is stopped. Prints one line per passed check and exits non-zero if
// any failed.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { Checks, collectErrors, sleep } from './checks.mjs';
import { desktopChecks, offlineChecks, phoneChecks, policyChecks } from './engine_checks.mjs';
import { folderServer, soundServer } from './servers.mjs';

const [url, webDir] = process.argv.slice(2);
if (!url || !webDir) {
  console.error('usage: node firefox.mjs URL BUILD_WEB_DIR');
  process.exit(2);
}

const LABEL = 'web, firefox';
const checks = new Checks();

let sound = null;
try {
  sound = await soundServer();
} catch (error) {
  checks.notOk('a sound server for Firefox (PulseAudio with a null sink)', error.message);
}

let browser, profile;
try {
  profile = mkdtempSync(join(tmpdir(), 'zumbelo-firefox-'));
  browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    env: sound ? { ...process.env, PULSE_SERVER: sound.address } : process.env,
    // Nothing from outside 127.0.0.1: no updates, no telemetry, no pings.
    extraPrefsFirefox: {
      'app.update.enabled': false,
      'browser.shell.checkDefaultBrowser': false,
      'datareporting.policy.dataSubmissionEnabled': false,
      'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false,
      'toolkit.telemetry.enabled': false,
    },
  });
} catch (error) {
  checks.notOk('Firefox ESR starts under puppeteer', error.message.split('\n')[0]);
  if (profile) rmSync(profile, { recursive: true, force: true });
  if (sound) await sound.stop();
  checks.finish(LABEL);
}

const page = await browser.newPage();
// What the protocol reports besides the page's own error watch: failed
// downloads, errors from before it was installed, the policy's refusals.
const reported = collectErrors(page);

const driver = {
  goto: (address) => page.goto(address, { waitUntil: 'load' }),
  evaluate: (fn, ...args) => page.evaluate(fn, ...args),
  click: (x, y, holdMs = 80) => page.mouse.click(x, y, { delay: holdMs }),
  async pressKey(code, holdMs = 100) {
    await page.keyboard.down(code);
    await sleep(holdMs);
    await page.keyboard.up(code);
  },
  keyDown: (code) => page.keyboard.down(code),
  keyUp: (code) => page.keyboard.up(code),
  async setViewport(width, height) {
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    return page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  },
  beforeLoad: (fn) => page.evaluateOnNewDocument(fn),
  protocolErrors: reported,
  // WebDriver BiDi's network emulation.
  setOffline: (offline) => page.setOfflineMode(offline),
};

let offline = null;
try {
  await desktopChecks(driver, url, checks);
  await policyChecks(driver, url, checks);
  await phoneChecks(driver, url, checks);
  offline = await folderServer(webDir);
  await offlineChecks(driver, offline, checks);
  await checks.check('no error reported over the protocol', () => {
    if (reported.length) throw new Error(reported.join(' | '));
  });
} catch (error) {
  checks.notOk('the checks ran to the end', error.message.split('\n')[0]);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
  if (offline) await offline.stop();
  if (sound) await sound.stop();
}
checks.finish(LABEL);
