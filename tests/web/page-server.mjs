// The page's three files from a build folder, served on 127.0.0.1 only at a free port, and
// playwright-core from BUILD_WEB_DIR/node/node_modules, for the scripts that drive the page.
import { createRequire } from 'module';
import http from 'http';
import fs from 'fs';
import path from 'path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves `root` (a build folder) and returns the server and the page's address.
export async function servePage(root) {
  const server = http.createServer((req, res) => {
    const name = path.basename(new URL(req.url, 'http://localhost').pathname) || 'index.html';
    const file = path.join(root, name);
    if (!(name in { 'index.html': 1, 'holdline.js': 1, 'holdline.wasm': 1 }) || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { server, base: `http://127.0.0.1:${server.address().port}/index.html` };
}

// Chromium as playwright-core drives it, from the build folder's node_modules.
export function chromiumOf(root) {
  return createRequire(path.join(root, 'node', 'x.js'))('playwright-core').chromium;
}
