// Debian's WebKitGTK for the browser checks: its MiniBrowser driven by WebKitWebDriver over the
// classic W3C WebDriver protocol (plain HTTP from here), dressed in the few calls of
// playwright-core's browser, context and page that the checks use, so that one check body drives
// every engine. A driver holds one session, so each context is a driver and a MiniBrowser of their
// own, under an Xvfb of its own, with a home of its own. The driver tells nothing of the console:
// the page's trace, which the page keeps while asked for it, is read by polling the page.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { Keyboard, isShown } = require('./webdriver_shared');
const { processTree } = require('./process_tree');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const kMiniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// MiniBrowser's window is never narrower than its toolbar makes it.
const kNarrowest = 447;
// How often a page's trace is read: often enough that a page that loads itself again is seen
// before it goes (a driver's command waits for a load under way).
const kPollMs = 25;
const kElement = 'element-6066-11e4-a52e-4f735466cecf';

// A port free on 127.0.0.1 at the moment of asking.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// An Xvfb of its own, on the display number it picks, which it writes to the pipe it is given;
// `env` gives it the context's home.
function startXvfb(env) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2560x1600x24', '-nolisten',
                              'tcp'], { env, stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not start')), 10000);
    xvfb.stdio[3].on('data', (data) => {
      said += data;
      if (!said.includes('\n')) return;
      clearTimeout(timer);
      resolve(`:${said.trim()}`);
    });
    xvfb.on('exit', () => reject(new Error('Xvfb ended')));
  });
  return { xvfb, display };
}

// One driver, its MiniBrowser and their display and home: a context of the checks.
class Session {
  async start(scale) {
    this.home = fs.mkdtempSync(path.join(os.tmpdir(), 'korvela-webkit-'));
    const runtime = path.join(this.home, 'runtime');
    fs.mkdirSync(runtime, { mode: 0o700 });
    const env = { ...process.env, HOME: this.home,
                  XDG_CONFIG_HOME: path.join(this.home, '.config'),
                  XDG_CACHE_HOME: path.join(this.home, '.cache'),
                  XDG_DATA_HOME: path.join(this.home, '.local', 'share'),
                  XDG_STATE_HOME: path.join(this.home, '.local', 'state'),
                  XDG_RUNTIME_DIR: runtime, GDK_SCALE: String(scale), NO_AT_BRIDGE: '1' };
    delete env.WAYLAND_DISPLAY;
    const { xvfb, display } = startXvfb(env);
    this.xvfb = xvfb;
    env.DISPLAY = await display;
    this.port = await freePort();
    this.driver = spawn(process.env.KORVELA_WEBKIT_DRIVER || 'WebKitWebDriver',
                        [`--port=${this.port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    this.driverSaid = '';
    this.driver.stderr.on('data', (data) => {
      this.driverSaid = (this.driverSaid + data).slice(-2000);
    });
    this.queue = Promise.resolve();
    const end = Date.now() + 10000;
    while (!(await this.http('GET', '/status').catch(() => null))) {
      if (Date.now() > end) throw new Error(`WebKitWebDriver did not start: ${this.driverSaid}`);
      await sleep(50);
    }
    const browserOptions = { binary: process.env.KORVELA_MINIBROWSER || kMiniBrowser,
                             args: ['--automation'] };
    const created = await this.http('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': browserOptions } } });
    this.id = created.sessionId;
    this.current = await this.http('GET', `/session/${this.id}/window`);
    return this.current;
  }

  async http(method, where, body) {
    const response = await fetch(`http://127.0.0.1:${this.port}${where}`, {
      method, headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body) });
    const { value } = await response.json();
    if (value && value.error) throw new Error(`WebDriver ${value.error}: ${value.message}`);
    return value;
  }

  // A command of the session for the window `handle` (or for no window in particular): one at a
  // time, since the session has one window that its commands go to.
  command(handle, method, where, body) {
    const run = async () => {
      if (handle && handle !== this.current) {
        await this.http('POST', `/session/${this.id}/window`, { handle });
        this.current = handle;
      }
      return this.http(method, `/session/${this.id}${where}`, body);
    };
    const done = this.queue.then(run);
    this.queue = done.catch(() => {});
    return done;
  }

  async close() {
    // MiniBrowser and WebKit's processes, under the driver, end with the session, a moment after
    // it; whatever of them is left then is ended, so that none outlives the context.
    const started = this.driver ? processTree(this.driver.pid).map(({ pid }) => pid) : [];
    if (this.id) await this.http('DELETE', `/session/${this.id}`).catch(() => {});
    this.id = null;
    for (const child of [this.driver, this.xvfb]) {
      if (!child || child.exitCode !== null || child.signalCode !== null) continue;
      const ended = new Promise((resolve) => child.once('exit', resolve));
      child.kill();
      await Promise.race([ended, sleep(5000)]);
    }
    const running = (pid) => {
      try {
        process.kill(pid, 0);
        return true;
      } catch {
        return false;
      }
    };
    for (let wait = 0; wait < 50 && started.some(running); ++wait) await sleep(100);
    for (const pid of started.filter(running)) process.kill(pid, 'SIGKILL');
    // WebKit's processes may still be writing their caches there as they end.
    if (this.home) {
      fs.rmSync(this.home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    }
  }
}

