// The browser page's figures in headless Chromium: copies put on the canvas per second and the
// CPU use of the whole browser, in the title menu, exploring a steady view, with an arrow held,
// in the history's wait and with the page hidden, each beside a bare page that puts a 640 x 480
// picture on a canvas every 33 ms and beside the same page listening for gamepads (the median of
// three runs of each); at 1280 x 800, 800 x 600 and on a 390 x 844 phone, standing and with an
// arrow held, against a bare page of the same size whose canvas CSS scales to the same box (in
// three rounds; exit status 1 when a bound is missed); and, on a page with its trace on, the time
// from a key to the copy that shows its pass, in exploration and in the title menu after it has
// stood still for seconds.
//
//   node bench/web_figures.js PAGE_URL [SECONDS]
'use strict';

const fs = require('fs');
const path = require('path');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));

const [url, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || 5);
const { treeCpu, sleep, countCopies } = require('./process_cpu');

async function measure(browserPid, page, copies) {
  const before = { cpu: treeCpu(browserPid), copies: await copies(), time: Date.now() };
  await sleep(seconds * 1000);
  const after = { cpu: treeCpu(browserPid), copies: await copies(), time: Date.now() };
  const wall = (after.time - before.time) / 1000;
  return { cpu: (100 * (after.cpu - before.cpu)) / wall,
           rate: (after.copies - before.copies) / wall };
}

