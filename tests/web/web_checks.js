// The browser page's checks: the real page in Debian's headless Chromium or Firefox ESR, or in
// WebKitGTK's MiniBrowser under an Xvfb of its own, typed at as a player types, its canvas read
// with getImageData and compared pixel for pixel with the headless game's picture for the same
// keys at the same point of the game.
//
//   node web_checks.js [--engine=chromium|firefox|webkit] PAGE_DIR RENDER MAP WORK_DIR [CHECK...]
//
// RENDER is korvela_render, MAP is e2e_map (key scripts found by search over the world). With no
// CHECK named, every check runs. Prints one line per check (ok, FAIL, or skipped in the engine
// and why); exits 1 if any failed.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const vm = require('vm');
const path = require('path');
const { execFileSync } = require('child_process');
const { startServer, startHoldingServer, launchBrowser, Game, CheckFailure, CheckSkipped, fail,
        sleep, kSettleMs, startExploring, walk, openReport, endLine,
        pngIndices } = require('./page_driver');
const { measureSharp } = require('./sharp_pixels');

const engineArgument = process.argv.find((arg) => arg.startsWith('--engine='));
const engine = engineArgument ? engineArgument.slice(9) : 'chromium';
const [pageDir, render, map, workDir, ...only] =
    process.argv.slice(2).filter((arg) => arg !== engineArgument);
const note = (text) => console.log('  - ' + text);

