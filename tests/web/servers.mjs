// Servers a browser check starts for itself: a web server on 127.0.0.1 that
// it can stop (the page's offline start), and a sound server whose only
// output is a null sink, for a browser that starts no audio without a
// device (Firefox on a machine with no sound card).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { freePort } from './webdriver.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function stopChild(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
}

// A folder served by python3's http.server on a free port of 127.0.0.1,
// started and stopped at will; the port stays, so the origin (and what the
// browser keeps for it) does too.
export async function folderServer(dir) {
  const port = await freePort();
  const url = `http://127.0.0.1:${port}/`;
  let child = null;
  const server = {
    url,
    async start() {
      if (child) return;
      child = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', String(port), '-d', dir],
                    { stdio: ['ignore', 'ignore', 'pipe'] });
      let said = '';
      child.stderr.on('data', (chunk) => { said = (said + chunk).slice(-1000); });
      for (let i = 0; i < 100; i++) {
        try {
          if ((await fetch(`${url}index.html`)).ok) return;
        } catch (error) {
          // not up yet
        }
        if (child.exitCode !== null) break;
        await sleep(100);
      }
      const ended = child.exitCode !== null;
      await server.stop();
      throw new Error(`python3 -m http.server ${ended ? 'ended' : 'did not answer'} on ${url}` +
                      `${ended ? '' : ' within 10 s'} serving ${dir}: ${said.trim().split('\n').pop() || ''}`);
    },
    async stop() {
      const running = child;
      child = null;
      await stopChild(running);
    },
  };
  await server.start();
  return server;
}

// Whether something listens on a unix socket.
function answers(path) {
  return new Promise((resolve) => {
    const socket = connect(path);
    socket.once('connect', () => { socket.destroy(); resolve(true); });
    socket.once('error', () => resolve(false));
  });
}

// PulseAudio of its own, in a folder of its own, with one null sink; its
// address is what PULSE_SERVER takes. stop() ends it and removes the folder.
export async function soundServer() {
  const dir = mkdtempSync(join(tmpdir(), 'zumbelo-pulse-'));
  const socket = join(dir, 'native');
  writeFileSync(join(dir, 'server.pa'), 'load-module module-null-sink sink_name=zumbelo\n' +
    `load-module module-native-protocol-unix socket=${socket} auth-anonymous=1\n` +
    'set-default-sink zumbelo\n');
  let output = '';
  const child = spawn('pulseaudio', ['--system=no', '--daemonize=no', '--use-pid-file=no',
                                     '--exit-idle-time=-1', '-n', '-F', join(dir, 'server.pa')], {
    env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  child.stderr.on('data', (chunk) => { output = (output + chunk).slice(-2000); });
  let failure = null;
  child.on('error', (error) => { failure = `pulseaudio did not start (${error.message}): install pulseaudio`; });
  child.on('exit', (code) => { failure = failure || `pulseaudio ended with status ${code}: ${output.trim()}`; });
  const stop = async () => {
    await stopChild(child);
    rmSync(dir, { recursive: true, force: true });
  };
  for (let i = 0; i < 100 && !failure; i++) {
    if (await answers(socket)) return { address: `unix:${socket}`, stop };
    await sleep(100);
  }
  await stop();
  throw new Error(failure || `pulseaudio did not answer on ${socket} within 10 s: ${output.trim()}`);
}
