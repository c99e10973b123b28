import { mkdtempSync, rmSync } from 'node:fs';
import puppeteer from 'puppeteer-core';
import { startWebKit } from './webdriver.mjs';
import { soundServer } from './servers.mjs';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const url = process.argv[2];
const wk = await startWebKit({});
try {
  await wk.session.setTimeouts({ script: 30000, pageLoad: 60000 });
  await wk.session.navigate(url);
  await sleep(4000);
  console.log('webkit before gesture', await wk.session.evaluate(() => Module.audioContext.state + ' asked=' + Module.audioResumeAsked));
} finally { await wk.close(); }
const sound = await soundServer();
for (const prefs of [{}, { 'media.autoplay.default': 1, 'media.autoplay.block-webaudio': true }]) {
  const profile = mkdtempSync('/tmp/engines-x/ff-');
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, userDataDir: profile, env: { ...process.env, PULSE_SERVER: sound.address }, extraPrefsFirefox: prefs });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 800 });
    await page.goto(url, { waitUntil: 'load' });
    await sleep(4000);
    console.log('firefox', JSON.stringify(prefs), await page.evaluate(() => Module.audioContext.state + ' asked=' + Module.audioResumeAsked));
    await page.mouse.click(500, 780, { delay: 80 });
    await sleep(1000);
    console.log('  after click', await page.evaluate(() => Module.audioContext.state + ' asked=' + Module.audioResumeAsked));
  } finally { await browser.close(); rmSync(profile, { recursive: true, force: true }); }
}
await sound.stop();