// Enter on "Continue a game" with no place to go back to: the menu goes on, and the Down after
// it moves the highlight to "Exit this game".
async function expectMenuStays(game) {
  await sleep(kSettleMs);
  await game.type(['ArrowDown', 'Enter', 'ArrowDown']);
  await sleep(kSettleMs);
  game.expectSeenBefore(await game.expectPicture('menu_stays'));
}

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
    // Scaled by whole numbers to fit the page, centred on black, where they fill at least 90 % of
    // the page's width or height; scaled to fit in whole pixels where they would not. The sizes
    // in CSS pixels.
    for (const [width, height, canvasWidth, canvasHeight] of [
      [1400, 1000, 1280, 960], [1300, 1500, 1280, 960], [2000, 1500, 1920, 1440],
      // 960 of 1066 is 90.06 %, 960 of 1068 is 89.9 %.
      [1500, 1066, 1280, 960], [1500, 1068, 1424, 1068],
      [800, 600, 800, 600], [1000, 1000, 1000, 750], [600, 400, 533, 400]]) {
      await game.page.setViewportSize({ width, height });
      await sleep(100);
      const box = await game.page.evaluate(() => {
        const rect = document.getElementById('screen').getBoundingClientRect();
        return [rect.width, rect.height, rect.left, rect.top,
                getComputedStyle(document.body).backgroundColor];
      });
      // Centred, then moved to the nearest whole pixel.
      const want = [canvasWidth, canvasHeight, (width - canvasWidth) / 2,
                    (height - canvasHeight) / 2];
      if (want.some((value, i) => Math.abs(value - box[i]) > (i < 2 ? 0.1 : 0.51)) ||
          box[4] !== 'rgb(0, 0, 0)') {
        fail(`in a page of ${width} x ${height} the canvas is ${box}, not ${want}`);
      }
    }
    if (await game.page.isVisible('#touch-keys')) fail('the touch keys show with a mouse');
    note('the canvas is scaled by whole numbers where they fill 90 % of the page, else to fit, ' +
         'on black; no touch keys with a mouse');
  },

  async notices(game) {
    // The project's notices stand beside the page, and the page the link opens shows them: the
    // font's and those of emscripten's runtime (its own, musl's, and libc++'s and its kin's).
    const notices = fs.readFileSync(path.join(__dirname, '..', '..', 'THIRD-PARTY-NOTICES'), 'utf8');
    if (fs.readFileSync(path.join(pageDir, 'THIRD-PARTY-NOTICES'), 'utf8') !== notices) {
      fail('the page\'s THIRD-PARTY-NOTICES is not the project\'s');
    }
    // The link: below the picture, dim, out of the tab order, opening a tab of its own. A page
    // of 1280 x 1000 shows the picture twice as large (1280 x 960, the whole width), with black
    // below it.
    await game.page.setViewportSize({ width: 1280, height: 1000 });
    await sleep(100);
    const link = await game.page.evaluate(() => {
      const anchor = document.getElementById('notices');
      const box = anchor.getBoundingClientRect();
      const style = getComputedStyle(anchor);
      return { tabIndex: anchor.tabIndex, target: anchor.target, top: box.top,
               canvasBottom: document.getElementById('screen').getBoundingClientRect().bottom,
               color: style.color, visibility: style.visibility };
    });
    if (link.tabIndex !== -1 || link.target !== '_blank') {
      fail(`the link has tabindex ${link.tabIndex} and target "${link.target}"`);
    }
    if (link.visibility !== 'visible' || link.top < link.canvasBottom) {
      fail(`the link is ${link.visibility} at ${link.top}, the canvas ends at ${link.canvasBottom}`);
    }
    const channels = link.color.match(/\d+/g).map(Number);
    if (Math.max(...channels.slice(0, 3)) >= 128) fail(`the link is not dim: ${link.color}`);

    const [tab] = await Promise.all([game.context.waitForEvent('page'),
                                     game.page.click('#notices')]);
    await tab.waitForLoadState();
    const shown = await tab.evaluate(() => document.body.innerText);
    for (const words of ['Copyright © 2000, 2001 by Dmitry Bolkhovityanov',
                         'Copyright (c) 2010-2022 The Emscripten Authors',
                         'Copyright © 2005-2020 Rich Felker, et al.',
                         'Apache License', 'LLVM Exceptions to the Apache 2.0 License']) {
      if (!shown.includes(words)) fail(`the notices page does not show "${words}"`);
    }
    await tab.close();
    // The click took the focus from the canvas no more than a key does: the game plays on.
    const focused = await game.page.evaluate(() => document.activeElement.id);
    if (focused !== 'screen') fail(`after the click the focus is on "${focused}", not the canvas`);
    await sleep(kSettleMs);
    await game.type(['ArrowDown']);
    await sleep(kSettleMs);
    game.expectSeenBefore(await game.expectPicture('moved_after_notices'));

    // Where the picture reaches the bottom of the page, the link is not shown over it.
    await game.page.setViewportSize({ width: 640, height: 480 });
    await sleep(100);
    const hidden = await game.page.evaluate(
        () => getComputedStyle(document.getElementById('notices')).visibility);
    if (hidden !== 'hidden') fail(`on a page of 640 x 480 the link is ${hidden}`);
    note('the notices beside the page; a dim link below the picture opens them, the focus stays');
  },

  async sharp_page(game) {
    await sleep(kSettleMs);
    await game.expectPicture('title');
    // 1280 x 800: 1066 x 800 device px, 1.67 x, sharp from 2 x.
    await game.page.setViewportSize({ width: 1280, height: 800 });
    await sleep(200);
    await expectSharp(game, 'at 1280 x 800', [1066, 800]);
    // The copy of a moved highlight scales only the rows it changed.
    await game.type(['ArrowDown']);
    await sleep(kSettleMs);
    await expectSharp(game, 'at 1280 x 800 after Down', [1066, 800]);
    game.expectSeenBefore(await game.expectPicture('moved'));
    // 600 x 400: 533 x 400, shrunk smoothly from the picture itself. The highlighted item's text
    // (the only yellow in the picture) keeps its strokes as blends of yellow and black.
    await game.page.setViewportSize({ width: 600, height: 400 });
    await sleep(200);
    const { shot, picture, rect } = await expectSharp(game, 'at 600 x 400', [533, 400]);
    fs.writeFileSync(path.join(game.workDir, 'page-600x400.png'), await game.page.screenshot());
    const yellow = [0xff, 0xff, 0x55];
    const isYellow = (rgb, i) => yellow.every((value, c) => rgb[i + c] === value);
    let [x0, y0, x1, y1] = [picture.width, picture.height, -1, -1];
    for (let y = 0; y < picture.height; ++y) {
      for (let x = 0; x < picture.width; ++x) {
        if (!isYellow(picture.rgb, (y * picture.width + x) * 3)) continue;
        [x0, y0, x1, y1] = [Math.min(x0, x), Math.min(y0, y), Math.max(x1, x), Math.max(y1, y)];
      }
    }
    if (x1 < 0) fail('no yellow text in the title menu');
    let lit = 0;
    let blended = 0;
    for (let y = Math.floor(y0 * rect.height / 480); y <= Math.floor(y1 * rect.height / 480); ++y) {
      for (let x = Math.floor(x0 * rect.width / 640); x <= Math.floor(x1 * rect.width / 640); ++x) {
        const i = ((rect.top + y) * shot.width + rect.left + x) * 3;
        if (!shot.rgb[i] && !shot.rgb[i + 1] && !shot.rgb[i + 2]) continue;
        ++lit;
        if (!isYellow(shot.rgb, i)) ++blended;
      }
    }
    if (blended < lit / 3) fail(`only ${blended} of the text's ${lit} lit pixels are blended`);
    note(`the yellow text's rows at 600 x 400: ${blended} of ${lit} lit pixels blended`);
    // 1280 x 960: a whole multiple, 2 x, every pixel a block.
    await game.page.setViewportSize({ width: 1280, height: 960 });
    await sleep(200);
    const whole = await game.shownPicture();
    if (whole.display.join() !== '1280,960') fail(`at 1280 x 960 the display is ${whole.display}`);
    const blocks = measureSharp(whole.picture, whole.shot, whole.rect).measures;
    if (blocks.solidWrong > 0 || blocks.blends > 0 || blocks.solid !== 1280 * 960) {
      fail(`at 1280 x 960 the picture is no 2 x 2 blocks: ${blocks.solidWrong} of ` +
           `${blocks.solid} wrong, ${blocks.blends} between blocks`);
    }
    note('at 1280 x 960 every pixel a 2 x 2 block exactly');
    game.expectSeenBefore(await game.expectPicture('moved_after'));
  },

  async sharp_phone(game) {
    // 390 CSS px at 3 device pixels each: 1170 x 876 (292 CSS px, whole), 1.83 x, sharp from 2 x.
    await sleep(kSettleMs);
    await game.expectPicture('title');
    await expectSharp(game, 'on the phone', [1170, 876]);
  },

  async touch_landscape(game) {
    // Held across, the picture keeps at least half the page's height: the keys stand beside it
    // where that leaves room, else below it. Narrow pages held upright shrink the keys to fit.
    // No key overlaps the picture or leaves the page. Sizes in CSS px.
    for (const [width, height, where, least] of [
      [844, 390, 'beside', 64], [568, 320, 'beside', 44], [480, 320, 'below', 44],
      [390, 844, 'below', 64], [280, 500, 'below', 24], [240, 420, 'below', 24]]) {
      await game.page.setViewportSize({ width, height });
      await sleep(150);
      const layout = await game.page.evaluate(() => {
        const box = (element) => {
          const rect = element.getBoundingClientRect();
          return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom,
                   width: rect.width, height: rect.height };
        };
        return { canvas: box(document.getElementById('screen')),
                 keys: [...document.querySelectorAll('#touch-keys button[data-key]')].map(
                     (button) => ({ name: button.dataset.key, ...box(button) })) };
      });
      const { canvas, keys } = layout;
      const page = `${width} x ${height}`;
      if (width > height && canvas.height < height / 2) {
        fail(`at ${page} the picture is ${canvas.height} CSS px high`);
      }
      for (const key of keys) {
        const overlaps = key.left < canvas.right && key.right > canvas.left &&
                         key.top < canvas.bottom && key.bottom > canvas.top;
        if (overlaps) fail(`at ${page} the key ${key.name} overlaps the picture`);
        if (key.left < 0 || key.top < 0 || key.right > width || key.bottom > height) {
          fail(`at ${page} the key ${key.name} leaves the page: ${JSON.stringify(key)}`);
        }
        if (Math.min(key.width, key.height) < least) {
          fail(`at ${page} the key ${key.name} is ${key.width} x ${key.height}`);
        }
        const below = key.top >= canvas.bottom;
        if ((where === 'below') !== below) fail(`at ${page} the key ${key.name} is not ${where}`);
      }
      note(`${page}: the picture ${canvas.width.toFixed(1)} x ${canvas.height.toFixed(1)}, ` +
           `the keys ${where} it, ${Math.round(keys[0].width)} CSS px`);
    }
    await sleep(kSettleMs);
    await game.expectPicture('title');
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

  async continue_after_reload(game) {
    // Three steps east and two south of the start, all on grassland: 1798 + 3 + 2 x 98.
    await startExploring(game);
    await walk(game, ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowDown']);
    if ((await storedPlace(game)) !== placeText(1997)) {
      fail(`the page's storage holds ${JSON.stringify(await storedPlace(game))}`);
    }
    await game.reload();
    await continueAt(game, 1997);
    await walk(game, ['ArrowLeft']);
    game.expectSeenBefore(await game.expectPicture('continued_step'));
    if ((await storedPlace(game)) !== placeText(1996)) fail('the step was not kept');
    if (await game.page.isVisible('#unkept')) fail('the page says the place cannot be kept');
    note('walked, reloaded, continued at cell 1997 exactly; a step on is kept at once');
  },

  async two_tabs(game) {
    // Tab A steps to 1799; tab B continues from there to 1997 and closes; A, left idle, then
    // goes away: the place B kept stands.
    await startExploring(game);
    await walk(game, ['ArrowRight']);
    const b = await openTab(game, 'b');
    await continueAt(b, 1799);
    await walk(b, ['ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowDown']);
    b.expectSeenBefore(await b.expectPicture('b_walked'));
    await closeTab(b);
    await game.reload();
    if ((await storedPlace(game)) !== placeText(1997)) {
      fail(`after the idle tab went, the storage holds ${JSON.stringify(await storedPlace(game))}`);
    }
    // A step whose write fails (a full quota) is written as the tab goes away, where no other tab
    // has written since; it says once that the place cannot be kept.
    await continueAt(game, 1997);
    await refuseWrites(game, true);
    await walk(game, ['ArrowLeft']);
    if (!(await game.page.isVisible('#unkept'))) fail('a refused write was not told');
    const told = await game.page.textContent('#unkept');
    if (told !== 'Your place cannot be kept here') fail(`the page says "${told}"`);
    await refuseWrites(game, false);
    await game.reload();
    if ((await storedPlace(game)) !== placeText(1996)) fail('the unwritten step was lost');
    // Where another tab has written since, its newer place stands.
    await continueAt(game, 1996);
    await refuseWrites(game, true);
    await walk(game, ['ArrowRight']);
    const c = await openTab(game, 'c');
    await continueAt(c, 1996);
    await walk(c, ['ArrowRight', 'ArrowUp']);
    await closeTab(c);
    await refuseWrites(game, false);
    await game.reload();
    if ((await storedPlace(game)) !== placeText(1899)) {
      fail(`an older unwritten step took the place: ${JSON.stringify(await storedPlace(game))}`);
    }
    note('kept 1997 from the tab that walked there; an unwritten step kept as the tab went, ' +
         'and dropped where another tab had written since');
  },

  async continue_in_a_fresh_context(game) {
    // Nothing kept: Enter on "Continue a game" does nothing, and the menu stays as it is.
    await expectMenuStays(game);
  },

  async damaged_storage(game) {
    // A kept text that is no place (the start's neighbour, a mountain): one line on the console,
    // and Continue does nothing; the first step that stands replaces it.
    await expectMenuStays(game);
    const lines = game.console.filter((line) => line.includes('place'));
    if (lines.length !== 1) fail(`the console has ${lines.length} lines about the place`);
    await game.type(['ArrowUp', 'ArrowUp', 'Enter']);
    await sleep(kSettleMs);
    await game.type(['Space']);
    await sleep(kSettleMs);
    await walk(game, ['ArrowRight']);
    const stored = await game.page.evaluate(() => localStorage.getItem('korvela.place'));
    if (stored !== 'korvela place 1\ncell 1799\n') fail(`the storage holds ${stored}`);
    note(`one line: ${lines[0]}`);
  },

  async storage_refused(game) {
    // Storage that throws at every touch, as in a private window or with storage turned off:
    // the game plays on, pixel for pixel, says once beside the picture that it cannot keep the
    // place, and keeps nothing.
    const told = await game.page.textContent('#unkept');
    if (!(await game.page.isVisible('#unkept')) || told !== 'Your place cannot be kept here') {
      fail(`the page does not say that the place cannot be kept (it says "${told}")`);
    }
    await startExploring(game);
    await walk(game, ['ArrowRight', 'ArrowRight']);
    game.expectSeenBefore(await game.expectPicture('walked'));
    const lines = await game.page.evaluate(() => document.querySelectorAll('#unkept').length);
    if (lines !== 1) fail(`the page says it ${lines} times`);
    await game.reload();
    await expectMenuStays(game);
    note(`"${told}" beside the picture`);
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
    // Asked to close, as the browser's own close requests do: Yes too, never No.
    await walk(game, ['ArrowDown']);
    await game.type(['ArrowDown']);
    await openReport(game);
    const requested = await game.page.evaluate(() => {
      const box = document.getElementById('error-report');
      if (typeof box.requestClose !== 'function') return false;
      box.requestClose();
      return true;
    });
    await sleep(kSettleMs);
    if (requested) {
      const answers = game.trace.filter((line) => /answer \w+$/.test(line));
      if (!answers[answers.length - 1].endsWith('answer closed')) {
        fail(`requestClose() answered: ${answers[answers.length - 1]}`);
      }
      if (await game.page.isVisible('#ending')) fail('requestClose() ended the game');
      note('a dialog asked to close by requestClose() goes on as Yes');
    } else {
      // This browser has no requestClose(): the dialog is closed as above.
      await game.page.evaluate(() => document.getElementById('error-report').close());
      await sleep(kSettleMs);
      note('this browser has no requestClose(); closed instead');
    }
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
    await game.page.evaluate(() => {
      window.resized = false;
      addEventListener('resize', () => { window.resized = true; });
    });
    await game.page.keyboard.press('Alt+Enter');
    await game.waitFor(fullscreen, 'fullscreen after Alt+Enter');
    // As a player would, not while the page is still going fullscreen: WebKit's window takes no
    // keys until it has grown to the screen.
    if (game.engine === 'webkit') {
      await game.waitFor(() => game.page.evaluate(() => window.resized), 'the fullscreen window');
    }
    await sleep(kSettleMs);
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

  async touch_phone(game) {
    // Held upright, the picture fills the width and the touch keys sit below it, on the page.
    const layout = await game.page.evaluate(() => {
      const box = (element) => {
        const rect = element.getBoundingClientRect();
        return { width: rect.width, height: rect.height, top: rect.top, left: rect.left,
                 bottom: rect.bottom, right: rect.right };
      };
      const keys = {};
      for (const button of document.querySelectorAll('#touch-keys button[data-key]')) {
        keys[button.dataset.key] = { ...box(button), tag: button.tagName,
                                     touchAction: getComputedStyle(button).touchAction };
      }
      return { canvas: box(document.getElementById('screen')), keys,
               pixels: [document.getElementById('screen').width,
                        document.getElementById('screen').height],
               yes: parseFloat(getComputedStyle(document.getElementById('report-yes')).minHeight),
               no: parseFloat(getComputedStyle(document.getElementById('report-no')).minHeight) };
    });
    const { canvas } = layout;
    if (canvas.width < 0.9 * 390) fail(`the picture is ${canvas.width} CSS px wide of 390`);
    if (Math.abs(canvas.height - canvas.width * 3 / 4) > 0.5) fail('the picture is not 4:3');
    if (layout.pixels.join() !== '640,480') fail(`the canvas holds ${layout.pixels} pixels`);
    const names = Object.keys(layout.keys).sort().join();
    if (names !== 'Down,Enter,Escape,Left,Right,Up') fail(`the touch keys are ${names}`);
    for (const [name, key] of Object.entries(layout.keys)) {
      if (key.top < canvas.bottom || key.bottom > 844 || key.left < 0 || key.right > 390) {
        fail(`the touch key ${name} is not below the picture on the page`);
      }
      if (key.width < 44 || key.height < 44) fail(`the touch key ${name} is ${key.width} wide`);
      if (key.touchAction !== 'none') fail(`the touch key ${name} leaves touches to the page`);
    }
    if (layout.yes < 44 || layout.no < 44) fail('the report\'s buttons are too small to tap');
    note(`the picture ${canvas.width} x ${canvas.height} CSS px, the six keys below it`);

    await sleep(kSettleMs);
    await game.expectPicture('title');
    const tap = async (key) => {
      game.typed.push({ code: { Up: 'ArrowUp', Down: 'ArrowDown', Enter: 'Enter' }[key],
                        token: key });
      await game.page.tap(`[data-key=${key}]`);
      await sleep(kSettleMs);
    };
    await tap('Down');
    game.expectSeenBefore(await game.expectPicture('moved'));
    await tap('Up');
    game.expectSeenBefore(await game.expectPicture('moved_back'));
    await tap('Enter');
    game.expectSeenBefore(await game.expectPicture('history'));
    const codes = game.presses().map((press) => press.codes).join('|');
    if (codes !== '0 80|0 72|13 28') fail(`the taps gave ${codes}`);
    const view = await game.page.evaluate(() => [scrollX, scrollY, visualViewport.scale].join());
    if (view !== '0,0,1') fail(`the page scrolled or zoomed: ${view}`);
    note('taps on Down, Up and Enter move the highlight and start the story');

    // Held, Right repeats; the finger sliding off the key ends it, though it still touches.
    await tap('Enter');
    const right = layout.keys.Right;
    const touch = (type, x, y) => game.touch(type, x, y);
    const from = game.presses().length;
    game.typed.push({ code: 'ArrowRight', token: 'Right' });
    await touch('touchStart', right.left + right.width / 2, right.top + right.height / 2);
    await sleep(800);
    await touch('touchMove', canvas.left + canvas.width / 2, canvas.top + canvas.height / 2);
    await sleep(400);
    // On the page's clock, which the trace keeps: the release must be the slide's, before this.
    const liftedAt = await game.page.evaluate(() => performance.now());
    await touch('touchEnd');
    await sleep(kSettleMs);
    const held = game.presses().slice(from);
    const releaseAt = game.trace.findIndex((line) => {
      const match = /^(\d+) release$/.exec(line);
      return match && Number(match[1]) >= held[0].time;
    });
    if (releaseAt < 0) fail('sliding off the key did not let it go');
    // The trace is in the order the game took things. A repeat taken after the release is the
    // fault; one taken before it, though timed after the slide, came while the slide was still on
    // its way through a busy browser, which the game cannot know of.
    if (game.presses(releaseAt + 1).length > 0) fail('it repeated after the slide');
    const slidAt = Number(/^(\d+)/.exec(game.trace[releaseAt])[1]);
    if (slidAt >= liftedAt) fail('only lifting the finger let the key go, not sliding off it');
    const late = held.filter((press) => press.time > slidAt).length;
    if (held.length < 8) fail(`only ${held.length} presses in the 800 ms held`);
    if (held.slice(1).some((press) => !press.repeat)) fail('a held key pressed again');
    game.expectSeenBefore(await game.expectPicture('slid_off'));
    note(`Right held 800 ms, then slid off: ${held.length} presses, then none` +
         (late > 0 ? ` (${late} timed after the slide, taken before it came)` : ''));
  },

  async gamepad(game) {
    // The pad was there before the page loaded: it plays at once.
    await sleep(kSettleMs);
    await game.expectPicture('title');
    await padTap(game, kPadDown, 'Down');
    game.expectSeenBefore(await game.expectPicture('moved'));
    await padTap(game, kPadUp, 'Up');
    game.expectSeenBefore(await game.expectPicture('moved_back'));
    await padTap(game, kPadA, 'Enter');
    game.expectSeenBefore(await game.expectPicture('history'));
    // Start ends the history's wait with an Enter; the stick past half its travel steps right;
    // B and Back give Escape, and any other button Space.
    await padTap(game, kPadStart, 'Enter');
    game.typed.push({ code: 'ArrowRight', token: 'Right' });
    await game.page.evaluate(() => testPad.stick(0.8, -0.3));
    await sleep(100);
    await game.page.evaluate(() => testPad.stick(0.3, 0));
    await sleep(kSettleMs);
    await padTap(game, kPadB, 'Escape');
    await padTap(game, kPadBack, 'Escape');
    await padTap(game, kPadX, 'Space');
    game.expectSeenBefore(await game.expectPicture('stick'));
    const codes = game.presses().map((press) => press.codes).join('|');
    if (codes !== '0 80|0 72|13 28|13 28|0 77|27 1|27 1|32 57') fail(`the pad gave ${codes}`);
    note('the d-pad, the stick, A, B, Start, Back and X give the keys of the keyboard');

    // A held direction repeats as a held key does, and ends with the pad going away.
    const from = game.presses().length;
    game.typed.push({ code: 'ArrowLeft', token: 'Left' });
    await game.page.evaluate((button) => testPad.button(button, true), kPadLeft);
    await sleep(1000);
    await game.page.evaluate(() => testPad.unplug());
    await sleep(500);
    const held = game.presses().slice(from);
    const gone = game.trace.find((line) => / gamepad 0 removed$/.test(line));
    if (!gone) fail('the page never told the game that the pad went');
    const goneAt = Number(gone.split(' ')[0]);
    held.slice(1).forEach((press, i) => {
      if (!press.repeat || press.time !== held[0].time + 500 + 30 * i) {
        fail(`repeat ${i + 1} came at ${press.time - held[0].time} ms`);
      }
    });
    if (held.some((press) => press.time > goneAt)) fail('it repeated after the pad went');
    if (held.length < 10) fail(`only ${held.length} presses for a second held`);
    game.expectSeenBefore(await game.expectPicture('unplugged'));
    note(`the d-pad held a second: ${held.length} presses, none after the pad went`);
  },

  async gamepad_report(game) {
    await startExploring(game);
    const [route] = game.mapKeys('walk61');
    await walk(game, route);
    // In the dialog A is Yes and B is No, and the press that answers reaches no game.
    for (const [button, answer] of [[kPadA, 'yes'], [kPadB, 'no']]) {
      await padTap(game, kPadDown, 'Down');
      await openReport(game);
      const before = game.presses().length;
      await game.page.evaluate((b) => testPad.button(b, true), button);
      await sleep(60);
      await game.page.evaluate((b) => testPad.button(b, false), button);
      await sleep(kSettleMs);
      if (!game.trace.some((line) => line.endsWith(`answer ${answer}`))) {
        fail(`the pad's button ${button} did not answer ${answer}`);
      }
      if (game.presses().length !== before) fail('the answering press reached the game');
      if (answer === 'yes') game.expectSeenBefore(await game.expectPicture('after_yes'));
    }
    const ended = await endLine(game);
    if (ended !== 'The game has ended with status 9.') fail(`the page says "${ended}"`);
    note('A answers the dialog Yes, B No');
  },

  async gamepad_end(game) {
    // "Exit this game" chosen with the pad, and its prompt ended by a button that is no
    // direction, Enter or Escape: any button goes on where any key does.
    await sleep(kSettleMs);
    await padTap(game, kPadDown, 'Down');
    await padTap(game, kPadDown, 'Down');
    await padTap(game, kPadA, 'Enter');
    game.expectSeenBefore(await game.expectPicture('prompt'));
    await padTap(game, kPadY, 'Space');
    const ended = await endLine(game);
    if (ended !== 'The game has ended with status 0.') fail(`the page says "${ended}"`);
    await game.expectPicture('ended');
    note(`Y ends the last prompt: "${ended}"`);
  },

  async offline(game) {
    // The manifest, its castle icons drawn by the icon tool at whole pixels, and the favicon.
    const page = await game.page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const manifest = await (await fetch(link.href)).json();
      return { manifest, icon: document.querySelector('link[rel=icon]').getAttribute('href') };
    });
    const { manifest } = page;
    if (manifest.name !== 'Destiny of Korvela' || !manifest.short_name ||
        manifest.background_color !== '#000000' ||
        !['fullscreen', 'standalone'].includes(manifest.display)) {
      fail(`the manifest is ${JSON.stringify(manifest)}`);
    }
    const sizes = manifest.icons.map((icon) => icon.sizes).join();
    if (sizes !== '192x192,512x512') fail(`the manifest's icons are ${sizes}`);
    const castle = pngIndices(path.join(path.dirname(render), '..', 'korvela.png'), 48, 48);
    for (const icon of manifest.icons) {
      const size = Number(icon.sizes.split('x')[0]);
      const pixels = pngIndices(path.join(pageDir, icon.src), size, size);
      const block = Math.floor(size / 48);
      const border = (size - 48 * block) / 2;
      for (let y = 0; y < size; ++y) {
        for (let x = 0; x < size; ++x) {
          const [u, v] = [Math.floor((x - border) / block), Math.floor((y - border) / block)];
          const inside = u >= 0 && u < 48 && v >= 0 && v < 48;
          if (pixels[y * size + x] !== (inside ? castle[v * 48 + u] : 0)) {
            fail(`${icon.src} differs from the 48 x 48 castle at (${x}, ${y})`);
          }
        }
      }
    }
    if (page.icon !== 'icon-192.png') fail(`the page's icon is ${page.icon}`);
    note('the manifest names the game, with the castle at 192 and 512 px; the favicon is it too');

    // Once the service worker has the page's files, the page plays with no network.
    await game.waitFor(() => game.page.evaluate(() => navigator.serviceWorker.controller !== null),
                       'the service worker to take the page');
    // The cache is named after the build and the worker's scope, here the site's root.
    const named = /const kBuild = '([^']+)'/.exec(fs.readFileSync(path.join(pageDir, 'sw.js'),
                                                                  'utf8'))[1] + ' /';
    const cached = await game.page.evaluate(async () => {
      const names = await caches.keys();
      const files = await Promise.all(names.map(async (name) => (await (await caches.open(name))
          .keys()).map((request) => new URL(request.url).pathname).sort().join(' ')));
      return { names, files };
    });
    if (cached.names.join() !== named) fail(`the caches are ${cached.names}, not ${named}`);
    for (const file of ['/index.html', ...programFiles(pageDir).map((name) => `/${name}`)]) {
      if (!cached.files[0].split(' ').includes(file)) fail(`${file} is not kept: ${cached.files}`);
    }
    await game.context.setOffline(true);
    game.trace.length = 0;
    game.typed.length = 0;
    await game.page.reload();
    await game.waitFor(() => game.copies().length > 0, 'a first copy offline');
    const unreachable = await game.page.evaluate(
        () => fetch('not-kept.txt').then(() => false, () => true));
    if (!unreachable) fail('the network could still be reached');
    await sleep(kSettleMs);
    await game.expectPicture('offline_title');
    await game.type(['ArrowDown']);
    await sleep(kSettleMs);
    game.expectSeenBefore(await game.expectPicture('offline_moved'));
    note(`offline, the page from the cache ${named} plays: the title and a highlight moved`);
  },

  async published_folder(game) {
    // The page's folder holds what the page loads and nothing of the build; the zip holds the
    // same files, byte for byte, with index.html at its root.
    // The program's JavaScript and WebAssembly are named by the start of their SHA-256.
    const [script, wasm] = programFiles(pageDir);
    for (const name of [script, wasm]) {
      const hash = crypto.createHash('sha256').update(fs.readFileSync(path.join(pageDir, name)))
          .digest('hex');
      if (name.split('.')[1] !== hash.slice(0, 16)) fail(`${name} is not named by its ${hash}`);
    }
    const page = fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8');
    if (!page.includes(`src="${script}"`)) fail(`index.html does not load ${script}`);
    if (!fs.readFileSync(path.join(pageDir, script), 'utf8').includes(`"${wasm}"`)) {
      fail(`${script} does not load ${wasm}`);
    }
    const want = ['THIRD-PARTY-NOTICES', 'THIRD-PARTY-NOTICES.html', 'icon-192.png',
                  'icon-512.png', script, 'index.html', wasm, 'manifest.webmanifest',
                  'sw.js'].sort();
    const held = fs.readdirSync(pageDir).sort();
    if (held.join() !== want.join()) fail(`the page's folder holds ${held.join(', ')}`);
    const [zip] = fs.readdirSync(path.dirname(pageDir)).filter((name) => /^korvela-.*-web\.zip$/
        .test(name)).map((name) => path.join(path.dirname(pageDir), name));
    if (!zip) fail('the page\'s zip was not made');
    const entries = execFileSync('unzip', ['-Z1', zip], { encoding: 'utf8' }).trim().split('\n');
    if ([...entries].sort().join() !== want.join()) fail(`the zip holds ${entries.join(', ')}`);
    for (const entry of entries) {
      const packed = execFileSync('unzip', ['-p', zip, entry], { maxBuffer: 1 << 26 });
      if (!packed.equals(fs.readFileSync(path.join(pageDir, entry)))) {
        fail(`${entry} in the zip is not the folder's`);
      }
    }
    // The service worker cut short anywhere, as a copy over the folder leaves it for a moment,
    // is no script, so no browser installs it: only its opening comment alone (an empty script,
    // as an empty file is) and the whole file, with or without its closing semicolon, parse.
    const worker = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8');
    const opening = worker.indexOf('*/') + 2;
    const whole = worker.lastIndexOf('}());') + 4;
    const parsing = [];
    for (let cut = 1; cut < whole; ++cut) {
      if (cut === opening || cut === opening + 1) continue;
      try {
        new vm.Script(worker.slice(0, cut));
        parsing.push(cut);
      } catch (error) {
        // Cut short, as it must be.
      }
    }
    if (parsing.length > 0) fail(`sw.js cut at ${parsing.slice(0, 5)} bytes is still a script`);
    note(`${want.length} files in the folder and at the root of ${path.basename(zip)}; ` +
         `sw.js cut short at any of its ${whole - 1} bytes is no script`);
  },

  async framed_page(game) {
    // The page in a portal's frame, of the same origin and of another site, below the fold of
    // the portal's page: loading it neither scrolls that page nor takes its focus; the player's
    // first click in the frame gives the game the keys, and nothing scrolls then either. Where
    // storage throws (by the browser's own rule for a frame of another site, or refused), the
    // line beside the picture says so, and only there.
    await onServedCopy(game, writePortal, async (context, url) => {
      const { origin } = new URL(url);
      const site = origin.replace('127.0.0.1', 'localhost');
      const told = [];
      const cases = [['same origin', origin, ''], ['another site', site, ''],
                     ['another site, storage refused', site, '?refuse']];
      for (const [what, host, search] of cases) {
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error.message));
        const framed = `${origin}/framed.html${search}`;
        await page.goto(`${host}/portal.html?game=${encodeURIComponent(framed)}`);
        const report = () => page.evaluate(() => window.framed);
        await game.waitFor(async () => (await report())?.copy > 0, `${what}: the framed game`);
        await sleep(kSettleMs);
        const loaded = await page.evaluate(() => ({ scrolls: window.scrolls, y: scrollY,
                                                    active: document.activeElement.tagName }));
        if (loaded.y !== 0 || loaded.scrolls.length > 0) {
          fail(`${what}: loading the game scrolled the portal's page to ${loaded.scrolls}`);
        }
        if (loaded.active !== 'BODY' || (await report()).focused) {
          fail(`${what}: loading the game took the focus (the portal's is on ${loaded.active})`);
        }
        const { refused, unkept } = await report();
        if (unkept !== refused) {
          fail(`${what}: storage ${refused ? 'throws' : 'works'}, and the line ` +
               `"Your place cannot be kept here" is ${unkept ? 'shown' : 'not shown'}`);
        }
        told.push(`${what}: storage ${refused ? 'throws, told' : 'works'}`);
        // The player brings the whole frame into view, clicks in it and plays.
        await page.evaluate(() => {
          scrollTo(0, 200);
          window.scrolls = [];
        });
        await page.click('#game');
        await game.waitFor(async () => (await report()).focused, `${what}: the click's focus`);
        const { copy } = await report();
        await page.keyboard.press('ArrowDown');
        await game.waitFor(async () => (await report()).copy > copy, `${what}: a Down shown`);
        const played = await page.evaluate(() => ({ scrolls: window.scrolls, y: scrollY }));
        // The portal's own scroll to 200 may be reported late; any other is the game's.
        if (played.y !== 200 || played.scrolls.some((y) => y !== 200)) {
          fail(`${what}: the click and the key scrolled the portal's page to ${played.scrolls}`);
        }
        if (errors.length > 0) fail(`${what}: the page reported ${errors.join('; ')}`);
        await page.close();
      }
      note(`no scroll, no focus taken before the click; ${told.join('; ')}`);
    });
  },

  async rests(game) {
    // The page's rests on the browser's own timers and messages: a key wakes a rest of no time,
    // the game rests on a timer next, the first rest's message comes late, and a key still wakes
    // the game at once.
    const ended = await game.page.evaluate(async () => {
      const rests = Module.korvelaRests(window);
      const seen = { first: false, second: false };
      rests.rest(0).then(() => { seen.first = true; });
      rests.wake();
      await null;
      rests.rest(10000).then(() => { seen.second = true; });
      await new Promise((resolve) => setTimeout(resolve, 50));
      const beforeKey = seen.second;
      rests.wake();
      await new Promise((resolve) => setTimeout(resolve, 0));
      return [seen.first, beforeKey, seen.second].join();
    });
    if (ended !== 'true,false,true') {
      fail(`the first rest woken, the second ended before and after the key: ${ended}`);
    }
    note('a key woke the rest on a timer after a rest of no time whose message came late');
  },

  async deploy_in_the_order_of_cp(game) {
    const order = cpOrder(variantDir);
    await deploy(game, order);
    note(`in the order of cp -r: ${order.join(', ')}`);
  },

  async deploy_in_the_reverse_order(game) {
    const order = cpOrder(variantDir).reverse();
    await deploy(game, order);
    note(`in the reverse order: ${order.join(', ')}`);
  },

  async new_worker_while_loading(game) {
    // A page that loads the old build while the new build's service worker installs: its
    // WebAssembly, which the server holds back, comes once the new worker is under way. The page
    // plays one build whole: the old one as it loaded or, loaded once more, the new one from that
    // worker's whole cache; a visit after it plays the new build, offline too.
    await onServedCopy(game, () => {}, async (context, url, folder, served) => {
      // The WebAssembly is served to be asked for again at every use: once the worker in charge
      // has dropped it, the player's page asks the server, which holds it back.
      const wasm = (where) => /\.wasm$/.test(where);
      served.revalidate(wasm);
      const first = await openVisit(context, url);
      await waitToPlay(first);
      await settleWorker(first.page);
      await first.page.evaluate(async () => {
        const [name] = await caches.keys();
        const cache = await caches.open(name);
        for (const request of await cache.keys()) {
          if (/\.wasm$/.test(new URL(request.url).pathname)) await cache.delete(request);
        }
      });
      const held = served.hold(wasm);
      const player = await openVisit(context, url);
      await held.seen;
      for (const file of fs.readdirSync(variantDir)) {
        fs.copyFileSync(path.join(variantDir, file), path.join(folder, file));
      }
      // The browser finds the new worker, which begins to install.
      await first.page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const found = new Promise((resolve) => {
          registration.addEventListener('updatefound', resolve, { once: true });
        });
        registration.update().catch(() => {});
        await found;
      });
      held.release();
      await waitToPlay(player);
      const played = await playedVersion(player);
      if (player.seen.loads !== (played === 'new' ? 2 : 1)) {
        fail(`it played the ${played} build after ${player.seen.loads} loads`);
      }
      note(`the page loading while the new worker installed played the ${played} build after ` +
           `${player.seen.loads} loads`);
      await settleWorker(first.page);
      await first.page.close();
      await player.page.close();
      const after = await visit(context, url);
      if (after.version !== 'new') fail(`a visit after it played ${after.version}`);
      await context.setOffline(true);
      const offline = await visit(context, url);
      if (offline.version !== 'new') fail(`offline, the page played ${offline.version}`);
    });
    note('a page loading while the new worker installed played one whole build; the next ' +
         'visit the new one, offline too');
  },

  async half_copied_build_reloads_once(game) {
    // The second build's page and JavaScript with half of its WebAssembly, as a first visit during
    // a copy finds them: the page reloads once from the network and, finding the same, stays as
    // it is.
    const mix = (folder) => {
      const [, wasm] = programFiles(variantDir);
      for (const file of ['index.html', programFiles(variantDir)[0]]) {
        fs.copyFileSync(path.join(variantDir, file), path.join(folder, file));
      }
      const whole = fs.readFileSync(path.join(variantDir, wasm));
      fs.writeFileSync(path.join(folder, wasm), whole.subarray(0, whole.length >> 1));
    };
    await onServedCopy(game, mix, async (context, url, folder) => {
      const player = await openVisit(context, url);
      await game.waitFor(() => player.seen.loads >= 2, 'the page to load once more');
      // Time for a third load, which must not come.
      await sleep(1500);
      if (player.seen.loads !== 2) fail(`the mixed page loaded ${player.seen.loads} times, not 2`);
      if (player.seen.copies > 0) fail('the mixed page played');
      if (!player.seen.errors.every((error) => /CompileError/.test(error))) {
        fail(`the page failed otherwise: ${player.seen.errors.join('; ')}`);
      }
      // The copy done, the player loads the page again in the same tab: it plays the second
      // build, whatever the browser's cache kept of the half.
      for (const file of [programFiles(variantDir)[1], 'sw.js']) {
        fs.copyFileSync(path.join(variantDir, file), path.join(folder, file));
      }
      await player.page.reload();
      await waitToPlay(player);
      if ((await playedVersion(player)) !== 'new') fail('the finished copy did not play');
      const shown = new URL(player.page.url());
      if (shown.search !== '?trace') fail(`the page's address is ${shown}`);
    });
    note('a page with half its WebAssembly loaded twice, not more; loaded again once the copy ' +
         'was done, it played it');
  },

  async copies_on_one_site(game) {
    // Two copies of the page on one site, at /games/korvela/ and /zip/sub/, each visited once:
    // each keeps a cache of its own that holds its own files, and each plays offline after both
    // visits; so do two builds at the two paths, each its own build.
    for (const [what, second] of [['one build twice', pageDir], ['two builds', variantDir]]) {
      const site = path.join(game.workDir, 'site');
      fs.rmSync(site, { recursive: true, force: true });
      fs.cpSync(pageDir, path.join(site, 'games', 'korvela'), { recursive: true });
      fs.cpSync(second, path.join(site, 'zip', 'sub'), { recursive: true });
      const served = await startServer(site);
      const context = await game.browser.newContext({ viewport: { width: 800, height: 600 } });
      try {
        const { origin } = new URL(served.url);
        const copies = [`${origin}/games/korvela/`, `${origin}/zip/sub/`];
        for (const url of copies) {
          const visited = await openVisit(context, url);
          await waitToPlay(visited);
          await settleWorker(visited.page);
          await visited.page.close();
        }
        const kept = await keptCaches(context, copies[0]);
        for (const scope of ['/games/korvela/', '/zip/sub/']) {
          const own = kept.filter((cache) => cache.files.every((file) => file.startsWith(scope)));
          if (own.length !== 1) fail(`${what}: the caches are ${JSON.stringify(kept)}`);
        }
        await context.setOffline(true);
        const played = [];
        for (const url of copies) {
          const visited = await visit(context, url);
          played.push(visited.version);
        }
        const want = second === pageDir ? 'old old' : 'old new';
        if (played.join(' ') !== want) fail(`${what}: offline, the copies played ${played}`);
      } finally {
        await context.close();
        served.stop();
      }
    }
    note('each copy its own cache, and each plays offline after visits to both');
  },

  async broken_cache_mended(game) {
    // A cache that holds a WebAssembly of another build, as an older service worker kept it: the
    // page forgets it, plays from the network, and keeps the whole build for offline again.
    const besides = (folder) => fs.copyFileSync(
        path.join(variantDir, programFiles(variantDir)[1]), path.join(folder, 'other.wasm'));
    await onServedCopy(game, besides, async (context, url) => {
      const player = await openVisit(context, url);
      await waitToPlay(player);
      await settleWorker(player.page);
      await player.page.evaluate(async () => {
        const [name] = await caches.keys();
        const cache = await caches.open(name);
        const [kept] = (await cache.keys()).filter((request) => /\.wasm$/.test(request.url));
        await cache.put(kept, await fetch('other.wasm'));
      });
      await player.page.close();
      const mended = await visit(context, url);
      if (mended.version !== 'old') fail(`the page with the broken cache played ${mended.version}`);
      if (game.engine === 'webkit' && mended.loads === 1) {
        // WebKit takes a file it holds in its memory from there, past the service worker: the
        // whole build's, by its name.
        note('skipped in webkit: the broken cache, unread: WebKit took the file from its ' +
             'memory, past the service worker');
      } else if (mended.loads !== 2) {
        fail(`it loaded ${mended.loads} times, not 2`);
      }
      const again = await openVisit(context, url);
      await waitToPlay(again);
      await settleWorker(again.page);
      await again.page.close();
      await context.setOffline(true);
      const offline = await visit(context, url);
      if (offline.version !== 'old') fail(`offline, the mended page played ${offline.version}`);
    });
    note('a broken cache: one reload, the whole build from the network, then offline again');
  },

  // Nothing shows that asking would be answered without a question (the page is not installed,
  // the permission not granted): the page does not ask to keep its storage. Then the rule itself,
  // in this engine, on stand-ins for what it asks the browser.
  async storage_not_asked(game) {
    // An engine without navigator.storage.persist (WebKitGTK's MiniBrowser) has no way to ask.
    const atLoad = await game.page.evaluate(() => Module.korvelaStorageKept);
    if (atLoad !== 'not asked' && atLoad !== 'no way to ask') fail(`as the page loaded: ${atLoad}`);
    note(`as the page loaded: ${atLoad}`);
    const table = await game.page.evaluate(async () => {
      const answers = [];
      // Installed or not, the permission's state (null: a query that throws), and whether the
      // storage is persistent already.
      for (const [installed, state, persisted] of [
        [false, 'prompt', false], [false, 'denied', false], [false, null, false],
        [true, 'prompt', false], [true, null, false], [false, 'granted', false],
        [true, 'granted', true]]) {
        let asked = 0;
        const win = {
          matchMedia: (query) => ({ matches: installed && query === '(display-mode: standalone)' }),
          navigator: {
            storage: { persisted: async () => persisted, persist: async () => ++asked > 0 },
            permissions: {
              query: async ({ name }) => {
                if (state === null || name !== 'persistent-storage') throw new TypeError(name);
                return { state };
              },
            },
          },
        };
        const answer = await Module.korvelaKeepStorage(win);
        answers.push(`${installed}/${state}/${persisted}: ${answer}, persist() ${asked}`);
      }
      return answers;
    });
    const want = [
      'false/prompt/false: not asked, persist() 0', 'false/denied/false: not asked, persist() 0',
      'false/null/false: not asked, persist() 0', 'true/prompt/false: asked, kept, persist() 1',
      'true/null/false: asked, kept, persist() 1', 'false/granted/false: asked, kept, persist() 1',
      'true/granted/true: kept already, persist() 0'];
    if (table.join('|') !== want.join('|')) fail(`the rule gives: ${table.join('; ')}`);
    note('installed or granted asks once; otherwise, or kept already, never');
  },

  // Installed (display-mode: standalone), the page asks as it loads.
  async storage_installed(game) {
    await expectAskedAtLoad(game, 'installed');
  },

  // The permission granted already, so the answer comes without a prompt: the page asks.
  async storage_granted(game) {
    await expectAskedAtLoad(game, 'the permission granted');
  },
};