async function main() {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                          args: ['--no-sandbox'] });
  // Playwright starts the browser itself: its process is the child of this one.
  const browserPid = fs.readdirSync('/proc').filter((e) => /^\d+$/.test(e)).map(Number).find(
      (pid) => {
        try {
          const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
          return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === process.pid &&
                 /chrom/.test(stat);
        } catch {
          return false;
        }
      });
  const rows = [];

  // The bare page, then the same page listening for gamepads as the player's page does: the
  // browser polls its pads for as long as a page listens, whatever the page draws, so this
  // second page shows what the listening alone costs.
  async function barePage(listening, options = { viewport: { width: 800, height: 600 } },
                          box = null) {
    const bare = await browser.newPage(options);
    // With `box` (a player's picture's box in CSS pixels), the canvas is scaled by CSS into it.
    // The viewport is the player's page's: without it a phone lays the page out 980 CSS pixels
    // wide and shows it at 0.4 times, and the box would cover a sixth of its device pixels.
    const place = box ? `position:absolute;left:${box.left}px;top:${box.top}px;` +
                        `width:${box.width}px;height:${box.height}px` : '';
    await bare.setContent(`<meta name="viewport" content="width=device-width, initial-scale=1">
        <body style="margin:0;background:#000"><canvas id="c" width="640"
        height="480" style="${place}"></canvas><script>
      const context = document.getElementById('c').getContext('2d');
      const image = context.createImageData(640, 480);
      window.puts = 0;
      if (${listening}) addEventListener('gamepadconnected', () => {});
      setInterval(() => {
        image.data.fill(window.puts % 2 ? 255 : 0);
        context.putImageData(image, 0, 0);
        ++window.puts;
      }, 33);</script></body>`);
    await sleep(500);
    const figures = await measure(browserPid, bare, () => bare.evaluate(() => window.puts));
    await bare.close();
    return figures;
  }
  // Each bare page three times, by turns, and the median of each: the same bare page took from
  // 12.6 % to 18.6 % of a core in runs a few minutes apart, while the player's page took the same.
  const kBareRuns = 3;
  const bareRuns = { plain: [], listening: [] };
  for (let i = 0; i < kBareRuns; ++i) {
    bareRuns.plain.push(await barePage(false));
    bareRuns.listening.push(await barePage(true));
  }
  const median = (runs) => [...runs].sort((a, b) => a.cpu - b.cpu)[runs.length >> 1];
  const bareFigures = median(bareRuns.plain);
  const listeningFigures = median(bareRuns.listening);
  const spread = (runs) => runs.map((run) => run.cpu.toFixed(1)).join(', ');
  rows.push([`bare page (${spread(bareRuns.plain)})`, bareFigures]);
  rows.push([`  listening (${spread(bareRuns.listening)})`, listeningFigures]);

  // The player's page, with no trace: its lines on the console, which the browser hands to this
  // script, would cost more than a copy. A copy is one turn of the page's work that puts rows
  // on the canvas, however many runs of rows it puts.
  async function playerPage(options) {
    const player = await browser.newPage(options);
    await player.addInitScript(countCopies);
    await player.goto(url);
    // The browser compiles the WebAssembly again, optimised, in its first seconds.
    await sleep(3000);
    return { player, copies: () => player.evaluate(() => window.copies) };
  }
  const { player: page, copies } = await playerPage({ viewport: { width: 800, height: 600 } });
  rows.push(['title menu', await measure(browserPid, page, copies)]);
  await page.keyboard.press('Enter');
  await sleep(500);
  rows.push(['history wait', await measure(browserPid, page, copies)]);
  await page.keyboard.press('Space');
  await sleep(500);
  rows.push(['exploring, standing', await measure(browserPid, page, copies)]);
  // A held arrow presses every 30 ms, whether or not the step can be made.
  await page.keyboard.down('ArrowUp');
  rows.push(['an arrow held', await measure(browserPid, page, copies)]);
  await page.keyboard.up('ArrowUp');
  // A tab in the background, as the page sees it (the browser's own throttling aside).
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  rows.push(['exploring, page hidden', await measure(browserPid, page, copies)]);
  await page.close();

  // The page at three sizes, each against a bare page of the same size that puts a whole 640 x 480
  // picture on its canvas every 33 ms and shows it by CSS scaling in the player's picture's box:
  // standing and with an arrow held, by turns with the bare page, in three rounds, each figure
  // the median of its rounds. Bounds, in times that bare page: standing 1.25, held 1.4.
  const kSizes = [
    ['1280 x 800', { viewport: { width: 1280, height: 800 } }],
    ['800 x 600', { viewport: { width: 800, height: 600 } }],
    ['phone 390 x 844', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                          isMobile: true, hasTouch: true }]];
  const kRounds = 3;
  const sizeRows = [];
  let missed = 0;
  for (const [size, options] of kSizes) {
    const runs = { bare: [], standing: [], held: [] };
    let box = null;
    for (let round = 0; round < kRounds; ++round) {
      const sized = await playerPage(options);
      box = await sized.player.evaluate(() => {
        const shown = document.getElementById('display').getBoundingClientRect();
        return { left: shown.left, top: shown.top, width: shown.width, height: shown.height,
                 device: [document.getElementById('display').width,
                          document.getElementById('display').height] };
      });
      await sized.player.keyboard.press('Enter');
      await sleep(500);
      await sized.player.keyboard.press('Space');
      await sleep(500);
      runs.standing.push(await measure(browserPid, sized.player, sized.copies));
      await sized.player.keyboard.down('ArrowUp');
      runs.held.push(await measure(browserPid, sized.player, sized.copies));
      await sized.player.keyboard.up('ArrowUp');
      await sized.player.close();
      runs.bare.push(await barePage(false, options, box));
    }
    const bare = median(runs.bare);
    const standing = median(runs.standing);
    const held = median(runs.held);
    const line = (name, figures) => `${figures.cpu.toFixed(1)} % (${spread(runs[name])})`;
    const ratios = { standing: standing.cpu / bare.cpu, held: held.cpu / bare.cpu };
    const met = ratios.standing <= 1.25 && ratios.held <= 1.4;
    missed += met ? 0 : 1;
    sizeRows.push(`${size} (the picture ${box.device.join(' x ')} device px): bare page ` +
                  `${line('bare', bare)}; standing ${line('standing', standing)}, ` +
                  `${ratios.standing.toFixed(2)} x (bound 1.25); an arrow held ` +
                  `${line('held', held)}, ${ratios.held.toFixed(2)} x (bound 1.4)` +
                  (met ? '' : '; MISSED'));
  }

  // The latencies, by the page's trace.
  const traced = await browser.newPage({ viewport: { width: 800, height: 600 } });
  const lines = [];
  traced.on('console', (message) => lines.push(message.text()));
  await traced.goto(url + '?trace');
  await sleep(3000);
  // From a key's press to the first copy that shows the whole pass that took it.
  async function latency(key) {
    const from = lines.length;
    await traced.keyboard.press(key);
    await sleep(250);
    const seen = lines.slice(from);
    const pressed = seen.map((line) => /^trace: (\d+) key \d+ \d+ kept at \d+$/.exec(line))
                        .find(Boolean);
    const drawn = seen.map((line) => /key pass drawn at (\d+)$/.exec(line)).find(Boolean);
    const copy = drawn && seen.map((line) => /^trace: (\d+) copy (\d+)$/.exec(line))
                              .find((match) => match && Number(match[2]) >= Number(drawn[1]));
    return pressed && copy ? Number(copy[1]) - Number(pressed[1]) : null;
  }
  const latencies = { exploration: [], menu: [] };
  // Down and Up by turns, each after the menu has stood still for one to three seconds.
  for (let i = 0; i < 6; ++i) {
    await sleep(1000 + Math.random() * 2000);
    latencies.menu.push(await latency(i % 2 ? 'ArrowUp' : 'ArrowDown'));
  }
  await traced.keyboard.press('Enter');
  await sleep(500);
  await traced.keyboard.press('Space');
  await sleep(500);
  for (let i = 0; i < 12; ++i) {
    latencies.exploration.push(await latency(i % 2 ? 'ArrowLeft' : 'ArrowRight'));
  }

  for (const [name, figures] of rows) {
    console.log(`${name.padEnd(36)} ${figures.rate.toFixed(1).padStart(5)} copies/s  ` +
                `${figures.cpu.toFixed(1).padStart(5)} % of a core (the whole browser)  ` +
                `${(figures.cpu / bareFigures.cpu).toFixed(2).padStart(5)} x the bare page ` +
                `(${(figures.cpu / listeningFigures.cpu).toFixed(2)} x with pads heard)`);
  }
  for (const line of sizeRows) console.log(line);
  for (const [where, times] of Object.entries(latencies)) {
    const shown = times.filter((time) => time !== null).sort((a, b) => a - b);
    console.log(`from a key to the copy that shows its pass, in the ${where}: median ` +
                `${shown[shown.length >> 1]} ms, at most ${shown[shown.length - 1]} ms ` +
                `(${shown.length} of ${times.length} keys)`);
  }
  await browser.close();
  if (missed > 0) process.exitCode = 1;
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
