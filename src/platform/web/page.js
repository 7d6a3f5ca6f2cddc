// The page around the game: the canvas, the keys, the touch keys, the report dialog, the end,
// the service worker that keeps the page offline and the one new load of a page whose files do
// not go together. The rests are rests.js's, the picture's place and size page_layout.js's, the
// gamepads page_pads.js's. The host in web_host.cc calls Module.korvelaPage; the listeners here
// call the host's exported functions, which run only while the game yields to the page.
Module.korvelaPage = (function () {
  'use strict';
  const kWidth = 640;
  const kHeight = 480;
  // The answers of the report dialog, as the host reads them.
  const kNo = 0;
  const kYes = 1;
  const kClosed = 2;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const image = context.createImageData(kWidth, kHeight);
  const dialog = document.getElementById('error-report');
  const ending = document.getElementById('ending');
  const notices = document.getElementById('notices');
  const touchKeys = document.getElementById('touch-keys');
  const tracing = new URLSearchParams(location.search).has('trace');
  // The page's script, this one (known only while it runs).
  const ownScript = document.currentScript && document.currentScript.src;
  // With the trace on, the page also keeps its lines and the errors that nobody caught, for the
  // page's checks in a browser whose driver hears nothing of the console (WebKit's).
  const kept = { lines: [], errors: [], loads: 0 };
  // And the loads of the page in this tab, one in a tab's storage: a page that loads itself again
  // at once may go before such a driver looks.
  if (tracing) {
    try {
      kept.loads = Number(sessionStorage.getItem('korvela.loads') || 0) + 1;
      sessionStorage.setItem('korvela.loads', String(kept.loads));
    } catch (error) {
      // No storage: the loads go uncounted.
    }
  }

  let running = false;  // the game has started and not yet ended
  let hosted = false;   // the game has started, and may have ended: the host sizes the display
  let answer = null;    // answers the open report
  let lastCopy = 0;     // the game's checkpoint at which the copy on the canvas was taken
  const rests = Module.korvelaRests(window);

  // Where the picture stands and how it is shown, and the touch keys' place: page_layout.js.
  const layout = Module.korvelaLayout(() => hosted);
  const fit = layout.fit;

  fit();
  addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  // The game takes the focus without scrolling anything: at once in a page of its own, and in a
  // frame (a portal's page around it) only from the player's first click in it, so that loading
  // it neither takes the focus from the page around it nor scrolls that page to it.
  function focusOn(element) {
    element.focus({ preventScroll: true });
  }
  if (window.top === window) {
    focusOn(canvas);
  } else {
    addEventListener('click', () => {
      if (!dialog.open && ending.hidden) focusOn(canvas);
    }, { once: true });
  }
  // A click on the link opens the notices in a tab of their own and leaves the focus where it
  // was, with the game.
  notices.addEventListener('mousedown', (event) => event.preventDefault());

  function call(name, types, values) {
    if (!running) return;
    Module.ccall(name, null, types, values);
    rests.wake();
  }
  function locks(event) {
    return (event.shiftKey ? 1 : 0) | (event.getModifierState('CapsLock') ? 2 : 0) |
           (event.getModifierState('NumLock') ? 4 : 0);
  }
  function isEnter(event) {
    return event.code === 'Enter' || event.code === 'NumpadEnter';
  }
  // The game's keys never scroll the page or move the focus; the browser keeps its own
  // shortcuts (with Ctrl, Alt or the system key) and the function keys.
  function keepFromPage(event) {
    return !(event.ctrlKey || event.metaKey || event.altKey) && !/^F\d+$/.test(event.code);
  }

  function finish(value) {
    if (!answer) return;
    const answered = answer;
    answer = null;
    if (dialog.open) dialog.close();
    focusOn(canvas);
    answered(value);
  }

  addEventListener('keydown', (event) => {
    if (!running) return;
    if (keepFromPage(event)) event.preventDefault();
    if (dialog.open && !event.repeat) {
      if (isEnter(event)) return finish(kYes);
      if (event.code === 'Escape') return finish(kNo);
    }
    if (isEnter(event) && event.altKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    // The game makes its own repeat; the browser's are not presses.
    if (event.repeat) return;
    call('korvela_key_down', ['string', 'number', 'number'],
         [event.code, locks(event), event.timeStamp]);
  });
  addEventListener('keyup', (event) => {
    if (keepFromPage(event)) event.preventDefault();
    call('korvela_key_up', ['string', 'number'], [event.code, event.timeStamp]);
  });
  addEventListener('blur', () => call('korvela_focus_lost', ['number'], [performance.now()]));
  document.addEventListener('visibilitychange', () => {
    call('korvela_visibility', ['number'], [document.hidden ? 1 : 0]);
  });

  // The gamepads: page_pads.js.
  Module.korvelaPads(() => running, () => dialog.open && answer, finish, call);

  // The touch keys, shown on a touch screen, or from the first touch: each presses its key's PC
  // codes while a finger holds it, and lets it go when the finger lifts or slides off.
  const kTouchCodes = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
                        Right: 'ArrowRight', Enter: 'Enter', Escape: 'Escape' };
  function showTouchKeys() {
    if (!touchKeys.hidden) return;
    touchKeys.hidden = false;
    document.documentElement.classList.add('touch');
    fit();
  }
  if (matchMedia('(pointer: coarse)').matches) showTouchKeys();
  addEventListener('touchstart', showTouchKeys, { passive: true });
  for (const button of touchKeys.querySelectorAll('button[data-key]')) {
    const code = kTouchCodes[button.dataset.key];
    const release = (event) => {
      if (!button.classList.contains('held')) return;
      button.classList.remove('held');
      call('korvela_key_up', ['string', 'number'], [code, event.timeStamp]);
    };
    button.addEventListener('pointerdown', (event) => {
      // No focus, no selection, no gesture of the page's own.
      event.preventDefault();
      // A touch keeps its pointer to the key it began on; let go of it, so that sliding off
      // leaves the key.
      if (button.hasPointerCapture(event.pointerId)) button.releasePointerCapture(event.pointerId);
      if (button.classList.contains('held')) return;
      button.classList.add('held');
      call('korvela_key_down', ['string', 'number', 'number'], [code, 0, event.timeStamp]);
    });
    for (const type of ['pointerup', 'pointercancel', 'pointerleave']) {
      button.addEventListener(type, release);
    }
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // Once visited, the page plays with no network: the service worker keeps its files.
  // `registered` settles once the page's worker is in place or has begun to install.
  const registered = 'serviceWorker' in navigator && isSecureContext
    ? navigator.serviceWorker.register('sw.js').catch(() => {}) : Promise.resolve();

  // JavaScript and WebAssembly of two builds do not go together: fetched while a new build was
  // being copied over the old one, or kept so by an older service worker, they fail to link, to
  // compile (a file cut short) or to run, before the game starts. The page then forgets what it
  // kept and loads once more from the network; where a new service worker took the page while it
  // loaded, it loads again from that one's whole cache. Only once for each load the player asks
  // for: the page it loads so carries a mark in its address, taken away as it starts, and a marked
  // page that fails stays as it is, so a page that fails again, or has no network, is not sent
  // round a loop.
  const kReloaded = 'reloaded';
  const reloaded = new URLSearchParams(location.search).has(kReloaded);
  if (reloaded) {
    const kept = location.search.slice(1).split('&')
                     .filter((part) => part.split('=')[0] !== kReloaded);
    history.replaceState(history.state, '', location.pathname +
                         (kept.length ? '?' + kept.join('&') : '') + location.hash);
  }
  let begun = false;     // the game has started
  let switched = false;  // a new service worker took the page while it loaded
  let reloading = false;
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.addEventListener('controllerchange', () => { switched = true; });
  }
  function failedToStart(error) {
    if (begun || reloaded || reloading) return;
    reloading = true;
    trace('reloading: ' + error);
    reloadFromNetwork();
  }
  function uncaught(error) {
    if (tracing) kept.errors.push(String(error && error.message !== undefined ? error.message
                                                                               : error));
    failedToStart(error);
  }
  addEventListener('error', (event) => uncaught(event.error || event.message));
  addEventListener('unhandledrejection', (event) => uncaught(event.reason));
  async function reloadFromNetwork() {
    try {
      if (!switched && !(await newWorkerInstalled())) await forgetKept();
    } catch (error) {
      // With no network the new load shows the browser's own page for it.
    }
    location.replace(location.pathname + (location.search ? location.search + '&' : '?') +
                     kReloaded + location.hash);
  }
  // Whether a new worker, found at this load, has installed a whole build, which the new load then
  // plays from its cache. One taken away while it installs can leave its fetches of the page's
  // files unfinished, and Firefox then holds every later fetch of the same files behind them, the
  // new load's too: the page would stay black. So it is let finish, whatever comes of it.
  async function newWorkerInstalled() {
    await registered;
    const registration = navigator.serviceWorker && await navigator.serviceWorker.getRegistration();
    const worker = registration && registration.installing;
    if (!worker) return false;
    await new Promise((resolve) => {
      const check = () => {
        if (worker.state !== 'installing') resolve();
      };
      worker.addEventListener('statechange', check);
      check();
    });
    return worker.state !== 'redundant';
  }
  // Only this copy's caches: the worker names them `korvela-BUILD SCOPE` (see sw.js.in), and the
  // scope is the page's folder. Other copies of the page on the site keep theirs.
  async function forgetKept() {
    if (self.caches) {
      const scope = ' ' + new URL('.', location.href).pathname;
      const names = (await caches.keys())
                        .filter((name) => name.startsWith('korvela-') && name.endsWith(scope));
      await Promise.all(names.map((name) => caches.delete(name)));
    }
    const registration = navigator.serviceWorker && await navigator.serviceWorker.getRegistration();
    if (registration) await registration.unregister();
    // The browser's own cache takes the server's program now (a file of it cut short, fetched
    // while it was being copied, is whole by now), so the new load finds it. Its files are named
    // by their content: the script names the WebAssembly (emscripten's wasmBinaryFile), the page
    // the script.
    const program = [ownScript, typeof wasmBinaryFile === 'string' ? wasmBinaryFile : null];
    await Promise.all(program.filter(Boolean).map((file) => fetch(file, { cache: 'reload' })));
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      trace('fullscreen off');
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
      trace('fullscreen on');
    }
  }
  function trace(text) {
    if (tracing) traced('trace: ' + Math.floor(performance.now()) + ' ' + text);
  }
  function traced(line) {
    kept.lines.push(line);
    console.log(line);
  }

  document.getElementById('report-yes').addEventListener('click', () => finish(kYes));
  document.getElementById('report-no').addEventListener('click', () => finish(kNo));
  // Escape is No, answered by the key listener above before the browser would cancel the dialog.
  // A cancel that still comes is a close by some other way (requestClose(), the system's back
  // gesture), and any other way of closing is Yes, as a window's box closed without a button.
  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    finish(kClosed);
  });
  dialog.addEventListener('close', () => finish(kClosed));
  document.getElementById('new-game').addEventListener('click', () => location.reload());

  // The explorer's place, under one key of the page's storage, with the count of places written
  // to it beside it. Every tab of the site shares them: a tab writes only for a step of its own,
  // which is the newest place there is, and never again for a place it wrote already, so a tab
  // left idle cannot undo the steps of another. A step whose write failed is written as the page
  // goes away, unless another tab has written since: its place is the newer one and stands.
  // Storage may be missing or refuse (a private window, a full quota, a portal's frame, storage
  // turned off): the page says so once, beside the picture, keeps nothing and plays on.
  const kPlaceKey = 'korvela.place';
  const kCountKey = 'korvela.place.count';
  let unwritten = null;  // {text, count}: a step whose place failed to go in, and the count then
  function writtenCount() {
    return Number(localStorage.getItem(kCountKey)) || 0;
  }
  function writePlace(text, count) {
    localStorage.setItem(kPlaceKey, text);
    localStorage.setItem(kCountKey, String(count + 1));
  }
  addEventListener('pagehide', () => {
    if (unwritten === null || unwritten.count === null) return;
    try {
      if (writtenCount() === unwritten.count) writePlace(unwritten.text, unwritten.count);
    } catch (error) {
      // Still refused: nothing is kept.
    }
  });
  function cannotKeep() {
    const line = document.getElementById('unkept');
    if (!line.hidden) return;
    line.hidden = false;
    fit();
  }

  return {
    // The game has started: the page's keys go to it from now on. Returns whether the page
    // was asked for the trace.
    started() {
      running = true;
      hosted = true;
      begun = true;
      return tracing;
    },

    // The rows from `top` on, whole, that changed since the last copy; the canvas keeps the rest.
    present(rgba, top, checkpoint) {
      image.data.set(rgba, top * kWidth * 4);
      const rows = rgba.length / (kWidth * 4);
      context.putImageData(image, 0, 0, 0, top, kWidth, rows);
      lastCopy = checkpoint;
    },
    // Rows of the display canvas from `top` on, `width` pixels each, as the host scaled them.
    display(rgba, width, top) {
      layout.display(rgba, width, top);
    },
    // The display canvas's size in device pixels, width << 16 | height.
    displaySize() {
      return layout.displaySize();
    },
    // Ends after `ms`, or at once when a key arrives.
    rest(ms) {
      return rests.rest(ms);
    },
    ask(title, text) {
      document.getElementById('report-title').textContent = title;
      const lines = document.getElementById('report-lines');
      lines.replaceChildren(...text.split('\n').map((line) => {
        const p = document.createElement('p');
        p.textContent = line;
        return p;
      }));
      dialog.showModal();
      // The dialog itself takes the focus, so Space and the other keys reach the game and
      // click no button.
      focusOn(dialog);
      return new Promise((resolve) => { answer = resolve; });
    },
    ended(status) {
      running = false;
      document.getElementById('ending-text').textContent =
          'The game has ended with status ' + status + '.';
      ending.hidden = false;
      fit();
      focusOn(document.getElementById('new-game'));
    },
    // The place the last visit kept, or null.
    keptPlace() {
      try {
        return localStorage.getItem(kPlaceKey);
      } catch (error) {
        cannotKeep();
        return null;
      }
    },
    // A step of this tab's own has stood: its place is the newest, whatever another tab kept.
    keepPlace(text) {
      unwritten = { text, count: null };
      try {
        unwritten.count = writtenCount();
        writePlace(text, unwritten.count);
        unwritten = null;
      } catch (error) {
        cannotKeep();
      }
    },
    // A line of the game's trace.
    traced,
    // For the page's tests: the checkpoint of the copy the canvas shows.
    lastCopy() {
      return lastCopy;
    },
    // For the page's tests: the trace's lines and the uncaught errors from the given counts on,
    // and the page's loads in this tab.
    kept(lines, errors) {
      return { lines: kept.lines.slice(lines), errors: kept.errors.slice(errors),
               loads: kept.loads };
    },
  };
})();