// The standard mapping's buttons.
const kPadA = 0;
const kPadB = 1;
const kPadX = 2;
const kPadY = 3;
const kPadBack = 8;
const kPadStart = 9;
const kPadUp = 12;
const kPadDown = 13;
const kPadLeft = 14;

// A gamepad with the standard mapping in place of the browser's, there before the page loads.
function fakeGamepad() {
  const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                axes: [0, 0, 0, 0], buttons: [] };
  for (let i = 0; i < 17; ++i) pad.buttons.push({ pressed: false, touched: false, value: 0 });
  let plugged = true;
  Object.defineProperty(navigator, 'getGamepads',
                        { value: () => [plugged ? pad : null, null, null, null] });
  window.testPad = {
    button(index, down) {
      pad.buttons[index] = { pressed: down, touched: down, value: down ? 1 : 0 };
    },
    stick(x, y) {
      pad.axes[0] = x;
      pad.axes[1] = y;
    },
    unplug() {
      plugged = false;
    },
  };
}

// A press of a pad's button, held long enough for the page's polls to see it; `token` is what
// the headless game is given for it.
async function padTap(game, button, token) {
  game.typed.push({ code: `pad ${button}`, token });
  await game.page.evaluate((b) => testPad.button(b, true), button);
  await sleep(60);
  await game.page.evaluate((b) => testPad.button(b, false), button);
  await sleep(kSettleMs);
}

