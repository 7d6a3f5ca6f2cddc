// The browser page's figures in WebKit (WebKitGTK's MiniBrowser through WebKitWebDriver, on an Xvfb
// of its own): copies per second and the CPU use of WebKit's processes (the driver, MiniBrowser
// and WebKit's web and network processes under it), in the title menu, exploring a steady view
// and with an arrow held, each beside a bare page in WebKit of the same size that puts a 640 x 480
// picture on a canvas every 33 ms, as the Chromium figures' bare page does (the median of three
// runs of each, by turns), in pages of 800 x 600 and 640 x 480 CSS pixels. Each run is a WebKit of
// its own.
//
//   node bench/web_figures_webkit.js PAGE_URL [SECONDS]
'use strict';

const { launchWebKit } = require('../tests/web/webkit_driver');
const { treeCpu, sleep, countCopies } = require('./process_cpu');

const [url, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || 5);

const kBare = 'data:text/html,' + encodeURIComponent(`<body style="margin:0;background:#000"><canvas id="c" width="640"
  height="480"></canvas><script>
  const context = document.getElementById('c').getContext('2d');
  const image = context.createImageData(640, 480);
  window.puts = 0;
  setInterval(() => {
    image.data.fill(window.puts % 2 ? 255 : 0);
    context.putImageData(image, 0, 0);
    ++window.puts;
  }, 33);</script></body>`);

async function measure(root, page, copies) {
  const before = { cpu: treeCpu(root), copies: await page.evaluate(copies), time: Date.now() };
  await sleep(seconds * 1000);
  const after = { cpu: treeCpu(root), copies: await page.evaluate(copies), time: Date.now() };
  const wall = (after.time - before.time) / 1000;
  return { cpu: (100 * (after.cpu - before.cpu)) / wall,
           rate: (after.copies - before.copies) / wall };
}

// A WebKit of its own for each page, so that nothing of another page's runs in its processes.
async function inWebKit(viewport, run) {
  const browser = launchWebKit(() => null, (why) => { throw new Error(why); });
  try {
    const context = await browser.newContext({ viewport, quiet: true });
    const page = await context.newPage();
    return await run(page, context.session.driver.pid);
  } finally {
    await browser.close();
  }
}

// The player's page in a WebKit of its own: the title menu, a steady view, an arrow held.
function playerFigures(viewport) {
  return inWebKit(viewport, async (page, root) => {
    await page.goto(url);
    // WebKit compiles the WebAssembly again, optimised, in its first seconds.
    await sleep(3000);
    await page.evaluate(countCopies);
    const copies = () => window.copies;
    const title = await measure(root, page, copies);
    await page.keyboard.press('Enter');
    await sleep(500);
    await page.keyboard.press('Space');
    await sleep(500);
    const standing = await measure(root, page, copies);
    // A held arrow presses every 30 ms, whether or not the step can be made.
    await page.keyboard.down('ArrowUp');
    const held = await measure(root, page, copies);
    await page.keyboard.up('ArrowUp');
    return { title, standing, held };
  });
}

function bareFigures(viewport) {
  return inWebKit(viewport, async (page, root) => {
    await page.goto(kBare);
    await sleep(1000);
    return measure(root, page, () => window.puts);
  });
}

// Each page three times, by turns with the bare page, and the median of each: the machine's other
// work moves a single run by a tenth either way.
const kRuns = 3;
const median = (runs) => [...runs].sort((a, b) => a.cpu - b.cpu)[runs.length >> 1];

async function main() {
  for (const [width, height] of [[800, 600], [640, 480]]) {
    const viewport = { width, height };
    const runs = { bare: [], title: [], standing: [], held: [] };
    for (let i = 0; i < kRuns; ++i) {
      runs.bare.push(await bareFigures(viewport));
      const player = await playerFigures(viewport);
      for (const state of ['title', 'standing', 'held']) runs[state].push(player[state]);
    }
    const bare = median(runs.bare);
    for (const [state, name] of [['bare', 'bare page'], ['title', 'title menu'],
                                 ['standing', 'exploring, standing'], ['held', 'an arrow held']]) {
      const figures = median(runs[state]);
      const spread = runs[state].map((run) => run.cpu.toFixed(1)).join(', ');
      console.log(`${width} x ${height}: ${name} (${spread})`.padEnd(52) +
                  `${figures.rate.toFixed(1).padStart(5)} copies/s  ` +
                  `${figures.cpu.toFixed(1).padStart(5)} % of a core  ` +
                  `${(figures.cpu / bare.cpu).toFixed(2).padStart(5)} x the bare page`);
    }
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
