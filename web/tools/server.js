// A static server for the built page, on the loopback only: files with a ".br" or ".gz" copy
// beside them go out compressed to browsers that accept it.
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

// Serves the folder on 127.0.0.1:port (0: a free port); resolves to the server. service: the
// origin of an online service that the server hands /service/... on to, for tests.
function serve(root, port, { service } = {}) {
  const base = path.resolve(root);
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
    headers['Content-Length'] = fs.statSync(body).size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') response.end();
    else fs.createReadStream(body).pipe(response);
  });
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
