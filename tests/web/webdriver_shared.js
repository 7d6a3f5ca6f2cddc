// What the engines driven over WebDriver (Firefox's BiDi, WebKit's classic protocol) share: the
// keyboard (playwright's key names, by the browser's code, turned into WebDriver's key values, and
// the few keys that WebDriver has no value for dispatched by script, with a note) and the test of
// an element shown, run in the page.
'use strict';

// The WebDriver key values by the browser's code that the engines report for them (the keypad's
// digits as the keypad's own values, which come with the keypad's codes and Num Lock off; Enter
// as Return, since WebDriver's Enter is the keypad's); with Shift down, the printable keys give
// their shifted character, as a keyboard does.
const kPlain = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE006', NumpadEnter: '\uE007',
  ShiftLeft: '\uE008', Shift: '\uE008', ControlLeft: '\uE009', Control: '\uE009',
  AltLeft: '\uE00A', Alt: '\uE00A', Pause: '\uE00B', Escape: '\uE00C', Space: ' ',
  PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011', ArrowLeft: '\uE012',
  ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Insert: '\uE016',
  Delete: '\uE017', NumpadMultiply: '\uE024', NumpadAdd: '\uE025', NumpadSubtract: '\uE027',
  NumpadDecimal: '\uE028', NumpadDivide: '\uE029', MetaLeft: '\uE03D', ShiftRight: '\uE050',
  ControlRight: '\uE051', AltRight: '\uE052', MetaRight: '\uE053',
  Minus: '-', Equal: '=', BracketLeft: '[', BracketRight: ']', Semicolon: ';', Quote: '\'',
  Backquote: '`', Backslash: '\\', Comma: ',', Period: '.', Slash: '/',
};
const kShifted = {
  Minus: '_', Equal: '+', BracketLeft: '{', BracketRight: '}', Semicolon: ':', Quote: '"',
  Backquote: '~', Backslash: '|', Comma: '<', Period: '>', Slash: '?',
};
const kDigitsShifted = ')!@#$%^&*(';
for (let i = 0; i < 10; ++i) kPlain[`Numpad${i}`] = String.fromCharCode(0xe01a + i);
for (let i = 1; i <= 12; ++i) kPlain[`F${i}`] = String.fromCharCode(0xe030 + i);

function keyValue(code, shift) {
  let match = /^Key([A-Z])$/.exec(code);
  if (match) return shift ? match[1] : match[1].toLowerCase();
  match = /^Digit(\d)$/.exec(code);
  if (match) return shift ? kDigitsShifted[match[1]] : match[1];
  if (shift && kShifted[code]) return kShifted[code];
  return kPlain[code];
}

// The keyboard as playwright's: keys by code, "Shift+" and the like before them. `send(type,
// value)` gives the engine a key value going 'down' or 'up'; `evaluate(fn, ...args)` runs a
// function in the page, for the keys with no value (the lock keys, the menu key).
class Keyboard {
  constructor(engine, send, evaluate) {
    this.engine = engine;
    this.send = send;
    this.evaluate = evaluate;
    this.shifts = new Set();  // the Shift keys down
    this.scripted = new Set();
  }
  async down(code) {
    if (/^Shift/.test(code)) this.shifts.add(code);
    const value = keyValue(code, this.shifts.size > 0);
    if (value !== undefined) return this.send('down', value);
    return this.script('keydown', code);
  }
  async up(code) {
    const value = keyValue(code, this.shifts.size > 0);
    this.shifts.delete(code);
    if (value !== undefined) return this.send('up', value);
    return this.script('keyup', code);
  }
  async press(keys) {
    const parts = keys.split('+');
    for (const part of parts) await this.down(part);
    for (const part of parts.reverse()) await this.up(part);
  }
  async script(type, code) {
    if (!this.scripted.has(code)) {
      this.scripted.add(code);
      console.log(`  - skipped in ${this.engine}: ${code} from the keyboard (WebDriver has no ` +
                  'such key); dispatched by script instead');
    }
    await this.evaluate((eventType, eventCode) => {
      dispatchEvent(new KeyboardEvent(eventType, { code: eventCode, key: eventCode,
                                                   bubbles: true, cancelable: true }));
    }, type, code);
  }
}

// In the page: whether the element of `query` is there and shown, as playwright's isVisible.
function isShown(query) {
  const element = document.querySelector(query);
  if (!element) return false;
  const box = element.getBoundingClientRect();
  return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== 'hidden';
}

module.exports = { Keyboard, isShown };
