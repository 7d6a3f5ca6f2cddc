// The browser checks' driver: a server for the page on 127.0.0.1, Debian's Chromium through
// playwright-core, its Firefox ESR through firefox_driver.js or its WebKitGTK through
// webkit_driver.js, the page's trace, and the canvas compared with the headless game's picture.
'use strict';

const { chromium } = require('playwright-core');
const { launchFirefox } = require('./firefox_driver');
const { launchWebKit } = require('./webkit_driver');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { pngPixels } = require('./sharp_pixels');
const { PageServer } = require('./page_server');

// The VGA default palette, 0xRRGGBB by index: the colours the canvas must show.
const kPalette = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
const kWidth = 640;
const kHeight = 480;

class CheckFailure extends Error {}
function fail(message) {
  throw new CheckFailure(message);
}
// A check that this engine cannot run says why, and is counted as skipped, never as passed.
class CheckSkipped extends Error {}
function skipIn(game, engine, why) {
  if (game.engine === engine) throw new CheckSkipped(why);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// python3's own server on a port the system picks, on 127.0.0.1 only; it says which port. It can
// be taken away and brought back on the same port, as a network that goes and comes back.
function spawnServer(directory, port) {
  const server = spawn('python3', ['-u', '-m', 'http.server', String(port), '--bind', '127.0.0.1',
                                    '--directory', directory],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
  const started = new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error('the page server did not start')), 10000);
    server.stdout.on('data', (data) => {
      seen += data;
      const match = /port (\d+)/.exec(seen);
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    server.on('exit', () => reject(new Error('the page server ended: ' + seen)));
  });
  server.stderr.resume();
  return { server, started };
}

// The servers started, by their origin, for a browser that takes a network away by its server.
const servers = new Map();

// A server of the checks' own (page_server.js) for a folder that a check changes as it goes, which
// can also hold a request back: the same handle as startServer's, with `hold(wanted)` and
// `revalidate(wanted)`.
async function startHoldingServer(directory) {
  const server = new PageServer(directory);
  const port = await server.start();
  const origin = `http://127.0.0.1:${port}`;
  const handle = {
    url: `${origin}/index.html`,
    stop: () => server.stop(),
    setReachable: (reachable) => server.setReachable(reachable),
    hold: (wanted) => server.hold(wanted),
    revalidate: (wanted) => { server.revalidated = wanted; },
  };
  servers.set(origin, handle);
  return handle;
}

async function startServer(directory) {
  let { server, started } = spawnServer(directory, 0);
  const port = await started;
  const origin = `http://127.0.0.1:${port}`;
  const handle = {
    url: `${origin}/index.html`,
    stop: () => server.kill(),
    async setReachable(reachable) {
      if (!reachable && server.exitCode === null && server.signalCode === null) {
        const ended = new Promise((resolve) => server.once('exit', resolve));
        server.kill();
        await ended;
      } else if (reachable && (server.exitCode !== null || server.signalCode !== null)) {
        ({ server, started } = spawnServer(directory, port));
        await started;
      }
    },
  };
  servers.set(origin, handle);
  return handle;
}

const kEngines = ['chromium', 'firefox', 'webkit'];

