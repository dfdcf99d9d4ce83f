// Serves the built page (build/web/site) on a loopback port: scripts/web
// runs it for a player, tests/web/web_test.mjs imports it for the browser
// tests. Loopback only: the page is for this machine (a browser treats
// 127.0.0.1 as secure, so the service worker runs there).
//   node web/serve.mjs SITE_DIR [PORT]     (PORT 0: any free one; default 8080)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// Resolves with the listening server; rejects when the port is taken.
export function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    let file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      // A new build is always fetched; the service worker keeps the copy for offline play.
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                                'Cache-Control': 'no-cache' });
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, portText = '8080'] = process.argv.slice(2);
  const port = Number(portText);
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node web/serve.mjs SITE_DIR [PORT]   (PORT from 0 to 65535; default 8080)');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(folder, 'index.html')) || !fs.existsSync(path.join(folder, 'piecework.wasm'))) {
    console.error(`serve: ${folder} holds no built page (build it: cmake --build --preset web)`);
    process.exit(1);
  }
  try {
    const server = await serve(folder, port);
    console.log(`The game is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops it)`);
  } catch (error) {
    console.error(`serve: cannot listen on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  }
}
