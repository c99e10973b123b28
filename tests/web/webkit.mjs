// Plays the browser build in WebKit, the engine of every iPhone browser:
// Debian's MiniBrowser driven by WebKitWebDriver (webdriver.mjs) on a
// virtual display of its own. A desktop window (menu, a click on "Играть",
// the audio it wakes, the lane keys and their notes, Escape, no errors),
// the page's policy, a phone's sideways window in the touch layout, and the
// offline start (engine_checks.mjs).
//
//   node webkit.mjs URL BUILD_WEB_DIR
//
// URL serves build-web/ (from 127.0.0.1); BUILD_WEB_DIR is that folder,
// served once more on a port of its own for the offline start, whose
// server is stopped. Prints one line per passed check and exits non-zero if
// any failed.
import { Checks } from './checks.mjs';
import { desktopChecks, offlineChecks, phoneChecks, policyChecks } from './engine_checks.mjs';
import { folderServer } from './servers.mjs';
import { KEYS, startWebKit } from './webdriver.mjs';

const [url, webDir] = process.argv.slice(2);
if (!url || !webDir) {
  console.error('usage: node webkit.mjs URL BUILD_WEB_DIR');
  process.exit(2);
}

const LABEL = 'web, webkit';
const checks = new Checks();
// The driver's and browser's own output, shown only when something failed.
const output = [];

let webkit;
try {
  webkit = await startWebKit({ onLine: (line) => output.push(line) });
} catch (error) {
  checks.notOk('WebKit starts under WebKitWebDriver', error.message);
  checks.finish(LABEL);
}
const { session } = webkit;

// WebDriver names a key by its character, or by a code point of its own.
const KEY_VALUES = { KeyA: 'a', KeyS: 's', KeyD: 'd', Escape: KEYS.Escape };
function keyValue(code) {
  if (!(code in KEY_VALUES)) throw new Error(`no WebDriver key for ${code}`);
  return KEY_VALUES[code];
}

const driver = {
  goto: (address) => session.navigate(address),
  evaluate: (fn, ...args) => session.evaluate(fn, ...args),
  click: (x, y, holdMs) => session.click(x, y, holdMs),
  pressKey: (code, holdMs) => session.pressKey(keyValue(code), holdMs),
  keyDown: (code) => session.keyDown(keyValue(code)),
  keyUp: (code) => session.keyUp(keyValue(code)),
  // WebDriver sizes the window, around the page's viewport: its frame is
  // measured and added, again until the viewport is the size asked for.
  async setViewport(width, height) {
    let got;
    let outer = { width, height };
    for (let attempt = 0; attempt < 4; attempt++) {
      await session.setWindowRect(outer);
      got = await session.evaluate(() => ({ width: innerWidth, height: innerHeight }));
      if (got.width === width && got.height === height) break;
      outer = { width: outer.width + width - got.width, height: outer.height + height - got.height };
    }
    return got;
  },
};

let offline = null;
try {
  await session.setTimeouts({ script: 30000, pageLoad: 60000 });
  await desktopChecks(driver, url, checks);
  await policyChecks(driver, url, checks);
  await phoneChecks(driver, url, checks);
  offline = await folderServer(webDir);
  await offlineChecks(driver, offline, checks);
} catch (error) {
  checks.notOk('the checks ran to the end', error.message.split('\n')[0]);
} finally {
  await webkit.close();
  if (offline) await offline.stop();
}
if (checks.failed && output.length) {
  console.log('  WebKitWebDriver and MiniBrowser said:');
  for (const line of output.slice(-30)) console.log(`  | ${line}`);
}
checks.finish(LABEL);
