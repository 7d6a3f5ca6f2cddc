// The browser page's checks: the real page in Debian's headless Chromium, typed at as a player
// types, its canvas read with getImageData and compared pixel for pixel with the headless game's
// picture for the same keys at the same point of the game.
//
//   node web_checks.js PAGE_DIR RENDER MAP WORK_DIR [CHECK...]
//
// RENDER is korvela_render, MAP is e2e_map (key scripts found by search over the world). With no
// CHECK named, every check runs. Prints one line per check; exits 1 if any failed.
'use strict';

const fs = require('fs');
const { startServer, launchBrowser, Game, fail, sleep, kSettleMs, startExploring, walk, openReport,
        endLine } = require('./page_driver');

const [pageDir, render, map, workDir, ...only] = process.argv.slice(2);
const note = (text) => console.log('  - ' + text);

const checks = {
  async title_menu(game) {
    if ((await game.page.title()) !== 'Untitled') fail('the page is not titled "Untitled"');
    const focused = await game.page.evaluate(() => document.activeElement.id);
    if (focused !== 'screen') fail(`the focus is on "${focused}", not the canvas`);
    const size = await game.page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return [canvas.width, canvas.height, getComputedStyle(canvas).imageRendering];
    });
    if (size.join() !== '640,480,pixelated') fail(`the canvas is ${size}`);
    await sleep(kSettleMs);
    const shot = await game.expectPicture('title');
    note(`the title menu at checkpoint ${shot.copy}`);
    // Scaled by whole numbers to fit the page, centred on black.
    for (const [width, height, scale] of [[800, 600, 1], [1400, 1000, 2], [1300, 1500, 2],
                                          [2000, 1500, 3], [600, 400, 1]]) {
      await game.page.setViewportSize({ width, height });
      await sleep(100);
      const box = await game.page.evaluate(() => {
        const rect = document.getElementById('screen').getBoundingClientRect();
        return [rect.width, rect.height, rect.left, rect.top,
                getComputedStyle(document.body).backgroundColor];
      });
      const left = Math.max(0, (width - 640 * scale) / 2);
      const top = Math.max(0, (height - 480 * scale) / 2);
      if (box.join() !== [640 * scale, 480 * scale, left, top, 'rgb(0, 0, 0)'].join()) {
        fail(`in a page of ${width} x ${height} the canvas is ${box}, not ${scale} times`);
      }
    }
    note('the canvas is scaled by whole numbers to fit the page, on black');
  },

  async hidden_page(game) {
    // A page that cannot be seen takes no copies, not even of a key's pass; it shows the game
    // again when it comes back, with what the key changed meanwhile.
    const hide = (hidden) => game.page.evaluate((value) => {
      Object.defineProperty(document, 'hidden', { value, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await sleep(kSettleMs);
    await hide(true);
    await sleep(100);
    const before = game.copies().length;
    await game.type(['ArrowDown']);
    await sleep(1000);
    if (game.copies().length !== before) fail('a hidden page took copies');
    await hide(false);
    await game.waitFor(() => game.copies().length > before, 'a copy once the page was shown');
    await sleep(kSettleMs);
    game.expectSeenBefore(await game.expectPicture('shown_again'));
    note('a hidden page takes no copies for a second, and shows the game again once shown');
  },

  async title_rests(game) {
    // The title menu draws the same pixels pass after pass: after its first picture the page
    // takes no copy at all, and a Down then moves the highlight at once.
    await sleep(kSettleMs);
    const before = game.copies().length;
    await sleep(3000);
    if (game.copies().length !== before) {
      fail(`the still title menu took ${game.copies().length - before} copies in 3 s`);
    }
    await game.type(['ArrowDown'], 0);
    await game.waitFor(() => game.copies().length > before, 'a copy after Down');
    game.expectSeenBefore(await game.expectPicture('moved'));
    note(`no copy in 3 s of the title menu after its first ${before}; Down was shown at once`);
  },

  async highlight_moved(game) {
    await sleep(kSettleMs);
    await game.type(['ArrowDown']);
    await sleep(kSettleMs);
    const shot = await game.expectPicture('moved');
    game.expectSeenBefore(shot);
    await game.type(['ArrowDown', 'ArrowUp']);
    await sleep(kSettleMs);
    game.expectSeenBefore(await game.expectPicture('moved_back'));
  },

  async history_screen(game) {
    await game.type(['Enter']);
    await sleep(kSettleMs);
    const shot = await game.expectPicture('history');
    game.expectSeenBefore(shot);
    // The history waits: the picture stays as it is.
    await sleep(kSettleMs);
    if ((await game.snapshot()).pixels !== shot.pixels) fail('the history screen changed');
  },

  async exploring_and_steps(game) {
    await startExploring(game);
    game.expectSeenBefore(await game.expectPicture('exploring'));
    // Every copy is a point between two primitives of a real pass, and they land at points
    // spread over the passes: fifteen of a steady view 70 ms apart are not all one picture.
    const pictures = new Set();
    for (let i = 0; i < 15; ++i) {
      const shot = await game.expectPicture(`steady_${i}`);
      pictures.add(shot.pixels);
      await sleep(70);
    }
    note(`15 copies of a steady view: ${pictures.size} distinct pictures`);
    if (pictures.size < 2) fail('every copy of the steady view is the same picture');
    await walk(game, ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowDown']);
    game.expectSeenBefore(await game.expectPicture('walked'));
    // And during a walk, copy after copy.
    const from = game.presses().length;
    for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowLeft', 'ArrowUp']) {
      await game.type([key], 10);
      await game.expectPicture(`walking_${game.presses().length - from}`);
    }
  },

  async history_ended_by_shift_then_a_gate(game) {
    // A lone Shift ends the history's wait and gives the game no key.
    await game.type(['Enter']);
    await sleep(kSettleMs);
    await game.type(['ShiftLeft']);
    game.typed[game.typed.length - 1].token = 'shift';
    await sleep(kSettleMs);
    const presses = game.presses();
    if (presses[presses.length - 1].codes !== null) fail('Shift gave a key');
    game.expectSeenBefore(await game.expectPicture('shifted'));
    const [route] = game.mapKeys('gate');
    await walk(game, route);
    game.expectSeenBefore(await game.expectPicture('on_the_gate'));
    note(`on the nearest gate after ${route.length} steps`);
  },

  async error_report(game) {
    await startExploring(game);
    const [route, [side]] = game.mapKeys('walk61');
    await walk(game, route);
    // The step south off the last row: the dialog with its title and three lines.
    await game.type(['ArrowDown']);
    const report = await openReport(game);
    if (report.title !== 'Unhandled Error #9') fail(`the report is titled "${report.title}"`);
    if (report.lines.join('|') !== 'Line: 402|Subscript out of range|Continue?') {
      fail(`the report says ${report.lines.join('|')}`);
    }
    note('the dialog "Unhandled Error #9" is shown with its three lines');
    await game.expectPicture('at_report');
    // Return is Yes: play goes on with the view where it was.
    await game.answer('Enter');
    await sleep(kSettleMs);
    if (!game.trace.some((line) => line.endsWith('answer yes'))) fail('Return was not Yes');
    if (await game.page.isVisible('#error-report')) fail('the dialog stayed open');
    game.expectSeenBefore(await game.expectPicture('after_yes'));

    // Twenty keys typed while the dialog is open: the first 15 are kept, in order. Up and Down
    // by turns leave the player one cell north; a side step among the kept keys would show.
    await game.type(['ArrowDown']);
    await openReport(game);
    const from = game.presses().length;
    const twenty = [];
    for (let i = 0; i < 15; ++i) twenty.push(i % 2 === 0 ? 'ArrowUp' : 'ArrowDown');
    for (let i = 0; i < 5; ++i) twenty.push(side);
    await game.type(twenty, 10);
    await game.answer('Enter');
    await sleep(kSettleMs);
    const kept = game.presses().slice(from).map((press) => (press.kept ? 'kept' : 'lost'));
    const counted = `${kept.filter((k) => k === 'kept').length} kept, ` +
                    `${kept.filter((k) => k === 'lost').length} lost`;
    if (kept.join() !== Array(15).fill('kept').concat(Array(5).fill('lost')).join()) {
      fail(`of the 20 keys typed while the dialog was open: ${counted}`);
    }
    note(`20 keys typed while the dialog was open: ${counted}`);
    game.expectSeenBefore(await game.expectPicture('fifteen'));

    // Back to the last row and south again: a dialog closed some other way counts as Yes.
    await walk(game, ['ArrowDown']);
    await game.type(['ArrowDown']);
    await openReport(game);
    await game.page.evaluate(() => document.getElementById('error-report').close());
    await sleep(kSettleMs);
    if (!game.trace.some((line) => line.endsWith('answer closed'))) fail('no answer on the close');
    if (await game.page.isVisible('#ending')) fail('closing the dialog ended the game');
    note('a dialog closed without a button goes on as Yes');
    // And once more: Escape is No, and the game ends with status 9.
    await game.type(['ArrowDown']);
    await openReport(game);
    await game.answer('Escape');
    const ended = await endLine(game);
    if (ended !== 'The game has ended with status 9.') fail(`the page says "${ended}"`);
    const last = await game.expectPicture('after_no');
    await sleep(kSettleMs);
    if ((await game.snapshot()).pixels !== last.pixels) fail('the canvas changed after the end');
    note(`the page says "${ended}" under the last picture`);
  },

  async orderly_end(game) {
    await game.type(['ArrowDown', 'ArrowDown', 'Enter']);
    await sleep(kSettleMs);
    game.expectSeenBefore(await game.expectPicture('prompt'));
    // A lone Shift is no key that the poll returns: the prompt stays.
    await game.type(['ShiftLeft']);
    game.typed[game.typed.length - 1].token = 'shift';
    await sleep(kSettleMs);
    if (await game.page.isVisible('#ending')) fail('a lone Shift ended the prompt');
    await game.type(['KeyX']);
    const ended = await endLine(game);
    if (ended !== 'The game has ended with status 0.') fail(`the page says "${ended}"`);
    await game.expectPicture('ended');
    note(`the prompt waits through a lone Shift; a key ends it: "${ended}"`);
    // The button starts a new game: the page again, from the title.
    game.trace.length = 0;
    game.typed.length = 0;
    await game.page.click('#new-game');
    await game.waitFor(() => game.copies().length > 0, 'a copy after the new game');
    if (await game.page.isVisible('#ending')) fail('the new game still shows the end');
    await sleep(kSettleMs);
    await game.expectPicture('new_game');
  },

  async key_codes(game) {
    // The codes of a PC BIOS for a US keyboard, by physical key. A Shift of its own, a lock key
    // and a key a PC keyboard lacks are presses without a key.
    const table = [
      ['KeyA', '97 30'], ['KeyZ', '122 44'], ['KeyQ', '113 16'], ['KeyM', '109 50'],
      ['Shift+KeyA', null, '65 30'], ['Digit1', '49 2'], ['Digit0', '48 11'],
      ['Shift+Digit1', null, '33 2'], ['Minus', '45 12'], ['Equal', '61 13'],
      ['BracketLeft', '91 26'], ['Semicolon', '59 39'], ['Quote', '39 40'],
      ['Backquote', '96 41'], ['Backslash', '92 43'], ['Comma', '44 51'], ['Period', '46 52'],
      ['Slash', '47 53'], ['Escape', '27 1'], ['Space', '32 57'], ['Backspace', '8 14'],
      ['Tab', '9 15'], ['F1', '0 59'], ['F10', '0 68'], ['F11', '0 133'], ['F12', '0 134'],
      ['Home', '0 71'], ['PageUp', '0 73'], ['End', '0 79'], ['PageDown', '0 81'],
      ['Insert', '0 82'], ['Delete', '0 83'], ['ArrowUp', '0 72'], ['ArrowDown', '0 80'],
      ['ArrowLeft', '0 75'], ['ArrowRight', '0 77'], ['NumpadMultiply', '42 55'],
      ['NumpadSubtract', '45 74'], ['NumpadAdd', '43 78'], ['NumpadDivide', '47 53'],
      // Without Num Lock the keypad is the arrows and the editing keys; its 5 gives nothing.
      ['Numpad8', '0 72'], ['Numpad4', '0 75'], ['Numpad0', '0 82'], ['NumpadDecimal', '0 83'],
      ['Numpad5', null], ['ControlLeft', null], ['AltLeft', null], ['CapsLock', null],
      ['ScrollLock', null], ['ContextMenu', null],
      ['NumpadEnter', '13 28'],
    ];
    const want = [];
    for (const [key, ...codes] of table) want.push(...codes);
    await game.page.evaluate(() => {
      // Listens after the page's own listener, so it sees what that one did.
      window.keptFromPage = [];
      addEventListener('keydown', (event) => {
        keptFromPage.push([event.code, event.defaultPrevented]);
      });
    });
    await game.type(table.map(([key]) => key), 20);
    await sleep(kSettleMs);
    const got = game.presses().map((press) => press.codes);
    if (got.join('|') !== want.join('|')) {
      fail(`the keys reached the buffer as\n    ${got.join('|')}\n  not\n    ${want.join('|')}`);
    }
    note(`${table.length} keys reach the buffer as their BIOS codes (${want.length} presses)`);
    // The keys that would scroll the page or move the focus are kept from it.
    const prevented = await game.page.evaluate(() => Object.fromEntries(keptFromPage));
    for (const code of ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'PageUp',
                        'PageDown', 'Home', 'End', 'Tab']) {
      if (!prevented[code]) fail(`${code} was left to the page`);
    }
    // NumpadEnter chose the first item: the history shows, and the page never scrolled.
    const scrolled = await game.page.evaluate(() => [scrollX, scrollY].join());
    if (scrolled !== '0,0') fail(`the page scrolled to ${scrolled}`);

    // The browser's own repeats of a held key are not presses: the game makes its own.
    const from = game.presses().length;
    await game.page.keyboard.down('KeyB');
    for (let i = 0; i < 5; ++i) await game.page.keyboard.down('KeyB');
    await game.page.keyboard.up('KeyB');
    await sleep(kSettleMs);
    const held = game.presses().slice(from);
    if (held.length !== 1) fail(`a key held with 5 repeats of the browser gave ${held.length}`);
    note('the browser\'s own repeats are ignored');

    // Alt+Enter asks for fullscreen and back, and gives the game nothing but the Alt.
    const before = game.presses().length;
    const fullscreen = () => game.page.evaluate(() => document.fullscreenElement !== null);
    await game.page.keyboard.press('Alt+Enter');
    await game.waitFor(fullscreen, 'fullscreen after Alt+Enter');
    await game.page.keyboard.press('Alt+Enter');
    await game.waitFor(async () => !(await fullscreen()), 'a window again after Alt+Enter');
    const alt = game.presses().slice(before).map((press) => press.codes);
    if (alt.join() !== ',') fail(`Alt+Enter gave the game ${alt.join('|')}`);
    if (game.trace.filter((line) => / fullscreen (on|off)$/.test(line)).length !== 2) {
      fail('Alt+Enter did not ask for fullscreen and back');
    }
    note('Alt+Enter asks for fullscreen and back');
  },

  async held_arrow(game) {
    await startExploring(game);
    const [route] = game.mapKeys('stretch', '30');
    await walk(game, route);
    // Held for a second on a free stretch: a press, a repeat 500 ms later, then every 30 ms.
    const from = game.presses().length;
    const start = Date.now();
    await game.page.keyboard.down('ArrowRight');
    game.typed.push({ code: 'ArrowRight', token: 'Right' });
    await sleep(1000);
    await game.page.keyboard.up('ArrowRight');
    const heldMs = Date.now() - start;
    await sleep(kSettleMs);
    const presses = game.presses().slice(from);
    const pressed = presses[0].time;
    const release = game.trace.map((line) => /^(\d+) release$/.exec(line))
                        .find((match) => match && Number(match[1]) >= pressed);
    if (!release) fail('the trace shows no release');
    const released = Number(release[1]);
    presses.slice(1).forEach((press, i) => {
      if (!press.repeat || press.time !== pressed + 500 + 30 * i) {
        fail(`repeat ${i + 1} came at ${press.time - pressed} ms`);
      }
    });
    // By the page's clock: every repeat due before the release, none after it.
    const due = released - pressed < 500 ? 0 : Math.floor((released - pressed - 500) / 30) + 1;
    if (presses.length !== 1 + due) fail(`${presses.length} presses for ${released - pressed} ms`);
    // By the checks' own clock, which a busy machine puts off from the page's by the time its
    // key events take to arrive: within a quarter of what the hold calls for, so a page clock
    // that runs at the wrong speed is still caught.
    const expected = 1 + Math.floor((heldMs - 500) / 30) + 1;
    if (Math.abs(presses.length - expected) > Math.max(2, expected / 4)) {
      fail(`${presses.length} presses for a hold of ${heldMs} ms, expected ${expected}`);
    }
    if (presses.some((press) => !press.kept)) fail('repeats were lost');
    game.expectSeenBefore(await game.expectPicture('held'));
    note(`Right held ${heldMs} ms: ${presses.length} presses, each moved the view`);

    // Focus leaving the page ends the repeat while the key is still down.
    const leftFrom = game.presses().length;
    await game.page.keyboard.down('ArrowLeft');
    game.typed.push({ code: 'ArrowLeft', token: 'Left' });
    await sleep(800);
    await game.page.evaluate(() => dispatchEvent(new Event('blur')));
    await sleep(400);
    await game.page.keyboard.up('ArrowLeft');
    await sleep(kSettleMs);
    const lefts = game.presses().slice(leftFrom);
    const lost = game.trace.find((line) => / focus lost$/.test(line));
    if (!lost) fail('the page never told the game that the focus went');
    const lostAt = Number(lost.split(' ')[0]);
    if (lefts.some((press) => press.time > lostAt)) fail('the key repeated after the blur');
    if (lefts.length < 10) fail(`only ${lefts.length} presses in the 800 ms before the blur`);
    game.expectSeenBefore(await game.expectPicture('blurred'));
    note(`Left held 800 ms until the focus went: ${lefts.length} presses, then none`);
  },
};

// A check that hangs (a page that never yields, say) fails after this long.
const kCheckLimitMs = 60000;

function withinLimit(promise, name) {
  let timer;
  const limit = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${name} ran over ${kCheckLimitMs} ms`)),
                       kCheckLimitMs);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

async function main() {
  fs.mkdirSync(workDir, { recursive: true });
  const server = await startServer(pageDir);
  // The server is this process's child: it ends with it however the checks end.
  process.on('exit', () => server.stop());
  const browser = await launchBrowser();
  let failed = 0;
  try {
    for (const [name, check] of Object.entries(checks)) {
      if (only.length > 0 && !only.includes(name)) continue;
      const game = new Game(browser, server.url, `${workDir}/${name}`, { render, map });
      fs.mkdirSync(game.workDir, { recursive: true });
      const started = Date.now();
      try {
        await withinLimit(game.open().then(() => check(game)), name);
        if (game.errors.length > 0) fail(`the page reported: ${game.errors.join('; ')}`);
        console.log(`ok ${name} (${Date.now() - started} ms)`);
      } catch (error) {
        ++failed;
        console.log(`FAIL ${name}: ${error.message}`);
        fs.writeFileSync(`${game.workDir}/trace.txt`, game.trace.join('\n') + '\n');
        console.log(`  the page's trace: ${game.workDir}/trace.txt`);
      } finally {
        // A page that hangs may not close either; the browser's end takes it along.
        await Promise.race([game.close().catch(() => {}), sleep(10000)]);
      }
    }
  } finally {
    await Promise.race([browser.close().catch(() => {}), sleep(10000)]);
    server.stop();
  }
  process.exit(failed > 0 ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
