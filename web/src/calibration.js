// Before the first trial, the screen and the eye as the participant measures them, keys only:
//   card        an ID-1 card (a bank or ID card, 85.60 × 53.98 mm) drawn on the screen, resized
//               with ← and → (Shift: ten pixels) until it matches a real card held against the
//               screen, Enter to confirm: the pixel pitch is 85.60 mm over the card's width in
//               device pixels.
//   blind spot  the right eye covered, the left fixing a square on the right; a dot moves to the
//               left from it, and Space is pressed when it disappears, five times: the viewing
//               distance is the dot's mean distance from the square (mm, at the pitch measured) over
//               tan 13.5°, where the blind spot lies.
// Both are drawn in device pixels (one canvas pixel one screen pixel).

export const kCardWidthMm = 85.6;
export const kCardHeightMm = 53.98;
export const kBlindSpotDegrees = 13.5;
export const kBlindSpotTries = 5;

export function pitchFromCard(cardPixels) {
  return kCardWidthMm / cardPixels;
}

export function distanceFromBlindSpot(pixelsFromFixation, pitchMm) {
  const mean = pixelsFromFixation.reduce((a, b) => a + b, 0) / pixelsFromFixation.length;
  return (mean * pitchMm) / Math.tan((kBlindSpotDegrees * Math.PI) / 180);
}

const kWords = {
  card: {
    ja: 'カード（キャッシュカードなど）を画面の長方形に重ね、← → で大きさを合わせて Enter を押してください（Shift で速く）。',
    en: 'Hold a card (a bank card, say) against the rectangle; make it the same size with Left and Right (Shift: faster), then press Enter.',
  },
  blindSpot: {
    ja: '右目を手で覆い、左目で右の黒い四角を見続けてください。赤い点が左へ動きます。点が消えたら Space を押してください（5 回）。',
    en: 'Cover your right eye and keep your left eye on the black square. The red dot moves to the left: press Space when it disappears (5 times).',
  },
};

// A canvas covering the viewport in device pixels.
function deviceCanvas(container) {
  const canvas = document.createElement('canvas');
  const ratio = window.devicePixelRatio;
  canvas.width = Math.round(window.innerWidth * ratio);
  canvas.height = Math.round(window.innerHeight * ratio);
  canvas.style.cssText = `position:fixed;left:0;top:0;width:${canvas.width / ratio}px;height:${canvas.height / ratio}px`;
  container.append(canvas);
  return canvas;
}

function words(container, text) {
  const p = document.createElement('p');
  p.style.cssText = 'position:fixed;left:10%;right:10%;top:5%;margin:0;text-align:center;' +
    'font:20px IPAPGothic,IPAGothic,sans-serif;z-index:1';
  p.textContent = text;
  container.append(p);
  return p;
}

// The card's width in device pixels, as the participant set it.
export function measureCard(container, lang, startPixels) {
  return new Promise((resolve) => {
    const canvas = deviceCanvas(container);
    const text = words(container, kWords.card[lang]);
    const context = canvas.getContext('2d');
    let width = startPixels;
    const paint = () => {
      const height = Math.round((width * kCardHeightMm) / kCardWidthMm);
      context.clearRect(0, 0, canvas.width, canvas.height);
      context.fillStyle = '#c8c8c8';
      context.fillRect(Math.round((canvas.width - width) / 2), Math.round((canvas.height - height) / 2), width, height);
    };
    const onKey = (event) => {
      if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
        event.preventDefault();
        const step = (event.shiftKey ? 10 : 1) * (event.key === 'ArrowRight' ? 1 : -1);
        width = Math.max(50, Math.min(canvas.width, width + step));
        paint();
      } else if (event.key === 'Enter') {
        event.preventDefault();
        window.removeEventListener('keydown', onKey);
        canvas.remove();
        text.remove();
        resolve(width);
      }
    };
    window.addEventListener('keydown', onKey);
    paint();
    window.yabaneCalibration = { step: 'card', width: () => width };
  });
}

// The dot's distances from the square when it disappeared, in device pixels.
export function measureBlindSpot(container, lang, pitchMm) {
  return new Promise((resolve) => {
    const canvas = deviceCanvas(container);
    const text = words(container, kWords.blindSpot[lang]);
    const context = canvas.getContext('2d');
    const square = Math.round(10 / pitchMm);  // 10 mm
    const fixationX = canvas.width - 2 * square, y = Math.round(canvas.height / 2);
    const speed = 40 / pitchMm;  // 40 mm a second
    const found = [];
    let from = null, distance = 0, running = true;
    const paint = (time) => {
      if (!running)
        return;
      from ??= time;
      distance = Math.min(fixationX, ((time - from) / 1000) * speed);
      context.clearRect(0, 0, canvas.width, canvas.height);
      context.fillStyle = '#000000';
      context.fillRect(fixationX - square / 2, y - square / 2, square, square);
      context.fillStyle = '#ff0000';
      context.beginPath();
      context.arc(fixationX - distance, y, square / 3, 0, 2 * Math.PI);
      context.fill();
      if (distance >= fixationX)
        from = time;  // past the screen's edge: it starts again
      window.requestAnimationFrame(paint);
    };
    const onKey = (event) => {
      if (event.key !== ' ')
        return;
      event.preventDefault();
      found.push(distance);
      from = null;
      if (found.length < kBlindSpotTries)
        return;
      running = false;
      window.removeEventListener('keydown', onKey);
      canvas.remove();
      text.remove();
      resolve(found);
    };
    window.addEventListener('keydown', onKey);
    window.requestAnimationFrame(paint);
    window.yabaneCalibration = { step: 'blind-spot', found: () => found.slice(), distance: () => distance };
  });
}
