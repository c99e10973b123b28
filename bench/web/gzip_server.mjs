// A static server for the first-visit benchmark that compresses as the
// common static hosts do: gzip for text, scripts, WebAssembly and the data
// packages when the browser accepts it, with validators so that a check for
// changes (the service worker's `no-cache` fetches) gets a 304. Serves one
// folder on 127.0.0.1 only.
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.zip': 'application/zip',
};
// What hosts compress: everything but formats that are compressed already
// (PNG, JPEG, zip).
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.data']);

// Serves `dir`; resolves to { port, close() } once it listens.
export function serveGzip(dir) {
  const gzipped = new Map();  // path -> { mtime, body }, compressed once per version
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    let file = normalize(join(dir, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(normalize(dir) + sep)) file = null;
    let stat = null;
    try {
      stat = file && statSync(file);
    } catch (e) {
      stat = null;
    }
    if (!stat || !stat.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    const ext = extname(file);
    const zip = COMPRESSED.has(ext) && /\bgzip\b/.test(request.headers['accept-encoding'] || '');
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${zip ? '-gz' : ''}"`;
    const headers = {
      'Content-Type': TYPES[ext] || 'application/octet-stream',
      'Last-Modified': stat.mtime.toUTCString(),
      ETag: etag,
      Vary: 'Accept-Encoding',
    };
    if (request.headers['if-none-match'] === etag) {
      response.writeHead(304, headers);
      response.end();
      return;
    }
    if (!zip) {
      response.writeHead(200, { ...headers, 'Content-Length': stat.size });
      if (request.method === 'HEAD') response.end();
      else createReadStream(file).pipe(response);
      return;
    }
    let kept = gzipped.get(file);
    if (!kept || kept.mtime !== stat.mtimeMs) {
      kept = { mtime: stat.mtimeMs, body: gzipSync(readFileSync(file), { level: 6 }) };
      gzipped.set(file, kept);
    }
    response.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', 'Content-Length': kept.body.length });
    response.end(request.method === 'HEAD' ? undefined : kept.body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      port: server.address().port,
      close: () => new Promise((done) => {
        server.closeAllConnections();
        server.close(done);
      }),
    }));
  });
}

// Run alone: node gzip_server.mjs DIR serves DIR until stopped, and prints
// its address.
if (import.meta.url === `file://${process.argv[1]}`) {
  const { port } = await serveGzip(process.argv[2] || '.');
  console.log(`http://127.0.0.1:${port}/`);
}