// The kept text of a place, as the page stores it.
function placeText(cell) {
  return `korvela place 1\ncell ${cell}\n`;
}
function storedPlace(game) {
  return game.page.evaluate(() => localStorage.getItem('korvela.place'));
}
// Continue a game: the menu's second item, at `cell`, exactly the headless game's picture.
async function continueAt(game, cell) {
  game.renderStart = [`kept:${cell}`];
  await sleep(kSettleMs);
  await game.type(['ArrowDown', 'Enter']);
  await sleep(kSettleMs);
  game.expectSeenBefore(await game.expectPicture(`continued_${cell}`));
}
// The game in another tab of the same browser context as `game`'s.
async function openTab(game, name) {
  const tab = new Game(game.browser, game.url, path.join(game.workDir, name), game.tools);
  fs.mkdirSync(tab.workDir, { recursive: true });
  await tab.openTab(game.context);
  return tab;
}
async function closeTab(tab) {
  await tab.page.close();
  if (tab.errors.length > 0) fail(`the other tab reported: ${tab.errors.join('; ')}`);
}
// Makes every write to the page's storage throw, as a full quota does, or lets them go in again.
function refuseWrites(game, refused) {
  return game.page.evaluate((refuse) => {
    if (refuse) {
      window.keptSetItem = Storage.prototype.setItem;
      Storage.prototype.setItem = () => {
        throw new DOMException('the quota is full', 'QuotaExceededError');
      };
    } else {
      Storage.prototype.setItem = window.keptSetItem;
    }
  }, refused);
}

