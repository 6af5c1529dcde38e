// The calibration's arithmetic, against values computed by hand (Python's math.tan for the
// tangent of 13.5 degrees).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { distanceFromBlindSpot, pitchFromCard } from '../src/calibration.js';

test('the pitch is the card width over its pixels; the distance the blind spot mean over tan 13.5°', () => {
  assert.ok(Math.abs(pitchFromCard(342) - 0.2502923976608187) < 1e-15);  // 85.6 / 342
  // Mean 520 px at 0.25 mm = 130 mm; 130 / tan(13.5°) = 541.48897... mm.
  assert.ok(Math.abs(distanceFromBlindSpot([500, 520, 540, 510, 530], 0.25) - 541.4889701117543) < 1e-9);
});
