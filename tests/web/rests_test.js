// The page's rests and their wake, in Node on a clock the test drives: timers that fire only when
// the test says, and a message channel whose messages arrive only when the test hands them on,
// as the page's next turn would. Each case is a sequence of rests, keys, timers and messages.
//
//   node rests_test.js RESTS_JS
'use strict';

const fs = require('fs');
const vm = require('vm');

const [restsFile] = process.argv.slice(2);
const source = fs.readFileSync(restsFile, 'utf8');

// A fresh copy of the page's rests on a clock of the test's own.
function makeRests() {
  const timers = new Map();
  let nextTimer = 1;
  const channels = [];
  class MessageChannel {
    constructor() {
      this.queue = [];
      this.port1 = { onmessage: null };
      this.port2 = { postMessage: (data) => this.queue.push(data) };
      channels.push(this);
    }
  }
  const clock = {
    setTimeout(callback, ms) {
      timers.set(nextTimer, { callback, ms });
      return nextTimer++;
    },
    clearTimeout(id) {
      timers.delete(id);
    },
    MessageChannel,
  };
  const sandbox = { Module: {} };
  vm.runInNewContext(source, sandbox, { filename: restsFile });
  const rests = sandbox.Module.korvelaRests(clock);
  if (channels.length !== 1) throw new Error(`the rests made ${channels.length} channels`);
  const [channel] = channels;
  return {
    rests,
    channel,
    timers,
    // A rest, with whether it has ended so far.
    rest(ms) {
      const rest = { ended: false };
      rests.rest(ms).then(() => { rest.ended = true; });
      return rest;
    },
    // The oldest message posted reaches the channel's listener, if it has one.
    deliver() {
      if (channel.queue.length === 0) throw new Error('no message is on its way');
      const data = channel.queue.shift();
      if (channel.port1.onmessage) channel.port1.onmessage({ data });
    },
    fireTimers() {
      for (const [id, timer] of [...timers]) {
        timers.delete(id);
        timer.callback();
      }
    },
  };
}

// Lets the promises of ended rests run their reactions.
const settle = () => new Promise((resolve) => setImmediate(resolve));

function expect(holds, what) {
  if (!holds) throw new Error(what);
}

const cases = {
  async 'a key wakes a rest of no time; its late message leaves the next rest\'s wake alone'(t) {
    const first = t.rest(0);
    t.rests.wake();
    await settle();
    expect(first.ended, 'the key did not end the rest of no time');
    const listening = t.channel.port1.onmessage !== null;
    // The game rests on a timer next; the first rest's message comes now, late.
    const second = t.rest(250);
    t.deliver();
    await settle();
    expect(!second.ended, 'the late message ended the rest on a timer');
    t.rests.wake();
    await settle();
    expect(second.ended, 'a key during the rest on a timer did not wake the game');
    expect(t.timers.size === 0, 'the woken rest left its timer running');
    expect(!listening, 'the woken rest still listened for its message');
  },

  async 'the late message of a woken rest does not end the next rest of no time'(t) {
    t.rest(0);
    t.rests.wake();
    const second = t.rest(0);
    t.deliver();
    await settle();
    expect(!second.ended, 'the first rest\'s message ended the second');
    t.deliver();
    await settle();
    expect(second.ended, 'the second rest\'s own message did not end it');
  },

  async 'a rest of no time ends on its message, and a key then wakes the next rest'(t) {
    const first = t.rest(0);
    await settle();
    expect(!first.ended, 'the rest of no time ended before the page had its turn');
    t.deliver();
    await settle();
    expect(first.ended, 'its message did not end the rest of no time');
    const second = t.rest(100);
    t.rests.wake();
    await settle();
    expect(second.ended, 'a key did not wake the rest after it');
  },

  async 'a rest on a timer ends on its timer, and a key then wakes the next rest'(t) {
    const first = t.rest(50);
    expect([...t.timers.values()].map((timer) => timer.ms).join() === '50',
           'the rest did not set one timer of 50 ms');
    t.fireTimers();
    await settle();
    expect(first.ended, 'its timer did not end the rest');
    // A key between rests wakes nothing, and takes nothing from the next rest.
    t.rests.wake();
    const second = t.rest(50);
    await settle();
    expect(!second.ended, 'a key before the rest ended it');
    t.rests.wake();
    await settle();
    expect(second.ended, 'a key did not wake the rest after it');
    expect(t.timers.size === 0, 'the woken rest left its timer running');
  },
};

(async () => {
  let failed = 0;
  for (const [name, run] of Object.entries(cases)) {
    try {
      await run(makeRests());
      console.log(`ok ${name}`);
    } catch (error) {
      ++failed;
      console.log(`FAIL ${name}: ${error.message}`);
    }
  }
  process.exit(failed > 0 ? 1 : 0);
})();
