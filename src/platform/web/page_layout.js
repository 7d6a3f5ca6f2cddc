// The page's layout: the picture's place and size in the page, the display canvas that shows it
// at exactly its size in device pixels, and the touch keys' place and size. page.js calls it, and
// through page.js the host puts the display canvas's rows; `hosted` says whether the host has
// started, from when it takes the display's new sizes.
Module.korvelaLayout = function (hosted) {
  'use strict';
  const kWidth = 640;
  const kHeight = 480;
  // The part of the room a picture at whole pixels must fill.
  const kFillsMost = 0.9;
  // The touch keys' margin around them, in CSS pixels (as in the page's style).
  const kTouchMargin = 12;

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const display = document.getElementById('display');
  const displayContext = display.getContext('2d');
  const ending = document.getElementById('ending');
  const unkept = document.getElementById('unkept');
  const notices = document.getElementById('notices');
  const touchKeys = document.getElementById('touch-keys');

  // The largest whole number of device pixels per screen pixel that fits, so every pixel of the
  // picture is a square block, wherever that fills most of the room; where it would leave the
  // picture under 90 % of the room's width or height (a phone, a small window), the largest 4:3
  // picture of whole device pixels the room holds, sharp. The page around it is black. The lines
  // below it (the place that cannot be kept, the end) take their room from it, and so do the
  // touch keys, below the picture or beside it (placeTouchKeys).
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    let room = { width: innerWidth,
                 height: innerHeight - unkept.offsetHeight - ending.offsetHeight };
    if (!touchKeys.hidden) room = placeTouchKeys(room.width, room.height);
    const size = pictureSize(room.width * ratio, room.height * ratio, ratio);
    for (const shown of [canvas, display]) {
      shown.style.width = (size.width / ratio) + 'px';
      shown.style.height = (size.height / ratio) + 'px';
    }
    placeOnDevicePixels(ratio);
    asked = size;
    resizeDisplay(observedBox || size);
    // The link to the notices shows only in the black below the picture.
    const below = innerHeight - stage.getBoundingClientRect().bottom;
    notices.style.visibility = below >= notices.offsetHeight + 3 ? 'visible' : 'hidden';
  }

  // The picture's size in device pixels in a room of `width` x `height` device pixels, with
  // `ratio` device pixels to a CSS pixel. Where that is a whole number, a size that is not a whole
  // multiple is made whole CSS pixels too: a browser that draws a box's edges at whole CSS pixels
  // (Chromium emulating another screen) then shows it at its size all the same.
  function pictureSize(width, height, ratio) {
    const fitting = Math.max(Math.min(width / kWidth, height / kHeight), 1 / kWidth);
    const whole = Math.floor(fitting);
    if (whole >= 1 && whole >= kFillsMost * fitting) {
      return { width: kWidth * whole, height: kHeight * whole };
    }
    const step = Number.isInteger(ratio) ? ratio : 1;
    const across = Math.max(Math.floor(width / step), 1);
    const down = Math.max(Math.floor(height / step), 1);
    const fill = across * kHeight >= down * kWidth
      ? { width: Math.floor(down * kWidth / kHeight), height: down }
      : { width: across, height: Math.floor(across * kHeight / kWidth) };
    return { width: Math.max(fill.width, 1) * step, height: Math.max(fill.height, 1) * step };
  }

  // Moves the picture by less than a pixel, so that its corner lies on a device pixel (on a CSS
  // pixel too where a CSS pixel is a whole number of them): centring can leave it between two,
  // and the browser would then spread each of its pixels over two.
  function placeOnDevicePixels(ratio) {
    stage.style.left = '0px';
    stage.style.top = '0px';
    const box = display.getBoundingClientRect();
    const step = Number.isInteger(ratio) ? 1 : 1 / ratio;
    const snap = (value) => Math.round(value / step) * step - value;
    stage.style.left = snap(box.left) + 'px';
    stage.style.top = snap(box.top) + 'px';
  }

  // The touch keys' size in CSS pixels: full, the least that a finger still hits, and the least
  // of all, for a page too narrow for even that.
  const kKeyFull = 64;
  const kKeyLeast = 44;
  const kKeyTiny = 24;
  // The room the keys of `key` CSS pixels take: beside the picture on each side, below it, and
  // across the page side by side.
  function keyRoom(key) {
    touchKeys.style.setProperty('--key', key + 'px');
    const arrows = document.getElementById('touch-arrows');
    const actions = document.getElementById('touch-actions');
    return { side: Math.max(arrows.offsetWidth, actions.offsetWidth) + kTouchMargin,
             below: Math.max(arrows.offsetHeight, actions.offsetHeight) + 2 * kTouchMargin,
             across: arrows.offsetWidth + actions.offsetWidth + 3 * kTouchMargin };
  }
  // Places the touch keys and gives the room they leave the picture. Held across, the keys stand
  // beside the picture where it then keeps at least half the page's height (at full size, else
  // at the least size); else below it, where that leaves it half the height; else over the black
  // bars at the picture's sides. Below the picture (held upright, always) they are as large as
  // the page's width allows, so that they never overlap the picture or leave the page.
  function placeTouchKeys(width, height) {
    const tallEnough = (w, h) => Math.min(w / kWidth, h / kHeight) * kHeight >= height / 2;
    const place = (beside, key) => {
      document.documentElement.classList.toggle('keys-beside', beside);
      return keyRoom(key);
    };
    const across = width > height;
    if (across) {
      for (const key of [kKeyFull, kKeyLeast]) {
        const side = place(true, key).side;
        if (tallEnough(width - 2 * side, height)) return { width: width - 2 * side, height };
      }
    }
    let key = kKeyFull;
    while (key > kKeyTiny && place(false, key).across > width) --key;
    if (across) {
      while (key > kKeyLeast && !tallEnough(width, height - place(false, key).below)) --key;
      if (!tallEnough(width, height - place(false, key).below)) {
        place(true, kKeyLeast);
        return { width, height };
      }
    }
    return { width, height: Math.max(height - place(false, key).below, 1) };
  }

  // The display canvas is exactly as large as its box in device pixels, as the browser tells
  // them where it can, so that the browser shows it as it is. The browser may round the box's
  // edges otherwise than the layout: its word is taken where it differs from the size asked for
  // by a pixel at most (a browser emulating another screen tells the box's size in CSS pixels
  // instead). A new size blanks the canvas, and the host then puts the whole picture at that
  // size: once the game has started (the host asks for the size itself when it starts, and its
  // picture follows the size after the end too).
  let asked = { width: kWidth, height: kHeight };
  let observedBox = null;
  if (window.ResizeObserver) {
    try {
      new ResizeObserver((entries) => {
        const box = entries[entries.length - 1].devicePixelContentBoxSize;
        observedBox = box && box[0] && { width: box[0].inlineSize, height: box[0].blockSize };
        resizeDisplay(observedBox || asked);
      }).observe(display, { box: 'device-pixel-content-box' });
    } catch (error) {
      // An engine that cannot tell the device pixels of a box: the size asked for.
    }
  }
  function resizeDisplay(box) {
    const near = (a, b) => Math.abs(a - b) <= 1;
    const { width, height } = near(box.width, asked.width) && near(box.height, asked.height)
      ? box : asked;
    if (display.width === width && display.height === height) return;
    display.width = width;
    display.height = height;
    if (hosted()) Module['_korvela_display_size'](width, height);
  }

  return {
    fit,
    // Rows from `top` on of `width` pixels (`rgba` their bytes) put on the display canvas.
    display(rgba, width, top) {
      displayContext.putImageData(new ImageData(rgba, width), 0, top);
    },
    displaySize() {
      return display.width << 16 | display.height;
    },
  };
};