// The caches of the origin of `url` as a page there sees them: each name with the paths it holds.
async function keptCaches(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  const kept = await page.evaluate(async () => Promise.all((await caches.keys()).map(
      async (name) => ({ name, files: (await (await caches.open(name)).keys()).map(
          (request) => new URL(request.url).pathname) }))));
  await page.close();
  return kept;
}

// A portal's page, `portal.html?game=ADDRESS`, with the game's page in a frame below its fold,
// which records its scrolls and what the framed page reports; and the game's page as a portal
// frames it, `framed.html`: the page with a script before its own that, with `refuse` in its
// address, makes storage throw, and that reports to the page around it every 50 ms whether
// storage throws, the checkpoint of its copy, whether the line that the place cannot be kept is
// shown and whether its canvas holds the focus (its page's, whether or not the browser's window
// has the system's focus: WebKit's under Xvfb has none).
function writePortal(folder) {
  fs.writeFileSync(path.join(folder, 'portal.html'), `<!doctype html>
<meta charset="utf-8"><title>A portal</title>
<body style="margin: 0; height: 3000px">
<p style="height: 300px; margin: 0">A portal's page, with a game below.</p>
<iframe id="game" width="660" height="500" style="display: block; border: 0"></iframe>
<script>
  window.scrolls = [];
  addEventListener('scroll', () => scrolls.push(scrollY));
  window.framed = null;
  addEventListener('message', (event) => { framed = event.data; });
  document.getElementById('game').src = new URLSearchParams(location.search).get('game');
</script>
`);
  const fixture = `<script>
  if (/[?&]refuse\\b/.test(location.search)) {
    Object.defineProperty(window, 'localStorage', { get() {
      throw new DOMException('storage is turned off', 'SecurityError');
    } });
  }
  let refused = false;
  try {
    localStorage.getItem('korvela.place');
  } catch (error) {
    refused = true;
  }
  setInterval(() => {
    if (!window.Module || !Module.korvelaPage) return;
    const canvas = document.getElementById('screen');
    parent.postMessage({ refused, copy: Module.korvelaPage.lastCopy(),
                         unkept: !document.getElementById('unkept').hidden,
                         focused: document.activeElement === canvas }, '*');
  }, 50);
</script>
`;
  const page = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
  const at = page.indexOf('<script');
  fs.writeFileSync(path.join(folder, 'framed.html'), page.slice(0, at) + fixture + page.slice(at));
}

