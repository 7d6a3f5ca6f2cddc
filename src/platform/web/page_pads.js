// The page's gamepads: those with the standard mapping, polled at every frame the page draws
// while the browser lists any pad (one connected before the page loaded is there at once; one
// that comes later the browser announces). Their buttons and left stick go to the host, which
// turns them into keys as the window does. With no pad the page draws no frames for them. page.js
// calls it with its side: whether the game runs, whether the report awaits an answer, the
// answer's end, and the call of the host's exported functions.
Module.korvelaPads = function (running, answering, finish, call) {
  'use strict';
  // In the report, A and Start are Yes, B and Back No, as Return and Escape are; the press that
  // answers goes no further.
  const pads = new Map();  // by the pad's place in the list: the buttons down, the stick
  let polling = false;
  function answerWithPad(button) {
    // The host knows what each button presses. Called straight, not through ccall, which gives
    // a promise while the game waits for the answer.
    // It answers Yes (1), No (0), or neither (-1).
    const given = Module['_korvela_pad_answer'](button);
    if (given < 0) return false;
    finish(given);
    return true;
  }
  function listedPads() {
    if (!navigator.getGamepads) return [];
    return [...navigator.getGamepads()].filter((pad) => pad && pad.connected);
  }
  function pollPads() {
    const listed = listedPads();
    if (running()) takePads(listed);
    polling = listed.length > 0 || pads.size > 0;
    if (polling) requestAnimationFrame(pollPads);
  }
  function startPolling() {
    if (polling) return;
    polling = true;
    requestAnimationFrame(pollPads);
  }
  addEventListener('gamepadconnected', startPolling);
  if (listedPads().length > 0) startPolling();
  function takePads(listed) {
    const now = performance.now();
    const present = new Set();
    for (const pad of listed) {
      if (pad.mapping !== 'standard') continue;
      present.add(pad.index);
      let seen = pads.get(pad.index);
      if (!seen) {
        seen = { down: new Set(), answered: new Set(), x: 0, y: 0 };
        pads.set(pad.index, seen);
      }
      pad.buttons.forEach((button, index) => {
        if (button.pressed === seen.down.has(index)) return;
        if (button.pressed) {
          seen.down.add(index);
          if (answering() && answerWithPad(index)) {
            seen.answered.add(index);
            return;
          }
        } else {
          seen.down.delete(index);
          if (seen.answered.delete(index)) return;
        }
        call('korvela_pad_button', ['number', 'number', 'number', 'number'],
             [pad.index, index, button.pressed ? 1 : 0, now]);
      });
      const x = pad.axes[0] || 0;
      const y = pad.axes[1] || 0;
      if (x !== seen.x || y !== seen.y) {
        seen.x = x;
        seen.y = y;
        call('korvela_pad_stick', ['number', 'number', 'number', 'number'], [pad.index, x, y, now]);
      }
    }
    for (const index of [...pads.keys()]) {
      if (present.has(index)) continue;
      pads.delete(index);
      call('korvela_pad_gone', ['number', 'number'], [index, now]);
    }
  }
};
