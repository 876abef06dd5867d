// A static server for the built page, on the loopback only: files with a ".br" or ".gz" copy
// beside them go out compressed to browsers that accept it, each with an ETag, so that a browser
// that has a file revalidates it with "not modified". For measurements it counts the bytes it
// sends and can play a slow link.
//   node web/tools/server.js SITE [--port 8080]
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};

// Hands a request on to the online service at origin (http://HOST:PORT), path and all, and its
// answer back: the page then reaches the service on its own origin.
function forward(request, response, origin, target) {
  const ahead = http.request(new URL(target, origin), { method: request.method, headers: request.headers },
    (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
  ahead.on('error', () => {
    response.writeHead(502, { 'Content-Type': 'text/plain' });
    response.end('the service did not answer');
  });
  request.pipe(ahead);
}

// A slow link shared by every response: each waits a round trip before its first byte (two on a
// new connection, for its handshake), and their bytes share the bandwidth in 16 KB chunks.
function slowLink({ bitsPerSecond, roundTripMs }) {
  let free = 0;  // when the link has sent everything queued so far, ms
  const chunk = 16384;
  return {
    send(socket, response, status, headers, body) {
      const start = () => {
        response.writeHead(status, headers);
        if (!body || !body.length) { response.end(); return; }
        let at = 0;
        const next = () => {
          const piece = body.subarray(at, at + chunk);
          free = Math.max(free, Date.now()) + (piece.length * 8 * 1000) / bitsPerSecond;
          setTimeout(() => {
            at += piece.length;
            if (at >= body.length) response.end(piece);
            else response.write(piece, next);
          }, free - Date.now());
        };
        next();
      };
      const trips = socket.handshaken ? 1 : 2;
      socket.handshaken = true;
      setTimeout(start, trips * roundTripMs);
    },
  };
}

// Serves the folder on 127.0.0.1:port (0: a free port); resolves to the server, whose bytesSent()
// counts every byte it has written. service: the origin of an online service that the server
// hands /service/... on to, for tests; link: {bitsPerSecond, roundTripMs}, a slow link.
function serve(root, port, { service, link } = {}) {
  const base = path.resolve(root);
  const slow = link && slowLink(link);
  const sockets = new Set();
  let closedBytes = 0;
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    if (service && url.pathname.startsWith('/service/')) {
      forward(request, response, service, request.url.slice('/service'.length));
      return;
    }
    let name;
    try {
      name = decodeURIComponent(url.pathname);
    } catch (error) {
      response.writeHead(400, { 'Content-Type': 'text/plain' });
      response.end('bad path');
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(base, '.' + path.posix.normalize(name));
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return;
    }
    const accepts = request.headers['accept-encoding'] || '';
    const headers = { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding' };
    let body = file;
    for (const [suffix, encoding] of [['.br', 'br'], ['.gz', 'gzip']]) {
      if (accepts.includes(encoding) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        headers['Content-Encoding'] = encoding;
        break;
      }
    }
    const stat = fs.statSync(body);
    headers['ETag'] = `"${stat.size.toString(36)}-${Math.floor(stat.mtimeMs).toString(36)}"`;
    const fresh = request.headers['if-none-match'] === headers['ETag'];
    if (!fresh) headers['Content-Length'] = stat.size;
    const status = fresh ? 304 : 200;
    const bytes = fresh || request.method === 'HEAD' ? null : fs.readFileSync(body);
    if (slow) {
      slow.send(request.socket, response, status, headers, bytes);
    } else {
      response.writeHead(status, headers);
      response.end(bytes || undefined);
    }
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => { closedBytes += socket.bytesWritten; sockets.delete(socket); });
  });
  server.bytesSent = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, closedBytes);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 8080;
  const root = args.find((arg, i) => !arg.startsWith('--') && args[i - 1] !== '--port');
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: server.js SITE [--port N]');
    process.exit(2);
  }
  serve(root, port).then((server) => {
    console.log(`web: serving ${root} on http://127.0.0.1:${server.address().port}/`);
  }, (error) => {
    console.error(`web: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  });
}