// The page's second build (build-web/variant/ beside site/): one import more in its WebAssembly,
// and Module.korvelaVariant set.
const variantDir = path.join(path.dirname(pageDir), 'variant');

// The page's program in a folder: its JavaScript and its WebAssembly, named by their content.
function programFiles(folder) {
  const names = fs.readdirSync(folder);
  return ['js', 'wasm'].map((kind) => {
    const named = new RegExp(`^index\\.[0-9a-f]{16}\\.${kind}$`);
    const found = names.filter((name) => named.test(name));
    if (found.length !== 1) fail(`${folder} holds ${found.length} index.*.${kind}`);
    return found[0];
  });
}

// The files of a folder in the order `cp -r FOLDER/. DEST/` copies them, as cp itself reports it.
function cpOrder(folder) {
  const scratch = fs.mkdtempSync(path.join(workDir, 'cp-'));
  const said = execFileSync('cp', ['-rv', `${folder}/.`, `${scratch}/`], { encoding: 'utf8' });
  fs.rmSync(scratch, { recursive: true });
  return said.trim().split('\n').map((line) => path.basename(/^'([^']*)'/.exec(line)[1]));
}

// A copy of `folder` of the check's own, to serve and to copy over, dated an hour ago as a build
// published earlier is: the server dates its answers to the second, and takes a file changed in
// the second of a date the browser already has for the same (a 304).
function servedCopy(game, folder) {
  const copy = path.join(game.workDir, 'served');
  fs.rmSync(copy, { recursive: true, force: true });
  fs.cpSync(folder, copy, { recursive: true });
  const earlier = new Date(Date.now() - 3600 * 1000);
  for (const file of fs.readdirSync(copy)) fs.utimesSync(path.join(copy, file), earlier, earlier);
  return copy;
}

