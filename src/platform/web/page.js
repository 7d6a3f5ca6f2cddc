// The page around the game: the canvas and its whole-number scaling, the keys, the report
// dialog and the end. The host in web_host.cc calls Module.korvelaPage; the listeners here call
// the host's exported functions, which run only while the game yields to the page.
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
  const tracing = new URLSearchParams(location.search).has('trace');

  let running = false;  // the game has started and not yet ended
  let wake = null;      // ends the game's current rest early
  let answer = null;    // answers the open report
  let lastCopy = 0;     // the game's checkpoint at which the copy on the canvas was taken
  const turn = new MessageChannel();

  // The largest whole number of device pixels per screen pixel that fits, so every pixel of the
  // picture is a square block; the page around it is black.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = ending.hidden ? 0 : ending.offsetHeight;
    const scale = Math.max(1, Math.floor(Math.min(innerWidth * ratio / kWidth,
                                                  (innerHeight - room) * ratio / kHeight)));
    canvas.style.width = (kWidth * scale / ratio) + 'px';
    canvas.style.height = (kHeight * scale / ratio) + 'px';
  }
  fit();
  addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  canvas.focus();

  function wakeGame() {
    if (wake) wake();
  }
  function call(name, types, values) {
    if (!running) return;
    Module.ccall(name, null, types, values);
    wakeGame();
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
    canvas.focus();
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
    if (tracing) console.log('trace: ' + Math.floor(performance.now()) + ' ' + text);
  }

  document.getElementById('report-yes').addEventListener('click', () => finish(kYes));
  document.getElementById('report-no').addEventListener('click', () => finish(kNo));
  // The browser's own way to dismiss a modal dialog is Escape's: No.
  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    finish(kNo);
  });
  // Closed any other way: Yes, as a window's box closed without a button.
  dialog.addEventListener('close', () => finish(kClosed));
  document.getElementById('new-game').addEventListener('click', () => location.reload());

  return {
    // The game has started: the page's keys go to it from now on. Returns whether the page
    // was asked for the trace.
    started() {
      running = true;
      return tracing;
    },
    // The rows from `top` on, whole, that changed since the last copy; the canvas keeps the rest.
    present(rgba, top, checkpoint) {
      image.data.set(rgba, top * kWidth * 4);
      context.putImageData(image, 0, 0, 0, top, kWidth, rgba.length / (kWidth * 4));
      lastCopy = checkpoint;
    },
    // Ends after `ms`, or at once when a key arrives. A rest of no time is still a turn of the
    // page's own work (its events first), by a message rather than a timer, which browsers
    // hold back for a few milliseconds when timers follow each other.
    rest(ms) {
      return new Promise((resolve) => {
        let timer = null;
        const done = () => {
          if (timer !== null) clearTimeout(timer);
          wake = null;
          resolve();
        };
        if (ms > 0) {
          timer = setTimeout(done, ms);
        } else {
          turn.port1.onmessage = done;
          turn.port2.postMessage(0);
        }
        wake = done;
      });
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
      dialog.focus();
      return new Promise((resolve) => { answer = resolve; });
    },
    ended(status) {
      running = false;
      document.getElementById('ending-text').textContent =
          'The game has ended with status ' + status + '.';
      ending.hidden = false;
      fit();
      document.getElementById('new-game').focus();
    },
    // For the page's tests: the checkpoint of the copy the canvas shows.
    lastCopy() {
      return lastCopy;
    },
  };
})();
