// The pair of 400 × 400 images in device pixels, one image pixel to one screen pixel at any
// devicePixelRatio. The browser lays boxes out in 1/64 CSS pixels, so a canvas is only on the
// device's grid where its place and size, in device pixels, are multiples of the grid step: the
// least whole number of device pixels that is a whole number of 1/64 CSS pixels (1 at ratios 1
// and 2, 5 at 1.25, 3 at 1.5 and 3). Each image therefore sits in a canvas of its own placed on
// that grid, at the offset that puts the image where it belongs, the canvas's margin painted in
// the surround. The pair, its images 24 device pixels apart, is centred on the viewport; a change
// of the ratio (zoom, another screen) or of the viewport places and paints it again. Where no step
// of at most 64 device pixels exists, onInexact is told the ratio and the images are drawn as
// near as the browser allows.

export const kField = 400;
export const kGap = 24;

// The grid step in device pixels at this ratio; none when above 64.
export function gridStep(ratio) {
  for (let step = 1; step <= 64; ++step) {
    const units = (step * 64) / ratio;
    if (Math.abs(units - Math.round(units)) < 1e-6)
      return step;
  }
  return null;
}

// Where the pair's first image goes, in device pixels, for a viewport of this size in CSS pixels.
export function pairPlace(viewportWidth, viewportHeight, ratio) {
  const width = 2 * kField + kGap;
  return {
    left: Math.max(0, Math.floor((Math.round(viewportWidth * ratio) - width) / 2)),
    top: Math.max(0, Math.floor((Math.round(viewportHeight * ratio) - kField) / 2)),
  };
}

// A canvas on the grid that holds an image at device pixel (x, y): its place, size and the
// image's offset in it, all in device pixels.
export function canvasAround(x, y, step) {
  const left = Math.floor(x / step) * step, top = Math.floor(y / step) * step;
  const imageX = x - left, imageY = y - top;
  return {
    left, top, imageX, imageY,
    width: Math.ceil((imageX + kField) / step) * step,
    height: Math.ceil((imageY + kField) / step) * step,
  };
}

export class PixelPair {
  // test, comparison: the canvases; surround: the CSS colour around the images.
  constructor(test, comparison, { surround = '#ffffff', onInexact = () => {} } = {}) {
    this.test = test;
    this.comparison = comparison;
    this.surround = surround;
    this.onInexact = onInexact;
    this.images = null;
    this.layout = { comparisonLeft: false, offsetX: 0, offsetY: 0 };
    window.addEventListener('resize', () => this.place());
    this.watchRatio();
  }

  // Shows the images ({ width, height, rgba: RGBA bytes, read when the pair is placed }); layout: which side the comparison takes and the
  // pair's move in device pixels.
  show(testImage, comparisonImage, layout = {}) {
    this.images = { test: testImage, comparison: comparisonImage };
    this.layout = { comparisonLeft: false, offsetX: 0, offsetY: 0, ...layout };
    this.place();
    for (const canvas of [this.test, this.comparison])
      canvas.hidden = false;
  }

  // Takes the images off the screen (the surround alone); show() puts them back.
  hide() {
    this.images = null;
    for (const canvas of [this.test, this.comparison])
      canvas.hidden = true;
  }

  watchRatio() {
    const media = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    media.addEventListener('change', () => {
      this.place();
      this.watchRatio();
    }, { once: true });
  }

  place() {
    const ratio = window.devicePixelRatio;
    const step = gridStep(ratio);
    const at = pairPlace(window.innerWidth, window.innerHeight, ratio);
    const { comparisonLeft, offsetX, offsetY } = this.layout;
    const order = comparisonLeft ? [this.comparison, this.test] : [this.test, this.comparison];
    order.forEach((canvas, i) => {
      const box = canvasAround(at.left + offsetX + i * (kField + kGap), at.top + offsetY, step ?? 1);
      canvas.width = box.width;
      canvas.height = box.height;
      canvas.dataset.imageX = String(box.imageX);
      canvas.dataset.imageY = String(box.imageY);
      canvas.style.width = `${box.width / ratio}px`;
      canvas.style.height = `${box.height / ratio}px`;
      canvas.style.left = `${box.left / ratio}px`;
      canvas.style.top = `${box.top / ratio}px`;
      const context = canvas.getContext('2d');
      context.imageSmoothingEnabled = false;
      context.fillStyle = this.surround;
      context.fillRect(0, 0, box.width, box.height);
      const image = this.images && (canvas === this.test ? this.images.test : this.images.comparison);
      if (image) {
        const rgba = new Uint8ClampedArray(image.rgba.buffer, image.rgba.byteOffset, image.rgba.length);
        context.putImageData(new ImageData(rgba, image.width, image.height), box.imageX, box.imageY);
      }
    });
    if (step === null)
      this.onInexact(ratio);
  }
}