// Serves a copy of the first build, changed by `prepare(folder)`, to a browser context of its own
// for `run(context, url, folder, served)`; `served` is its server (startHoldingServer's).
async function onServedCopy(game, prepare, run) {
  const folder = servedCopy(game, pageDir);
  prepare(folder);
  const served = await startHoldingServer(folder);
  try {
    const context = await game.browser.newContext({ viewport: { width: 800, height: 600 } });
    try {
      await run(context, served.url, folder, served);
    } finally {
      await context.close();
    }
  } finally {
    await served.stop();
  }
}

// A visit to the page in `context`, left open: its loads, copies and errors, counted as they come.
async function openVisit(context, url, search = '?trace') {
  const page = await context.newPage();
  const seen = { loads: 0, copies: 0, errors: [] };
  page.on('load', () => ++seen.loads);
  page.on('console', (message) => {
    if (/^trace: \d+ copy \d+$/.test(message.text())) ++seen.copies;
  });
  page.on('pageerror', (error) => seen.errors.push(error.message));
  await page.goto(url + search);
  return { page, seen };
}

async function waitToPlay(visited, ms = 5000) {
  const end = Date.now() + ms;
  while (visited.seen.copies === 0) {
    if (Date.now() > end) fail(`the page did not play: ${visited.seen.errors.join('; ')}`);
    await sleep(20);
  }
}

// Which build the page plays: 'new' (the second), 'old' (the first).
function playedVersion(visited) {
  return visited.page.evaluate(() => (Module.korvelaVariant ? 'new' : 'old'));
}

