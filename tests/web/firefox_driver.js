// Debian's Firefox ESR for the browser checks, through puppeteer-core over WebDriver BiDi, dressed
// in the few calls of playwright-core's browser, context and page that the checks use, so that one
// check body drives either engine.
'use strict';

const puppeteer = require('puppeteer-core');
const { Keyboard, isShown } = require('./webdriver_shared');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class Page {
  constructor(page, context) {
    this.raw = page;
    this.context = context;
    this.keyboard = new Keyboard('firefox',
                                 (type, value) => page.keyboard[type](value),
                                 (fn, ...args) => page.evaluate(fn, ...args));
  }
  on(event, listener) {
    this.raw.on(event, listener);
  }
  async goto(url) {
    this.context.origins.add(new URL(url).origin);
    await this.raw.goto(url, { waitUntil: 'load' });
  }
  async reload() {
    await this.raw.reload({ waitUntil: 'load' });
  }
  async waitForLoadState() {
    const end = Date.now() + 10000;
    while ((await this.raw.evaluate(() => document.readyState)) !== 'complete') {
      if (Date.now() > end) throw new Error('the page did not load');
      await sleep(20);
    }
  }
  title() {
    return this.raw.title();
  }
  // Playwright's form: one argument for the function.
  evaluate(fn, arg) {
    return this.raw.evaluate(fn, arg);
  }
  async setViewportSize({ width, height }) {
    await this.raw.setViewport({ ...this.context.viewport, width, height });
  }
  isVisible(selector) {
    return this.raw.evaluate(isShown, selector);
  }
  async waitForSelector(selector, { timeout = 30000 } = {}) {
    await this.raw.waitForSelector(selector, { visible: true, timeout });
  }
  textContent(selector) {
    return this.raw.evaluate((query) => document.querySelector(query).textContent, selector);
  }
  click(selector) {
    return this.raw.click(selector);
  }
  tap(selector) {
    return this.raw.tap(selector);
  }
  async screenshot() {
    return Buffer.from(await this.raw.screenshot());
  }
  url() {
    return this.raw.url();
  }
  close() {
    return this.raw.close();
  }
}

class Context {
  constructor(context, options, serverOf) {
    this.raw = context;
    this.serverOf = serverOf;
    this.origins = new Set();  // those its pages went to, whose servers go while it is offline
    this.offline = false;
    const { viewport = { width: 1280, height: 720 }, deviceScaleFactor = 1 } = options;
    this.viewport = { ...viewport, deviceScaleFactor };
    this.inits = [];
    this.pages = [];
  }
  async addInitScript(script) {
    this.inits.push(script);
  }
  async newPage() {
    const raw = await this.raw.newPage();
    await raw.setViewport(this.viewport);
    if (this.offline) await raw.setOfflineMode(true);
    for (const script of this.inits) await raw.evaluateOnNewDocument(script);
    const page = new Page(raw, this);
    this.pages.push(page);
    return page;
  }
  // Only 'page': a tab that a page of this context opens.
  waitForEvent(event) {
    if (event !== 'page') throw new Error(`no such event here: ${event}`);
    return new Promise((resolve) => {
      const opened = async (target) => {
        const raw = await target.page();
        if (!raw) return;
        this.raw.off('targetcreated', opened);
        resolve(new Page(raw, this));
      };
      this.raw.on('targetcreated', opened);
    });
  }
  // Firefox's offline leaves a service worker's own fetches on the network, where a network gone
  // takes them too: the servers of the pages' origins go as well (for every context that uses
  // them), and come back with the network or with the context's end.
  async setOffline(offline) {
    this.offline = offline;
    for (const page of this.pages) {
      if (!page.raw.isClosed()) await page.raw.setOfflineMode(offline);
    }
    for (const origin of this.origins) await this.serverOf(origin)?.setReachable(!offline);
  }
  async close() {
    await this.raw.close();
    if (this.offline) await this.setOffline(false);
  }
}

// Firefox has no touch screen to emulate for one context (no emulation.setTouchOverride): a
// context with touch is made in a Firefox of its own whose only pointer is coarse, as a phone's.
// Nor does it emulate a phone's viewport (isMobile): such a context is a page of the phone's size
// and pixel ratio, and says so.
const kTouchPrefs = { 'dom.w3c_touch_events.enabled': 1, 'ui.primaryPointerCapabilities': 1,
                      'ui.allPointerCapabilities': 1 };

class Browser {
  constructor(launch, serverOf) {
    this.launch = launch;
    this.serverOf = serverOf;
    this.browsers = {};
  }
  async start(touch) {
    const name = touch ? 'touch' : 'mouse';
    this.browsers[name] = this.browsers[name] || await this.launch(touch ? kTouchPrefs : {});
    return this.browsers[name];
  }
  async newContext(options = {}) {
    if (options.isMobile) {
      console.log('  - skipped in firefox: a phone\'s viewport (isMobile), which it cannot ' +
                  'emulate; a page of the phone\'s size and pixel ratio instead');
    }
    const browser = await this.start(Boolean(options.hasTouch));
    return new Context(await browser.createBrowserContext(), options, this.serverOf);
  }
  async close() {
    await Promise.all(Object.values(this.browsers).map((browser) => browser.close()));
  }
}

// Headless unless KORVELA_WEB_HEADED=1 asks for a normal window; a profile of its own each time.
// `serverOf` gives the page's server (startServer's) of an origin, taken away while offline.
async function launchFirefox(executablePath, serverOf) {
  const launch = (prefs) => puppeteer.launch({
    browser: 'firefox', executablePath, protocol: 'webDriverBiDi',
    headless: process.env.KORVELA_WEB_HEADED !== '1', extraPrefsFirefox: prefs,
  });
  const browser = new Browser(launch, serverOf);
  await browser.start(false);
  return browser;
}

module.exports = { launchFirefox };