// Debian's Chromium, Firefox ESR or WebKitGTK (KORVELA_CHROMIUM, KORVELA_FIREFOX,
// KORVELA_MINIBROWSER name others), headless unless KORVELA_WEB_HEADED=1 asks for a normal window
// (on the display of DISPLAY); WebKit's MiniBrowser has a window, on an Xvfb of its own.
async function launchBrowser(engine = 'chromium') {
  if (!kEngines.includes(engine)) throw new Error(`no such engine: ${engine}`);
  if (engine === 'firefox') {
    const browser = await launchFirefox(process.env.KORVELA_FIREFOX || '/usr/bin/firefox-esr',
                                        (origin) => servers.get(origin));
    browser.engine = engine;
    return browser;
  }
  if (engine === 'webkit') {
    const browser = launchWebKit((origin) => servers.get(origin), (why) => {
      throw new CheckSkipped(why);
    });
    browser.engine = engine;
    return browser;
  }
  // Chromium's sandbox refuses to start as root, and only there is it left out. The machine's
  // network is closed: Chromium's own calls home would only be refused, many at a time.
  const root = process.getuid?.() === 0;
  const browser = await chromium.launch({
    executablePath: process.env.KORVELA_CHROMIUM || '/usr/bin/chromium',
    headless: process.env.KORVELA_WEB_HEADED !== '1', chromiumSandbox: !root,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-quic'] });
  browser.engine = engine;
  return browser;
}

// A PNG of the headless renderer or the icon tool (8-bit RGB) as palette indices; it must be
// `wantWidth` x `wantHeight`.
function pngIndices(file, wantWidth = kWidth, wantHeight = kHeight) {
  const { width, height, rgb } = pngPixels(fs.readFileSync(file));
  if (width !== wantWidth || height !== wantHeight) fail(`${file} is ${width} x ${height}`);
  const indices = new Uint8Array(width * height);
  for (let i = 0; i < width * height; ++i) {
    indices[i] = kPalette.indexOf(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
  }
  return indices;
}

// The render token of a key the checks type, by the browser's code; null for a key the
// renderer has no token for.
function renderToken(code, shift) {
  const named = { ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
                  Enter: 'Enter', Escape: 'Escape', Space: 'Space' };
  if (named[code]) return named[code];
  let match = /^Key([A-Z])$/.exec(code);
  if (match) return shift ? match[1] : match[1].toLowerCase();
  match = /^Digit(\d)$/.exec(code);
  if (match && !shift) return match[1];
  return null;
}

// One page with one game, and everything the checks typed at it.
class Game {
  constructor(browser, url, workDir, tools) {
    this.browser = browser;
    this.engine = browser.engine;
    this.url = url;
    this.workDir = workDir;
    this.tools = tools;
    this.trace = [];
    this.typed = [];  // {code, token}, in the order typed
    this.errors = [];
    this.console = [];  // the page's other console lines, such as the game's standard error
    // Tokens the headless game starts with: the place the page's storage kept, for instance.
    this.renderStart = [];
  }

  // `setting` may give the browser context's options (a phone's screen and touch) and a script
  // that runs in the page before its own (a gamepad put in place of the browser's).
  async open(setting = {}) {
    this.context = await this.browser.newContext(
        setting.context || { viewport: { width: 800, height: 600 } });
    if (setting.init) await this.context.addInitScript(setting.init);
    await this.openTab(this.context);
  }

  // The game in a new tab of `context`, which may be another game's: tabs of one site share its
  // storage.
  async openTab(context) {
    this.context = context;
    this.page = await context.newPage();
    this.page.on('console', (message) => {
      const text = message.text();
      if (text.startsWith('trace: ')) {
        this.trace.push(text.slice(7));
      } else {
        this.console.push(text);
      }
    });
    this.page.on('pageerror', (error) => this.errors.push(error.message));
    await this.page.goto(this.url + '?trace');
    await this.waitFor(() => this.copies().length > 0, 'a first copy on the canvas');
  }

  async close() {
    if (this.context) await this.context.close();
  }

  // One finger on the page at (x, y) in CSS pixels: 'touchStart', 'touchMove' or 'touchEnd'.
  async touch(type, x, y) {
    if (this.engine === 'firefox') {
      const screen = this.page.raw.touchscreen;
      if (type === 'touchStart') return screen.touchStart(x, y);
      if (type === 'touchMove') return screen.touchMove(x, y);
      return screen.touchEnd();
    }
    this.cdp = this.cdp || await this.context.newCDPSession(this.page);
    return this.cdp.send('Input.dispatchTouchEvent',
                         { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
  }

  // Loads the page again, as a player coming back does: a new game, with a trace of its own.
  async reload() {
    this.trace = [];
    this.typed = [];
    await this.page.reload();
    await this.waitFor(() => this.copies().length > 0, 'a first copy on the canvas');
  }

  // Polls until `ready` holds, for up to `ms`.
  async waitFor(ready, what, ms = 5000) {
    const end = Date.now() + ms;
    while (!(await ready())) {
      if (Date.now() > end) fail(`waited ${ms} ms in vain for ${what}`);
      await sleep(20);
    }
  }

  copies() {
    return this.trace.filter((line) => / copy \d+$/.test(line));
  }
  // The trace's key lines: {time, codes ("C S", or null without a key), kept, repeat, at}.
  presses(from = 0) {
    const presses = [];
    for (const line of this.trace.slice(from)) {
      let match = /^(\d+) key (\d+) (\d+) (kept|lost)( repeat)? at (\d+)$/.exec(line);
      if (match) {
        presses.push({ time: Number(match[1]), codes: `${match[2]} ${match[3]}`,
                       kept: match[4] === 'kept', repeat: Boolean(match[5]),
                       at: Number(match[6]) });
        continue;
      }
      match = /^(\d+) press without key at (\d+)$/.exec(line);
      if (match) {
        presses.push({ time: Number(match[1]), codes: null, kept: false, repeat: false,
                       at: Number(match[2]) });
      }
    }
    return presses;
  }

  // Types the keys (playwright names: codes, with "Shift+" where wanted) one every `gap` ms.
  async type(keys, gap = 40) {
    for (const key of keys) {
      await this.press(key);
      await sleep(gap);
    }
  }
  async press(key) {
    const shift = key.startsWith('Shift+');
    const code = shift ? key.slice(6) : key;
    // Shift goes down first: a press without a key of its own.
    if (shift) this.typed.push({ code: 'ShiftLeft', token: 'shift' });
    this.typed.push({ code, token: renderToken(code, shift) });
    await this.page.keyboard.press(key);
  }
  // A key that the page answers itself (the report's Return and Escape): no press for the game.
  async answer(key) {
    await this.page.keyboard.press(key);
  }

  // The canvas as palette indices, read with getImageData, and the checkpoint of its copy.
  async snapshot() {
    const shot = await this.page.evaluate((palette) => {
      const data = document.getElementById('screen').getContext('2d')
                       .getImageData(0, 0, 640, 480).data;
      const index = new Map(palette.map((rgb, i) => [rgb, i.toString(16)]));
      const out = new Array(640 * 480);
      for (let i = 0; i < out.length; ++i) {
        const rgb = data[4 * i] << 16 | data[4 * i + 1] << 8 | data[4 * i + 2];
        out[i] = data[4 * i + 3] === 255 && index.has(rgb) ? index.get(rgb) : 'x';
      }
      return { copy: Module.korvelaPage.lastCopy(), pixels: out.join('') };
    }, kPalette);
    return shot;
  }

  // The picture as the page shows it: a screenshot of the page in device pixels ({width, height,
  // rgb}), the rectangle the picture takes in it (its CSS box in device pixels, edges placed as
  // the browser places them) and the canvas's own pixels ({width, height, rgb}), read before and
  // after the screenshot and the same both times.
  async shownPicture() {
    const read = () => this.page.evaluate(() => {
      const data = document.getElementById('screen').getContext('2d')
                       .getImageData(0, 0, 640, 480).data;
      const rgb = new Array(640 * 480 * 3);
      for (let i = 0; i < 640 * 480; ++i) {
        for (let c = 0; c < 3; ++c) rgb[3 * i + c] = data[4 * i + c];
      }
      // The display canvas stands on whole device pixels at its own size.
      const display = document.getElementById('display');
      const box = display.getBoundingClientRect();
      return { rgb: rgb.join(), rect: { left: Math.round(box.left * devicePixelRatio),
                                        top: Math.round(box.top * devicePixelRatio),
                                        width: display.width, height: display.height },
               display: [display.width, display.height],
               box: [box.width * devicePixelRatio, box.height * devicePixelRatio] };
    });
    const before = await read();
    const shot = pngPixels(await this.page.screenshot());
    const after = await read();
    if (before.rgb !== after.rgb) fail('the canvas changed while the page was photographed');
    const picture = { width: kWidth, height: kHeight, rgb: Uint8Array.from(before.rgb.split(','),
                                                                           Number) };
    return { shot, picture, rect: before.rect, display: before.display, box: before.box };
  }

  // The key script that gives the headless game exactly the keys the page's game saw before
  // checkpoint `copy`, each at the checkpoint where the page's game first saw it, and ends at
  // that copy. The keys are the ones this check typed, matched in order with the trace.
  replayTokens(copy) {
    const tokens = [...this.renderStart];
    let typedAt = 0;
    let held = null;
    for (const press of this.presses()) {
      let token;
      if (press.repeat) {
        token = held;
      } else {
        const typed = this.typed[typedAt++];
        if (!typed) fail(`the trace shows a press that was never typed (${press.codes})`);
        token = typed.token;
        held = token;
      }
      if (press.at >= copy) continue;
      if (token === null) fail('a key with no render token reached the game');
      tokens.push(`at:${press.at}`, token);
    }
    tokens.push(`at:${copy - 1}`);
    return tokens;
  }

  // The canvas shows the headless game's picture at the checkpoint of its copy, pixel for pixel.
  async expectPicture(name, shot) {
    shot = shot || await this.snapshot();
    const file = path.join(this.workDir, `${name}.png`);
    const tokens = this.replayTokens(shot.copy);
    fs.writeFileSync(path.join(this.workDir, `${name}.tokens`), tokens.join(' ') + '\n');
    execFileSync(this.tools.render, [file, ...tokens], { stdio: ['ignore', 'ignore', 'pipe'] });
    const expected = pngIndices(file);
    let differing = 0;
    let first = null;
    for (let i = 0; i < expected.length; ++i) {
      if (shot.pixels[i] !== expected[i].toString(16)) {
        if (first === null) first = i;
        ++differing;
      }
    }
    if (differing > 0) {
      fail(`${name}: ${differing} pixels differ from the headless game at checkpoint ` +
           `${shot.copy}, the first at (${first % kWidth}, ${Math.floor(first / kWidth)})`);
    }
    return shot;
  }

  // Every key typed so far was seen by the game before the canvas's copy.
  expectSeenBefore(shot) {
    const presses = this.presses();
    const last = presses[presses.length - 1];
    if (presses.filter((press) => !press.repeat).length !== this.typed.length) {
      fail(`${this.typed.length} keys typed, ${presses.length} reached the game`);
    }
    if (last && last.at >= shot.copy) fail('the copy was taken before the last key was seen');
  }

  mapKeys(...args) {
    const out = execFileSync(this.tools.map, args, { encoding: 'utf8' });
    return out.trim().split('\n').map((line) => line.split(' ').map(
        (name) => ({ Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
                     Right: 'ArrowRight' })[name]));
  }
}

// A key typed once is taken by the next pass; a few passes later the picture is settled.
const kSettleMs = 300;

async function startExploring(game) {
  await game.type(['Enter']);
  await game.waitFor(() => game.presses().length === 1, 'Enter to be taken');
  await sleep(kSettleMs);
  await game.type(['Space']);
  await sleep(kSettleMs);
}

// Walks with one key every 60 ms, which the passes keep up with, and checks that none was lost.
async function walk(game, keys) {
  const from = game.presses().length;
  await game.type(keys, 60);
  await sleep(kSettleMs);
  if (game.presses().slice(from).some((press) => !press.kept)) fail('keys were lost on the walk');
}

async function openReport(game) {
  await game.page.waitForSelector('#error-report[open]', { timeout: 5000 });
  return game.page.evaluate(() => ({
    title: document.getElementById('report-title').textContent,
    lines: [...document.querySelectorAll('#report-lines p')].map((p) => p.textContent),
  }));
}

async function endLine(game) {
  await game.page.waitForSelector('#ending:not([hidden])', { timeout: 5000 });
  return game.page.textContent('#ending-text');
}

module.exports = { startServer, startHoldingServer, launchBrowser, kEngines, Game, CheckFailure,
                   CheckSkipped, fail, skipIn, sleep, kSettleMs, startExploring, walk, openReport,
                   endLine, pngIndices };
