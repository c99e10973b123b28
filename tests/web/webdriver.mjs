// A small W3C WebDriver client over HTTP, for the browsers puppeteer does
// not drive: WebKit (every iPhone browser's engine) through Debian's
// WebKitWebDriver and its MiniBrowser, on a virtual display of its own.
//
//   const webkit = await startWebKit();   // Xvfb, the driver, a session
//   await webkit.session.navigate(url);
//   ...
//   await webkit.close();                 // session, driver, display
//
// Every failure names the step that failed: the display, the driver, the
// session, or the command with WebDriver's own error and message.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';

// The package installs MiniBrowser beside its libraries, out of the PATH.
export const MINIBROWSER_PATHS = [
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
  '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
];

export class WebDriverError extends Error {
  constructor(message, { error, data } = {}) {
    super(message);
    this.name = 'WebDriverError';
    this.error = error;  // WebDriver's error code, as "no such window"
    this.data = data;
  }
}

export function findMiniBrowser() {
  const found = MINIBROWSER_PATHS.find((path) => existsSync(path));
  if (found) return found;
  // Another architecture: ask the package where it put it.
  const listing = spawnSync('dpkg', ['-L', 'libwebkit2gtk-4.1-0'], { encoding: 'utf8' });
  const line = (listing.stdout || '').split('\n').find((l) => /\/MiniBrowser$/.test(l));
  if (line && existsSync(line)) return line;
  throw new WebDriverError('MiniBrowser not found: install webkit2gtk-driver (bash scripts/deps.sh webkit2gtk-driver)');
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A child process's output, the last part kept for error messages.
function keepOutput(child, onLine) {
  const kept = { text: '' };
  const take = (chunk) => {
    const text = chunk.toString();
    kept.text = (kept.text + text).slice(-8000);
    if (onLine) for (const line of text.split('\n')) if (line) onLine(line);
  };
  child.stdout?.on('data', take);
  child.stderr?.on('data', take);
  return kept;
}

function stopChild(child, ms = 3000) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => { child.kill('SIGKILL'); }, ms);
    child.once('exit', () => { clearTimeout(timer); resolve(); });
    child.kill('SIGTERM');
  });
}

// An X server of its own, on the first free display number: Xvfb picks it
// and writes it to the pipe -displayfd names, so two runs never race for one.
export async function startXvfb({ size = '1280x1024x24' } = {}) {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', size, '-nolisten', 'tcp'],
                      { stdio: ['ignore', 'pipe', 'pipe', 'pipe'] });
  const output = keepOutput(child);
  const display = await new Promise((resolve, reject) => {
    let number = '';
    const timer = setTimeout(() => reject(new WebDriverError(
      `Xvfb gave no display number within 10 s: ${output.text.trim()}`)), 10000);
    child.stdio[3].on('data', (chunk) => {
      number += chunk.toString();
      if (number.includes('\n')) { clearTimeout(timer); resolve(`:${number.trim()}`); }
    });
    child.on('error', (error) => {
      clearTimeout(timer);
      reject(new WebDriverError(`Xvfb did not start (${error.message}): install xvfb`));
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new WebDriverError(`Xvfb ended with status ${code}: ${output.text.trim()}`));
    });
  });
  child.removeAllListeners('exit');
  return { display, stop: () => stopChild(child) };
}

// An HTTP request to the driver; WebDriver's answer is { value }, an error's
// value is { error, message }. A browser that never comes (a session whose
// binary starts no browser) would hold the answer for minutes: each request
// waits at most timeoutMs.
async function request(base, method, path, body, what, timeoutMs = 120000) {
  let response;
  try {
    response = await fetch(base + path, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs),
    });
  } catch (error) {
    const why = error.name === 'TimeoutError' ? `no answer within ${timeoutMs / 1000} s`
                                              : error.cause?.code || error.message;
    throw new WebDriverError(`${what}: the driver at ${base} did not answer (${why})`);
  }
  const text = await response.text();
  let value;
  try {
    value = JSON.parse(text).value;
  } catch (error) {
    throw new WebDriverError(`${what}: HTTP ${response.status}, not JSON: ${text.slice(0, 200)}`);
  }
  if (!response.ok || (value && value.error)) {
    const code = value?.error || `HTTP ${response.status}`;
    throw new WebDriverError(`${what}: ${code}: ${value?.message || text.slice(0, 200)}`,
                             { error: code, data: value });
  }
  return value;
}

