// The page's layout: the picture's place and size in the page, the display canvas that shows it
// sharp where its size is no whole multiple, and the touch keys' place and size. page.js calls
// it with the copy's pixels (`image`, the ImageData it puts on the game's canvas).
Module.korvelaLayout = function (image) {
  'use strict';
  const kWidth = 640;
  const kHeight = 480;
  // The part of the room a picture at whole pixels must fill.
  const kFillsMost = 0.9;
  // The touch keys' margin around them, in CSS pixels (as in the page's style).
  const kTouchMargin = 12;

  const canvas = document.getElementById('screen');
  const ending = document.getElementById('ending');
  const unkept = document.getElementById('unkept');
  const notices = document.getElementById('notices');
  const touchKeys = document.getElementById('touch-keys');

  // The largest whole number of device pixels per screen pixel that fits, so every pixel of the
  // picture is a square block, wherever that fills most of the room; where it would leave the
  // picture under 90 % of the room's width or height (a phone, a small window), the picture is
  // scaled to fit instead, 4:3 kept and its pixels even and sharp (showPicture). The page around
  // it is black. The lines below it (the place that cannot be kept, the end) take their room from
  // it, and so do the touch keys, below the picture or beside it (placeTouchKeys).
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    let room = { width: innerWidth,
                 height: innerHeight - unkept.offsetHeight - ending.offsetHeight };
    if (!touchKeys.hidden) room = placeTouchKeys(room.width, room.height);
    const fitting = Math.max(Math.min(room.width * ratio / kWidth, room.height * ratio / kHeight),
                             1 / kWidth);
    const whole = Math.floor(fitting);
    const scale = whole >= kFillsMost * fitting ? whole : fitting;
    canvas.style.width = (kWidth * scale / ratio) + 'px';
    canvas.style.height = (kHeight * scale / ratio) + 'px';
    showPicture(scale);
    // The link to the notices shows only in the black below the picture.
    const below = innerHeight - document.getElementById('stage').getBoundingClientRect().bottom;
    notices.style.visibility = below >= notices.offsetHeight + 3 ? 'visible' : 'hidden';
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

  // The picture at a whole number of device pixels per pixel is the game's canvas itself, each
  // pixel a block. At any other size the display canvas shows it instead: the picture grown by
  // the smallest whole number k that reaches the size, block for block, into k x 640 by k x 480
  // device pixels, and brought to the size by the browser's smooth scaling, so that only the
  // device pixel at a block's edge blends two pixels and every pixel is the same size. Below
  // 1 x, k is 1: the picture shrunk smoothly, every row and column of it blended in.
  const display = document.getElementById('display');
  const displayContext = display.getContext('2d');
  let shownMultiple = 0;  // k of the display canvas; 0 while the game's canvas shows itself
  function showPicture(scale) {
    const whole = scale >= 1 && Math.abs(scale - Math.round(scale)) < 1e-6;
    const multiple = whole ? 0 : Math.max(1, Math.ceil(scale - 1e-6));
    display.style.width = canvas.style.width;
    display.style.height = canvas.style.height;
    if (multiple === shownMultiple) return;
    shownMultiple = multiple;
    display.hidden = multiple === 0;
    // A display canvas not shown keeps no pixels.
    display.width = kWidth * multiple;
    display.height = kHeight * multiple;
    if (multiple === 0) return;
    showRows(0, kHeight);
  }
  // The rows from `top` on, `count` of them, grown into the display canvas from the copy's own
  // pixels: each pixel k times along its row, each row k times. (Drawn from the game's canvas
  // with drawImage instead, the same rows cost the browser a third more processor time.)
  const shownPixels = new Uint32Array(image.data.buffer);
  function showRows(top, count) {
    if (shownMultiple === 0) return;
    const k = shownMultiple;
    const width = kWidth * k;
    const band = displayContext.createImageData(width, count * k);
    const grown = new Uint32Array(band.data.buffer);
    for (let row = 0; row < count; ++row) {
      const from = (top + row) * kWidth;
      const to = row * k * width;
      for (let x = 0; x < kWidth; ++x) grown.fill(shownPixels[from + x], to + x * k, to + x * k + k);
      for (let copy = 1; copy < k; ++copy) grown.copyWithin(to + copy * width, to, to + width);
    }
    displayContext.putImageData(band, 0, top * k);
  }

  return { fit, showRows };
};
