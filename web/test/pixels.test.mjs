// The grid a canvas must sit on at each device pixel ratio, worked out by hand: the least number
// of device pixels that is a whole number of 1/64 CSS pixels.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { canvasAround, gridStep, pairPlace } from '../src/pixels.js';

test('the grid step at each ratio', () => {
  const rows = [
    [1, 1], [2, 1], [1.25, 5], [1.5, 3], [3, 3], [1.75, 7],
    [1.1, 11],    // 11 px = 640 / 64 CSS px
    [2.625, 21],  // 21 px = 512 / 64 CSS px
    [1.3, 13],    // 13 px = 640 / 64 CSS px
    [1.07, null], // 107 px would be the first: above 64
  ];
  for (const [ratio, step] of rows)
    assert.equal(gridStep(ratio), step, `ratio ${ratio}`);
});

test('a canvas on the grid puts its image where it belongs', () => {
  assert.deepEqual(canvasAround(213, 52, 5), { left: 210, top: 50, imageX: 3, imageY: 2, width: 405, height: 405 });
  assert.deepEqual(canvasAround(637, 150, 3), { left: 636, top: 150, imageX: 1, imageY: 0, width: 402, height: 402 });
  assert.deepEqual(canvasAround(88, 50, 1), { left: 88, top: 50, imageX: 0, imageY: 0, width: 400, height: 400 });
});

test('the pair is centred on whole device pixels', () => {
  // 1000 × 500 CSS pixels at 1.5 are 1500 × 750 device pixels: (1500 - 824) / 2, (750 - 400) / 2.
  assert.deepEqual(pairPlace(1000, 500, 1.5), { left: 338, top: 175 });
  // Smaller than the pair: from the corner.
  assert.deepEqual(pairPlace(600, 300, 1), { left: 0, top: 0 });
});