// WebKitWebDriver on a free port of 127.0.0.1, answering; its output (and
// the browser's, which it starts) goes to onLine as well.
export async function startWebKitDriver({ display, onLine, timeout = 15000 } = {}) {
  const port = await freePort();
  const env = { ...process.env };
  if (display) env.DISPLAY = display;
  delete env.WAYLAND_DISPLAY;
  const child = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
                      { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const output = keepOutput(child, onLine);
  let failure = null;
  child.on('error', (error) => {
    failure = `WebKitWebDriver did not start (${error.message}): install webkit2gtk-driver`;
  });
  child.on('exit', (code, signal) => {
    failure = failure || `WebKitWebDriver ended with ${signal || `status ${code}`}: ${output.text.trim()}`;
  });
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + timeout;
  for (;;) {
    if (failure) throw new WebDriverError(failure);
    try {
      const status = await request(base, 'GET', '/status', undefined, 'driver status');
      if (status?.ready !== false) break;
    } catch (error) {
      // Not listening yet.
    }
    if (Date.now() > deadline) {
      await stopChild(child);
      throw new WebDriverError(`WebKitWebDriver did not answer on ${base} within ${timeout / 1000} s: ${output.text.trim()}`);
    }
    await sleep(100);
  }
  return {
    url: base,
    output,
    stop: () => stopChild(child),
  };
}

// One session's commands.
export class Session {
  constructor(base, id, capabilities) {
    this.base = base;
    this.id = id;
    this.capabilities = capabilities;
  }

  static async create(base, capabilities, timeoutMs = 30000) {
    const value = await request(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } },
                                'new session refused', timeoutMs);
    if (!value?.sessionId) throw new WebDriverError(`new session: no session id in ${JSON.stringify(value)}`);
    return new Session(base, value.sessionId, value.capabilities);
  }

  command(method, path, body, what) {
    return request(this.base, method, `/session/${this.id}${path}`, body, what);
  }

  setTimeouts({ script, pageLoad, implicit }) {
    return this.command('POST', '/timeouts', { script, pageLoad, implicit }, 'set timeouts');
  }

  navigate(url) {
    return this.command('POST', '/url', { url }, `navigate to ${url}`);
  }

  // A function body run in the page, with `arguments`; its return value,
  // which must be JSON-like.
  execute(script, ...args) {
    return this.command('POST', '/execute/sync', { script: functionBody(script), args },
                        `execute script ${describe(script)}`);
  }

  // The same, for a body that calls its last argument with the result.
  executeAsync(script, ...args) {
    return this.command('POST', '/execute/async', { script: functionBody(script), args },
                        `execute async script ${describe(script)}`);
  }

  // Runs a function of the page (an arrow or function, given as itself) with
  // these arguments and awaits its promise; a throw in the page comes back
  // as a WebDriverError with the page's message.
  evaluate(fn, ...args) {
    const body = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn.toString()})(...Array.prototype.slice.call(arguments, 0, -1)))
        .then((value) => done({ value: value === undefined ? null : value }),
              (error) => done({ thrown: error && error.message ? \`\${error.name}: \${error.message}\` : String(error) }));`;
    return this.command('POST', '/execute/async', { script: body, args }, `evaluate ${describe(fn)}`)
      .then((result) => {
        if (result && result.thrown) throw new WebDriverError(`${describe(fn)} threw in the page: ${result.thrown}`);
        return result ? result.value : result;
      });
  }

  windowRect() {
    return this.command('GET', '/window/rect', undefined, 'get window rect');
  }

  setWindowRect(rect) {
    return this.command('POST', '/window/rect', rect, `set window rect ${JSON.stringify(rect)}`);
  }

  // The page's viewport as a PNG.
  async screenshot() {
    const base64 = await this.command('GET', '/screenshot', undefined, 'take screenshot');
    return Buffer.from(base64, 'base64');
  }

  performActions(actions) {
    return this.command('POST', '/actions', { actions }, 'perform actions');
  }

  releaseActions() {
    return this.command('DELETE', '/actions', undefined, 'release actions');
  }

  // A real mouse click at a point of the viewport, CSS pixels.
  async click(x, y, holdMs = 80) {
    await this.performActions([{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
        { type: 'pointerDown', button: 0 },
        { type: 'pause', duration: holdMs },
        { type: 'pointerUp', button: 0 },
      ],
    }]);
  }

  // A key pressed and held for holdMs, as the keyboard sends it; `key` is a
  // character or one of WebDriver's key points (KEYS below).
  async pressKey(key, holdMs = 100) {
    await this.performActions([{
      type: 'key', id: 'keyboard',
      actions: [{ type: 'keyDown', value: key }, { type: 'pause', duration: holdMs }, { type: 'keyUp', value: key }],
    }]);
  }

  // The same in two halves: the driver keeps the key down in between.
  keyDown(key) {
    return this.performActions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: key }] }]);
  }

  keyUp(key) {
    return this.performActions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyUp', value: key }] }]);
  }

  async delete() {
    await this.command('DELETE', '', undefined, 'delete session');
  }
}

// WebDriver's code points for keys that are no character.
export const KEYS = { Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', Space: ' ' };

function functionBody(script) {
  return typeof script === 'function' ? `return (${script.toString()}).apply(null, arguments);` : script;
}

function describe(script) {
  const text = script.toString().replace(/\s+/g, ' ');
  return text.length > 60 ? `${text.slice(0, 57)}...` : text;
}

// WebKit on a virtual display: Xvfb, WebKitWebDriver, a MiniBrowser
// session. onLine sees the driver's and the browser's output (not the
// page's console: MiniBrowser's automation window takes no settings from
// its command line). close() ends all three, and never throws.
export async function startWebKit({ onLine, args = [] } = {}) {
  const binary = findMiniBrowser();
  const xvfb = await startXvfb();
  let driver;
  try {
    driver = await startWebKitDriver({ display: xvfb.display, onLine });
  } catch (error) {
    await xvfb.stop();
    throw error;
  }
  let session;
  try {
    session = await Session.create(driver.url, {
      'webkitgtk:browserOptions': {
        binary,
        args: ['--automation', ...args],
      },
    });
  } catch (error) {
    await driver.stop();
    await xvfb.stop();
    error.message += `\n${driver.output.text.trim()}`;
    throw error;
  }
  return {
    session,
    driver,
    display: xvfb.display,
    close: async () => {
      try {
        await session.delete();
      } catch (error) {
        // The browser is gone already; the driver and display still end.
      }
      await driver.stop();
      await xvfb.stop();
    },
  };
}
