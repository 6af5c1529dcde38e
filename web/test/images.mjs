// The images the tests compare: yabane-render's 24-bit BMPs and Chromium's PNG screenshots, both
// as RGB bytes, top row first.
import { inflateSync } from 'node:zlib';

export function readBmp(bytes) {
  const offset = bytes.readUInt32LE(10);
  const width = bytes.readInt32LE(18);
  const rawHeight = bytes.readInt32LE(22);
  const height = Math.abs(rawHeight);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const source = offset + (rawHeight > 0 ? height - 1 - y : y) * stride;
    for (let x = 0; x < width; ++x) {
      rgb[(y * width + x) * 3] = bytes[source + x * 3 + 2];
      rgb[(y * width + x) * 3 + 1] = bytes[source + x * 3 + 1];
      rgb[(y * width + x) * 3 + 2] = bytes[source + x * 3];
    }
  }
  return { width, height, rgb };
}

// 8-bit RGB or RGBA, not interlaced: what Chromium writes.
export function readPng(bytes) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6))
        throw new Error(`PNG of depth ${body[8]}, colour type ${body[9]}, interlace ${body[12]}`);
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      let p;
      if (filter === 0) p = x;
      else if (filter === 1) p = x + a;
      else if (filter === 2) p = x + b;
      else if (filter === 3) p = x + ((a + b) >> 1);
      else {
        const estimate = a + b - c;
        const pa = Math.abs(estimate - a), pb = Math.abs(estimate - b), pc = Math.abs(estimate - c);
        p = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
      pixels[y * stride + i] = p & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i)
    for (let k = 0; k < 3; ++k)
      rgb[i * 3 + k] = pixels[i * channels + k];
  return { width, height, rgb };
}

// The region of an image at (left, top) of this size.
export function crop(image, left, top, width, height) {
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y)
    image.rgb.copy(rgb, y * width * 3, ((top + y) * image.width + left) * 3, ((top + y) * image.width + left + width) * 3);
  return { width, height, rgb };
}

// The first pixel where two images of the same size differ, or null.
export function firstDifference(a, b) {
  for (let i = 0; i < a.rgb.length; i += 3)
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) {
      const p = i / 3;
      return { x: p % a.width, y: Math.floor(p / a.width), got: [...a.rgb.subarray(i, i + 3)], want: [...b.rgb.subarray(i, i + 3)] };
    }
  return null;
}
