// The game's rests on the page, and the wake that ends the current one early when a key arrives.
// `clock` gives setTimeout, clearTimeout and MessageChannel: the page's own (window), or a test's.
Module.korvelaRests = function (clock) {
  'use strict';
  let wake = null;  // ends the current rest early
  let rests = 0;    // the number of the latest rest, carried by its message
  const turn = new clock.MessageChannel();

  return {
    // Ends after `ms`, or at once when woken. A rest of no time is still a turn of the page's
    // own work (its events first), by a message rather than a timer, which browsers hold back
    // for a few milliseconds when timers follow each other. A rest ends once: whatever ends it
    // later (its timer, its message coming after a key woke it) does nothing, and it never takes
    // the wake of the rest after it.
    rest(ms) {
      return new Promise((resolve) => {
        const number = ++rests;
        let timer = null;
        let ended = false;
        const done = () => {
          if (ended) return;
          ended = true;
          if (timer !== null) clock.clearTimeout(timer);
          if (wake === done) wake = null;
          if (turn.port1.onmessage === heard) turn.port1.onmessage = null;
          resolve();
        };
        const heard = (event) => {
          if (event.data === number) done();
        };
        if (ms > 0) {
          timer = clock.setTimeout(done, ms);
        } else {
          turn.port1.onmessage = heard;
          turn.port2.postMessage(number);
        }
        wake = done;
      });
    },
    // Ends the current rest, if the game rests.
    wake() {
      if (wake) wake();
    },
  };
};
