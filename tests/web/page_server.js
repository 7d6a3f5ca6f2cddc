// The browser checks' server of a page's folder, on 127.0.0.1 only, as a plain static host serves
// it: each file with its type, its length and its date (to the second), a 304 for a date the
// browser has already, nothing more (no caching headers, but for the files a check asks to have
// revalidated at every use, as some hosts serve everything). It can be taken away and brought
// back on the same port, as a network that goes and comes back, and hold back the next request
// for a file until the check lets it go, as a slow network does.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.txt': 'text/plain',
};

class PageServer {
  constructor(directory) {
    this.directory = path.resolve(directory);
    this.revalidated = () => false;  // which files a browser must ask for again at every use
    this.held = [];  // {wanted, gate, arrived}: the next request wanted waits for the gate
  }

  async start(port = 0) {
    this.server = http.createServer((request, response) => this.answer(request, response));
    await new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(port, '127.0.0.1', resolve);
    });
    this.port = this.server.address().port;
    return this.port;
  }

  // Taken away (the port stays free for it) and brought back, as a network.
  async setReachable(reachable) {
    if (reachable && !this.server) {
      await this.start(this.port);
    } else if (!reachable) {
      await this.stop();
    }
  }

  async stop() {
    if (!this.server) return;
    const server = this.server;
    this.server = null;
    const closed = new Promise((resolve) => server.close(resolve));
    server.closeAllConnections();
    await closed;
  }

  // The next request for which `wanted(path, headers)` holds waits until `release` is called;
  // `seen` settles once it has come.
  hold(wanted) {
    let release;
    let arrived;
    const gate = new Promise((resolve) => { release = resolve; });
    const seen = new Promise((resolve) => { arrived = resolve; });
    this.held.push({ wanted, gate, arrived });
    return { release, seen };
  }

  async answer(request, response) {
    const where = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const at = this.held.findIndex((held) => held.wanted(where, request.headers));
    if (at >= 0) {
      const [held] = this.held.splice(at, 1);
      held.arrived();
      await held.gate;
    }
    let file = path.join(this.directory, path.normalize(where));
    if (!file.startsWith(this.directory)) file = null;
    if (file && where.endsWith('/')) file = path.join(file, 'index.html');
    let stat = null;
    try {
      stat = file && fs.statSync(file);
    } catch (error) {
      stat = null;
    }
    if (!stat || !stat.isFile() || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(stat ? 405 : 404, { 'Content-Type': 'text/plain' });
      response.end(stat ? 'no such method\n' : 'no such file\n');
      return;
    }
    // Dates go to the second, as HTTP's do.
    const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
    const since = Date.parse(request.headers['if-modified-since'] || '');
    if (!Number.isNaN(since) && modified.getTime() <= since) {
      response.writeHead(304, { 'Last-Modified': modified.toUTCString() });
      response.end();
      return;
    }
    const body = fs.readFileSync(file);
    const headers = { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                      'Content-Length': body.length, 'Last-Modified': modified.toUTCString() };
    if (this.revalidated(where)) headers['Cache-Control'] = 'no-cache';
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  }
}

module.exports = { PageServer };
