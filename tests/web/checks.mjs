// How the browser tests report: one line per check, "ok - name" or
// "not ok - name: why", or "skipped - name: why" for what a browser cannot
// do at all, counted apart. WEB_CHECKS (a regular expression) runs only the
// checks whose names match it, to see one fail.
export function fail(message) {
  throw new Error(message);
}

// Thrown by a check whose browser lacks what it needs: the reason is shown,
// and the check counts neither as passed nor as failed.
export class Skip extends Error {}
export function skip(reason) {
  throw new Skip(reason);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class Checks {
  constructor() {
    this.passed = 0;
    this.failed = 0;
    this.skipped = 0;
    this.only = process.env.WEB_CHECKS ? new RegExp(process.env.WEB_CHECKS) : null;
  }

  ok(name) {
    this.passed++;
    console.log(`ok - ${name}`);
  }

  notOk(name, detail) {
    this.failed++;
    console.log(`not ok - ${name}: ${detail}`);
  }

  skippedFor(name, reason) {
    this.skipped++;
    console.log(`skipped - ${name}: ${reason}`);
  }

  // Runs one check; a throw or a false result fails it (a Skip skips it),
  // the rest go on. A string result is shown after the name.
  async check(name, body) {
    if (this.only && !this.only.test(name)) return;
    try {
      const result = await body();
      if (result === false) this.notOk(name, 'condition false');
      else this.ok(typeof result === 'string' ? `${name} (${result})` : name);
    } catch (error) {
      if (error instanceof Skip) this.skippedFor(name, error.message);
      else this.notOk(name, error && error.message ? error.message.split('\n')[0] : String(error));
    }
  }

  // The last line, and the exit status.
  finish(label) {
    const skipped = this.skipped ? `, ${this.skipped} skipped` : '';
    console.log(`${label}: ${this.passed} passed, ${this.failed} failed${skipped}`);
    process.exit(this.failed === 0 ? 0 : 1);
  }
}

// Every error the page or its scripts report, with where it came from.
export function collectErrors(page) {
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`pageerror: ${error.message}`));
  page.on('requestfailed', (request) =>
    errors.push(`request failed: ${request.url()} ${request.failure()?.errorText}`));
  page.on('response', (response) => {
    if (response.status() >= 400) errors.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return errors;
}

// One of the probe's readings (web/probe.cpp).
export function probe(page, name, type = 'number') {
  return page.evaluate((n, t) => Module.ccall(n, t, [], []), name, type);
}