// What the page tells by polling: the document's load (or the loads the page counted), its
// trace's lines (as console messages, as the other engines give them) and its uncaught errors.
const kPoll = `
  const [seen, lines, errors] = arguments;
  const same = String(performance.timeOrigin) === seen;
  const page = window.Module && Module.korvelaPage;
  return [String(performance.timeOrigin), document.readyState, location.href,
          page && page.kept ? page.kept(same ? lines : 0, same ? errors : 0) : null];`;

class Page {
  constructor(context, handle) {
    this.context = context;
    this.handle = handle;
    this.listeners = { load: [], console: [], pageerror: [] };
    this.document = null;  // the time origin of the document last polled
    this.href = 'about:blank';
    this.loaded = false;
    this.loads = 0;  // the loads the page counted
    this.lines = 0;
    this.errors = 0;
    this.closed = false;
    this.polled = Promise.resolve();
    this.keyboard = new Keyboard('webkit', (type, value) => this.command('POST', '/actions', {
      actions: [{ type: 'key', id: 'keyboard',
                  actions: [{ type: type === 'down' ? 'keyDown' : 'keyUp', value }] }] }),
                                 (fn, ...args) => this.script(fn, args));
    // A benchmark reads nothing of the trace, and polls for nothing that would cost the page.
    this.polling = context.quiet ? Promise.resolve() : this.pollAlways();
  }
  command(method, where, body) {
    return this.context.session.command(this.handle, method, where, body);
  }
  on(event, listener) {
    this.listeners[event].push(listener);
  }
  emit(event, value) {
    for (const listener of this.listeners[event]) listener(value);
  }
  // One poll at a time, each counting on the one before.
  poll() {
    const done = this.polled.then(() => this.pollOnce());
    this.polled = done.catch(() => {});
    return done;
  }
  async pollOnce() {
    const [document, state, href, kept] = await this.command(
        'POST', '/execute/sync', { script: kPoll, args: [this.document, this.lines, this.errors] });
    this.href = href;
    if (document !== this.document) {
      this.document = document;
      this.loaded = false;
      this.lines = 0;
      this.errors = 0;
    }
    // The page counts its own loads, those it left before a poll came too; another page's load
    // is seen by its document.
    if (kept && kept.loads > 0) {
      this.loaded = true;
      for (; this.loads < kept.loads; ++this.loads) this.emit('load');
    } else if (!this.loaded && state === 'complete' && href !== 'about:blank') {
      this.loaded = true;
      this.emit('load');
    }
    if (!kept) return;
    this.lines += kept.lines.length;
    this.errors += kept.errors.length;
    for (const line of kept.lines) this.emit('console', { text: () => line });
    for (const message of kept.errors) this.emit('pageerror', { message });
  }
  async pollAlways() {
    while (!this.closed) {
      // A window going away or a document being replaced fails a poll; the next one sees.
      await this.poll().catch(() => {});
      await sleep(kPollMs);
    }
  }
  async goto(url) {
    this.context.origins.add(new URL(url).origin);
    await this.command('POST', '/url', { url });
    await this.poll();
  }
  async reload() {
    await this.command('POST', '/refresh', {});
    await this.poll();
  }
  async waitForLoadState() {
    const end = Date.now() + 10000;
    while ((await this.evaluate(() => document.readyState)) !== 'complete') {
      if (Date.now() > end) throw new Error('the page did not load');
      await sleep(20);
    }
  }
  title() {
    return this.command('GET', '/title');
  }
  // The function's value in the page, a promise's once it settles.
  script(fn, args) {
    return this.command('POST', '/execute/sync',
                        { script: `return (${fn}).apply(null, arguments);`, args });
  }
  // Playwright's form: one argument for the function. The trace is read right after, so that
  // what the page traced before the value is known with it, as the other engines' console
  // messages are.
  async evaluate(fn, arg) {
    const value = await this.script(fn, arg === undefined ? [] : [arg]);
    if (!this.context.quiet) await this.poll().catch(() => {});
    return value;
  }
  async setViewportSize({ width, height }) {
    if (width < kNarrowest) {
      this.context.skip(`no page narrower than ${kNarrowest} CSS px (MiniBrowser's window ` +
                        `is never narrower), and ${width} was asked for`);
    }
    // The window is the page and MiniBrowser's frame around it (its toolbar above), whose size is
    // learnt from the first page sized and kept for the context's others.
    const frame = this.context.frame || { width: 0, height: 0 };
    for (let attempt = 0; attempt < 3; ++attempt) {
      await this.command('POST', '/window/rect',
                         { width: width + frame.width, height: height + frame.height });
      const [innerWidth, innerHeight] = await this.settledSize(width, height);
      if (innerWidth === width && innerHeight === height) break;
      frame.width += width - innerWidth;
      frame.height += height - innerHeight;
    }
    this.context.frame = frame;
  }
  // The page's size once it is the one asked for, or once it has held still for 200 ms (2 s at
  // most): GTK resizes the window after the command has returned, later on a busy machine.
  async settledSize(width, height) {
    const end = Date.now() + 2000;
    let last = '';
    let since = Date.now();
    for (;;) {
      const size = await this.evaluate(() => [innerWidth, innerHeight]);
      if (size[0] === width && size[1] === height) return size;
      if (size.join() !== last) {
        last = size.join();
        since = Date.now();
      } else if (Date.now() - since >= 200 || Date.now() > end) {
        return size;
      }
      await sleep(25);
    }
  }
  isVisible(selector) {
    return this.evaluate(isShown, selector);
  }
  async waitForSelector(selector, { timeout = 30000 } = {}) {
    const end = Date.now() + timeout;
    while (!(await this.isVisible(selector))) {
      if (Date.now() > end) throw new Error(`${selector} did not show in ${timeout} ms`);
      await sleep(20);
    }
  }
  textContent(selector) {
    return this.evaluate((query) => document.querySelector(query).textContent, selector);
  }
  async click(selector) {
    const element = await this.command('POST', '/element',
                                       { using: 'css selector', value: selector });
    await this.command('POST', `/element/${element[kElement]}/click`, {});
  }
  async screenshot() {
    return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
  }
  // As the page's address was at the last poll (playwright's is known at once).
  url() {
    return this.href;
  }
  // A session's last window never closes, which would end the session and the context's storage
  // with it: a new empty one is opened first, for the context's next page. (A window used again
  // would keep what WebKit holds in its memory for the page it showed.)
  async close() {
    this.closed = true;
    await this.polling;
    const open = this.context.pages.filter((page) => !page.closed);
    if (open.length === 0 && !this.context.spare) {
      ({ handle: this.context.spare } = await this.context.session.command(
          null, 'POST', '/window/new', { type: 'window' }));
    }
    await this.command('DELETE', '/window');
    this.context.session.current = null;
  }
}