// A visit of its own: which build it played, or 'none', and how many times it loaded.
async function visit(context, url) {
  const visited = await openVisit(context, url);
  let version = 'none';
  try {
    await waitToPlay(visited);
    version = await playedVersion(visited);
  } catch (error) {
    if (!(error instanceof CheckFailure)) throw error;
  }
  await visited.page.close();
  return { version, loads: visited.seen.loads, errors: visited.seen.errors };
}

// Asks the browser to look for a new service worker, as it does at a visit, and waits until
// whatever it found has taken over, waits, or has been thrown away. A worker that does not take
// over at once (a sw.js caught half copied, cut between two statements, has no install step of
// its own) waits for the pages of the one before to close.
function settleWorker(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    await registration.update().catch(() => {});
    const worker = registration.installing || registration.waiting || registration.active;
    await new Promise((resolve) => {
      const check = () => {
        if (worker.state === 'activated' || worker.state === 'redundant') resolve();
        // One that takes over goes on from installed at once.
        if (worker.state === 'installed') {
          setTimeout(() => worker.state === 'installed' && resolve(), 500);
        }
      };
      worker.addEventListener('statechange', check);
      check();
    });
  });
}

// The second build copied file by file in `order` over a served copy of the first while a
// player's page is open, the browser looking for a new service worker and the player visiting
// after each file (and once with the last file half written): every visit plays one build
// whole: the old one until the server has held every file of the new one (those the two builds
// share may still be copying), the new one from then on (a file half written again takes nothing
// from the whole build installed), and so does a visit with no network.
async function deploy(game, order) {
  const versions = [];
  const want = [];
  await onServedCopy(game, () => {}, async (context, url, folder) => {
    const holdsNew = () => fs.readdirSync(variantDir).every((file) => fs.existsSync(
        path.join(folder, file)) && fs.readFileSync(path.join(folder, file)).equals(
        fs.readFileSync(path.join(variantDir, file))));
    const player = await openVisit(context, url);
    await waitToPlay(player);
    await settleWorker(player.page);
    const step = async (what) => {
      await settleWorker(player.page);
      const visited = await visit(context, url);
      versions.push(visited.version);
      want.push(want.includes('new') || holdsNew() ? 'new' : 'old');
      if (visited.version === 'none') {
        fail(`after ${what} the page did not play: ${visited.errors.join('; ')}`);
      }
    };
    for (const [i, file] of order.entries()) {
      const from = path.join(variantDir, file);
      if (i === order.length - 1) {
        const whole = fs.readFileSync(from);
        const half = path.join(folder, file);
        fs.writeFileSync(half, whole.subarray(0, whole.length >> 1));
        // Dated a few seconds back, so that the server's dates, to the second, tell it from
        // the whole file that follows at once.
        const before = new Date(Date.now() - 5000);
        fs.utimesSync(half, before, before);
        await step(`half of ${file}`);
      }
      fs.copyFileSync(from, path.join(folder, file));
      await step(file);
    }
    for (let i = 0; i < 3; ++i) await step('the whole copy');
    if (versions.join() !== want.join()) {
      fail(`the visits played ${versions.join(' ')}, not ${want.join(' ')}`);
    }
    await context.setOffline(true);
    const offline = await visit(context, url);
    if (offline.version !== 'new') fail(`offline, the page played ${offline.version}`);
  });
  note(`visits: ${versions.join(' ')}, offline new`);
}

// The page shows the canvas's picture sharp (measureSharp) on the display canvas, which is
// `displaySize` device pixels and as large as its box; with `bars`, black around it. Gives what
// it measured.
async function expectSharp(game, what, displaySize, bars = true) {
  const shown = await game.shownPicture();
  if (shown.display.join() !== displaySize.join() ||
      shown.box.some((side, i) => Math.abs(side - displaySize[i]) > 0.5)) {
    fail(`${what} the display canvas is ${shown.display} in a box of ${shown.box} device px, ` +
         `not ${displaySize}`);
  }
  const result = measureSharp(shown.picture, shown.shot, shown.rect, bars);
  const { left, top, width, height } = shown.rect;
  if (!result.ok) fail(`${what}, ${width} x ${height} at (${left}, ${top}): ${result.text}`);
  note(`${what}, ${width} x ${height} device px: ${result.text}`);
  return shown;
}


// The page asked to keep its storage as it loaded, once, through persist(), which the init script
// counts and answers itself, as a browser that keeps the storage without a question does.
async function expectAskedAtLoad(game, what) {
  const atLoad = await game.page.evaluate(() => Module.korvelaStorageKept);
  const asked = await game.page.evaluate(() => window.korvelaPersistAsked);
  if (!atLoad.startsWith('asked') || asked !== 1) {
    fail(`${what}: as the page loaded "${atLoad}", persist() called ${asked} times`);
  }
  note(`${what}: ${atLoad}, persist() called once`);
}

// The checks that need a browser context or a page of their own.
const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true,
                 isMobile: true };
// Storage that refuses: reading it at all throws.
function refusedStorage() {
  Object.defineProperty(window, 'localStorage', {
    get() { throw new DOMException('storage is turned off', 'SecurityError'); },
  });
}
// A kept text that is no place: the mountain west of the start.
function damagedStorage() {
  if (sessionStorage.getItem('damaged')) return;
  sessionStorage.setItem('damaged', '1');
  localStorage.setItem('korvela.place', 'korvela place 1\ncell 1797\n');
}
// The page as an installed app's: display-mode is standalone, and persist() is counted. (An init
// script stands alone: the two below share no helper.)
function installedPage() {
  window.korvelaPersistAsked = 0;
  navigator.storage.persisted = async () => false;
  navigator.storage.persist = async () => ++window.korvelaPersistAsked > 0;
  const matchMedia = window.matchMedia.bind(window);
  window.matchMedia = (query) =>
    query === '(display-mode: standalone)' ? { matches: true, media: query } : matchMedia(query);
}
// The persistent-storage permission granted already, and persist() counted.
function grantedStorage() {
  window.korvelaPersistAsked = 0;
  navigator.storage.persisted = async () => false;
  navigator.storage.persist = async () => ++window.korvelaPersistAsked > 0;
  const query = navigator.permissions.query.bind(navigator.permissions);
  navigator.permissions.query = async (descriptor) =>
    descriptor && descriptor.name === 'persistent-storage' ? { state: 'granted' } : query(descriptor);
}
// The phone's screen alone, with no touch (which WebKit's driver has not): its sharp picture.
const kPhoneScreen = { viewport: kPhone.viewport, deviceScaleFactor: 3, isMobile: true };
const kLandscapePhone = { viewport: { width: 568, height: 320 }, deviceScaleFactor: 2,
                          hasTouch: true, isMobile: true };
const settings = {
  touch_phone: { context: kPhone },
  sharp_phone: { context: kPhoneScreen },
  touch_landscape: { context: kLandscapePhone },
  storage_refused: { init: refusedStorage },
  damaged_storage: { init: damagedStorage },
  gamepad: { init: fakeGamepad },
  gamepad_report: { init: fakeGamepad },
  gamepad_end: { init: fakeGamepad },
  storage_installed: { init: installedPage },
  storage_granted: { init: grantedStorage },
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
  const browser = await launchBrowser(engine);
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  try {
    for (const [name, check] of Object.entries(checks)) {
      if (only.length > 0 && !only.includes(name)) continue;
      const game = new Game(browser, server.url, `${workDir}/${name}`, { render, map });
      fs.mkdirSync(game.workDir, { recursive: true });
      const started = Date.now();
      try {
        await withinLimit(game.open(settings[name]).then(() => check(game)), name);
        if (game.errors.length > 0) fail(`the page reported: ${game.errors.join('; ')}`);
        ++passed;
        console.log(`ok ${name} (${Date.now() - started} ms)`);
      } catch (error) {
        if (error instanceof CheckSkipped) {
          ++skipped;
          console.log(`skipped in ${engine}: ${name}: ${error.message}`);
          continue;
        }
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
  console.log(`${engine}: ${passed} passed, ${failed} failed, ${skipped} skipped`);
  process.exit(failed > 0 ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
