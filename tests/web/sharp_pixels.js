// The browser checks' measure of a picture shown at a size that is no whole multiple: a
// screenshot against three renderings of the canvas's exact 640 x 480 pixels at the shown size.
// The ideal is grown by the smallest whole multiple k that reaches the size, with
// nearest-neighbour sampling, then sampled at each device pixel's centre with linear filtering;
// the others are plain nearest-neighbour (uneven) and plain bilinear (blurred). The same rules
// as the window's (tests/e2e/e2e_sharp.cc).
'use strict';

const zlib = require('zlib');

// The mean distance per channel from the ideal, over the pixels where the renderings disagree,
// that a sharp picture keeps within: our scaler rounds each blend to whole bytes.
const kMostFromIdeal = 0.5;

// The chunks of a PNG file that say what it holds: its size, its colour type and its data.
function pngChunks(data) {
  let offset = 8;
  const idat = [];
  const header = { width: 0, height: 0, depth: 0, colourType: 0, interlace: 0 };
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      header.width = body.readUInt32BE(0);
      header.height = body.readUInt32BE(4);
      header.depth = body[8];
      header.colourType = body[9];
      header.interlace = body[12];
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  return { ...header, rows: zlib.inflateSync(Buffer.concat(idat)) };
}

// An 8-bit RGB or RGBA PNG (a browser's screenshot) as {width, height, rgb}, three bytes a pixel,
// its rows' filters undone.
function pngPixels(data) {
  const png = pngChunks(data);
  const channels = { 2: 3, 6: 4 }[png.colourType];
  if (png.depth !== 8 || !channels || png.interlace !== 0) {
    throw new Error(`a PNG of depth ${png.depth}, colour type ${png.colourType}`);
  }
  const stride = png.width * channels;
  const line = Buffer.alloc(stride);
  const above = Buffer.alloc(stride);
  const rgb = new Uint8Array(png.width * png.height * 3);
  for (let y = 0; y < png.height; ++y) {
    const start = y * (stride + 1);
    const filter = png.rows[start];
    for (let i = 0; i < stride; ++i) {
      const raw = png.rows[start + 1 + i];
      const left = i >= channels ? line[i - channels] : 0;
      const up = above[i];
      const corner = i >= channels ? above[i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      line[i] = (raw + predicted) & 0xff;
    }
    for (let x = 0; x < png.width; ++x) {
      rgb.set(line.subarray(x * channels, x * channels + 3), (y * png.width + x) * 3);
    }
    line.copy(above);
  }
  return { width: png.width, height: png.height, rgb };
}

// Linear filtering along `size` samples (centres at i + 0.5) at `at`: the two samples and the
// weight of the second.
function linearTaps(at, size) {
  const u = at - 0.5;
  const base = Math.floor(u);
  const clamp = (i) => Math.min(Math.max(i, 0), size - 1);
  return [clamp(base), clamp(base + 1), u - base];
}

// Checks the shot's rectangle {left, top, width, height} (device pixels) against the picture
// ({width, height, rgb} of the canvas). Gives the measures and whether every rule holds: over the
// pixels where the renderings disagree, the shot is within kMostFromIdeal of the ideal on average
// and much closer (a quarter of the distance at most) to it than to either other (to nearest
// alone when shrunk, where the ideal is the bilinear); every device pixel wholly inside a picture pixel's block has its colour exactly;
// every other one lies, channel by channel, between the picture pixels its span touches; with
// `bars`, the shot is black beside and above the rectangle.
function measureSharp(picture, shot, rect, bars = true) {
  const { left, top, width, height } = rect;
  const pw = picture.width;
  const ph = picture.height;
  const k = Math.max(Math.ceil(width / pw), Math.ceil(height / ph));
  const at = (x, y, c) => picture.rgb[(y * pw + x) * 3 + c];
  const blend = (tx, ty, divisor, c) => {
    const row = (y) => at(Math.floor(tx[0] / divisor), y, c) * (1 - tx[2]) +
                       at(Math.floor(tx[1] / divisor), y, c) * tx[2];
    return row(Math.floor(ty[0] / divisor)) * (1 - ty[2]) +
           row(Math.floor(ty[1] / divisor)) * ty[2];
  };
  const covering = (device, shown, pixels) => [
    Math.min(Math.max(Math.floor(device * pixels / shown), 0), pixels - 1),
    Math.min(Math.max(Math.ceil((device + 1) * pixels / shown) - 1, 0), pixels - 1)];
  const m = { disagreeing: 0, ideal: 0, nearest: 0, bilinear: 0, solid: 0, solidWrong: 0,
              blends: 0, blendsOutside: 0, barsLit: 0, firstWrong: null };
  for (let y = 0; y < height; ++y) {
    const cy = (y + 0.5) / height;
    const iy = linearTaps(cy * ph * k, ph * k);
    const by = linearTaps(cy * ph, ph);
    const ny = Math.min(Math.floor(cy * ph), ph - 1);
    const [rowLow, rowHigh] = covering(y, height, ph);
    for (let x = 0; x < width; ++x) {
      const cx = (x + 0.5) / width;
      const ix = linearTaps(cx * pw * k, pw * k);
      const bx = linearTaps(cx * pw, pw);
      const nx = Math.min(Math.floor(cx * pw), pw - 1);
      const [columnLow, columnHigh] = covering(x, width, pw);
      const got = (left + x + (top + y) * shot.width) * 3;
      let disagree = false;
      let ideal = 0;
      let nearest = 0;
      let bilinear = 0;
      let outside = false;
      let exact = true;
      for (let c = 0; c < 3; ++c) {
        const shown = shot.rgb[got + c];
        const wantIdeal = blend(ix, iy, k, c);
        const wantNearest = at(nx, ny, c);
        const wantBilinear = blend(bx, by, 1, c);
        disagree = disagree || Math.abs(wantIdeal - wantNearest) >= 1 ||
                   Math.abs(wantIdeal - wantBilinear) >= 1;
        ideal += Math.abs(shown - wantIdeal);
        nearest += Math.abs(shown - wantNearest);
        bilinear += Math.abs(shown - wantBilinear);
        let lowest = 255;
        let highest = 0;
        for (let py = rowLow; py <= rowHigh; ++py) {
          for (let px = columnLow; px <= columnHigh; ++px) {
            lowest = Math.min(lowest, at(px, py, c));
            highest = Math.max(highest, at(px, py, c));
          }
        }
        outside = outside || shown < lowest || shown > highest;
        exact = exact && shown === at(columnLow, rowLow, c);
      }
      if (disagree) {
        ++m.disagreeing;
        m.ideal += ideal;
        m.nearest += nearest;
        m.bilinear += bilinear;
      }
      if (columnLow === columnHigh && rowLow === rowHigh) {
        ++m.solid;
        if (!exact && m.solidWrong++ === 0) m.firstWrong = [x, y];
      } else {
        ++m.blends;
        if (outside) ++m.blendsOutside;
      }
    }
  }
  if (bars) {
    for (let y = 0; y < top + height; ++y) {
      for (let x = 0; x < shot.width; ++x) {
        if (y >= top && x >= left && x < left + width) continue;
        const i = (y * shot.width + x) * 3;
        if (shot.rgb[i] || shot.rgb[i + 1] || shot.rgb[i + 2]) ++m.barsLit;
      }
    }
  }
  const n = Math.max(m.disagreeing * 3, 1);
  const shrunk = width <= pw && height <= ph;
  const others = shrunk ? m.nearest : Math.min(m.nearest, m.bilinear);
  const ok = m.disagreeing > 0 && 4 * m.ideal <= others && m.ideal / n <= kMostFromIdeal &&
             m.solidWrong === 0 && m.blendsOutside === 0 && m.barsLit === 0;
  const text = `over ${m.disagreeing} pixels where the renderings disagree, the mean distance ` +
               `per channel: ideal ${(m.ideal / n).toFixed(2)}, nearest ` +
               `${(m.nearest / n).toFixed(2)}, bilinear ${(m.bilinear / n).toFixed(2)}; ` +
               `${m.solidWrong} of ${m.solid} solid pixels wrong` +
               (m.firstWrong ? ` (the first at ${m.firstWrong})` : '') +
               `; ${m.blendsOutside} of ${m.blends} blends outside their neighbours; ` +
               `${m.barsLit} lit pixels in the bars`;
  return { ok, text, k, measures: m };
}

module.exports = { pngChunks, pngPixels, measureSharp };
