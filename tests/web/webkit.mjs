// Plays the browser build in WebKit, the engine of every iPhone browser:
// Debian's MiniBrowser driven by WebKitWebDriver (webdriver.mjs) on a
// virtual display of its own. A desktop window (menu, a click on "Играть",
// the lane keys, Escape, no errors), then a phone's sideways window in the
// touch layout (engine_checks.mjs).
//
//   node webkit.mjs URL
//
// URL serves build-web/ (from 127.0.0.1). Prints one line per passed check
// and exits non-zero if any failed.
import { Checks } from './checks.mjs';
import { desktopChecks, phoneChecks } from './engine_checks.mjs';
import { KEYS, startWebKit } from './webdriver.mjs';

const [url] = process.argv.slice(2);
if (!url) {
  console.error('usage: node webkit.mjs URL');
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

const driver = {
  goto: (address) => session.navigate(address),
  evaluate: (fn, ...args) => session.evaluate(fn, ...args),
  click: (x, y, holdMs) => session.click(x, y, holdMs),
  pressKey: (code, holdMs) => {
    if (!(code in KEY_VALUES)) throw new Error(`no WebDriver key for ${code}`);
    return session.pressKey(KEY_VALUES[code], holdMs);
  },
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

try {
  await session.setTimeouts({ script: 30000, pageLoad: 60000 });
  await desktopChecks(driver, url, checks);
  await phoneChecks(driver, url, checks);
} catch (error) {
  checks.notOk('the checks ran to the end', error.message.split('\n')[0]);
} finally {
  await webkit.close();
}
if (checks.failed && output.length) {
  console.log('  WebKitWebDriver and MiniBrowser said:');
  for (const line of output.slice(-30)) console.log(`  | ${line}`);
}
checks.finish(LABEL);