class Context {
  constructor(options, serverOf, skip) {
    this.serverOf = serverOf;
    this.skip = skip;
    this.viewport = options.viewport || { width: 1280, height: 720 };
    this.scale = options.deviceScaleFactor || 1;
    this.quiet = Boolean(options.quiet);  // its pages are not polled (not playwright's)
    this.origins = new Set();  // those its pages went to, whose servers go while it is offline
    this.offline = false;
    this.pages = [];
    this.session = new Session();
  }
  async start() {
    this.spare = await this.session.start(this.scale);
  }
  addInitScript() {
    this.skip('no script runs before the page\'s own (WebDriver here has no such call)');
  }
  async newPage() {
    let handle = this.spare;
    this.spare = null;
    if (!handle) {
      ({ handle } = await this.session.command(null, 'POST', '/window/new', { type: 'window' }));
    }
    const page = new Page(this, handle);
    this.pages.push(page);
    await page.setViewportSize(this.viewport);
    return page;
  }
  // Only 'page': a window that a page of this context opens.
  async waitForEvent(event) {
    if (event !== 'page') throw new Error(`no such event here: ${event}`);
    const known = new Set(this.pages.map((page) => page.handle));
    const end = Date.now() + 10000;
    for (;;) {
      const handles = await this.session.command(null, 'GET', '/window/handles');
      const opened = handles.find((handle) => !known.has(handle) && handle !== this.spare);
      if (opened) {
        const page = new Page(this, opened);
        this.pages.push(page);
        return page;
      }
      if (Date.now() > end) throw new Error('no window was opened');
      await sleep(50);
    }
  }
  // WebKit has no offline switch: the servers of the pages' origins go (for every context that
  // uses them), and come back with the network or with the context's end.
  async setOffline(offline) {
    this.offline = offline;
    for (const origin of this.origins) await this.serverOf(origin)?.setReachable(!offline);
  }
  async close() {
    if (this.ended) return;
    this.ended = true;
    for (const page of this.pages) page.closed = true;
    await Promise.all(this.pages.map((page) => page.polling));
    await this.session.close();
    if (this.offline) await this.setOffline(false);
  }
}

// Touch arrives as a mouse in WebKit's WebDriver: a context with touch is skipped.
class Browser {
  constructor(serverOf, skip) {
    this.serverOf = serverOf;
    this.skip = skip;
    this.contexts = [];
  }
  async newContext(options = {}) {
    if (options.hasTouch) {
      this.skip('touch arrives as a mouse (a touch pointer of WebDriver is a mouse here, and ' +
                '(pointer: coarse) does not hold)');
    }
    const context = new Context(options, this.serverOf, this.skip);
    this.contexts.push(context);
    try {
      await context.start();
    } catch (error) {
      await context.close().catch(() => {});
      throw error;
    }
    return context;
  }
  async close() {
    await Promise.all(this.contexts.map((context) => context.close().catch(() => {})));
  }
}

// `serverOf` gives the page's server (startServer's) of an origin, taken away while offline;
// `skip(why)` ends a check as one this engine cannot run. A context made with `quiet` (for the
// benchmarks) does not poll its pages; its session's `driver` is the driver's process, whose
// children are MiniBrowser and WebKit's processes.
function launchWebKit(serverOf, skip) {
  return new Browser(serverOf, skip);
}

module.exports = { launchWebKit };
