// The option sets the browser's drawing is checked on: the drawing's edge cases, each a query of
// yabane-render's option names, and seeded random sets over every field.

export const kEdgeCases = [
  { name: 'kind0 default', options: {} },
  { name: 'kind1 default', options: { 'figure-kind': 'outward' } },
  { name: 'kind2 default', options: { 'figure-kind': 'stacked' } },
  { name: 'kind3 default', options: { 'figure-kind': 'brentano' } },
  { name: 'larger start', options: { 'comparison-start': 'larger' } },
  { name: 'kind0 len51 angle60', options: { 'fin-length': '51', 'fin-angle': '60' } },
  { name: 'kind1 len51 angle60', options: { 'figure-kind': 'outward', 'fin-length': '51', 'fin-angle': '60' } },
  { name: 'width 1 (line)', options: { 'region-width': '1' } },
  { name: 'width 0', options: { 'region-width': '0' } },
  { name: 'length 0', options: { 'region-length': '0' } },
  { name: 'stack gap 151', options: { 'figure-kind': 'stacked', 'stack-gap': '151' } },
  { name: 'stack gap 149', options: { 'figure-kind': 'stacked', 'stack-gap': '149' } },
  { name: 'no fins', options: { 'fin-thickness': '0', 'figure-kind': 'brentano' } },
  { name: 'no frame', options: { 'region-frame-thickness': '0' } },
  { name: 'thick fins and frame', options: { 'fin-thickness': '7', 'region-frame-thickness': '4', 'figure-kind': 'stacked' } },
  { name: 'even thick fins', options: { 'fin-thickness': '6', 'fin-angle': '45', 'fin-length': '80' } },
  { name: 'red 300', options: { red: '300', green: '0', blue: '0' } },
  { name: 'brightness 256', options: { 'region-frame-brightness': '256', 'fin-brightness': '128' } },
  { name: 'angle 90', options: { 'fin-angle': '90' } },
  { name: 'angle 0', options: { 'fin-angle': '0' } },
  { name: 'angle 180', options: { 'fin-angle': '180' } },
  { name: 'angle -2147483648', options: { 'fin-angle': '-2147483648', 'fin-length': '2147483647' } },
  { name: 'negative fin length', options: { 'fin-length': '-50' } },
  { name: 'huge region', options: { 'region-length': '2147483647', 'region-width': '2147483647' } },
  { name: 'texts +150, 0x1F, 0150, blank 12',
    options: { 'region-length': '+150', 'fin-angle': '0x1F', 'region-width': '0150', 'fin-length': ' 12' } },
  { name: 'comparison 100 by 30', options: { 'comparison-length': '100', 'comparison-height': '30' } },
  { name: 'comparison height 1', options: { 'comparison-height': '1' } },
  { name: 'grey comparison inside', options: { 'region-inside-brightness': '128', 'comparison-length': '300' } },
];

// Values that do not parse, each in a field or a comparison size: the message, not a drawing.
export const kFailingCases = [
  { name: 'abc', options: { 'fin-length': 'abc' } },
  { name: 'empty', options: { 'region-width': '' } },
  { name: '1.5', options: { 'fin-angle': '1.5' } },
  { name: 'trailing blank', options: { red: '12 ' } },
  { name: '-$10', options: { 'stack-gap': '-$10' } },
  { name: 'comparison length abc', options: { 'comparison-length': 'abc' } },
];

// mulberry32: small, seeded, the same in every JavaScript engine.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const kFields = ['region-length', 'region-width', 'region-frame-thickness', 'region-frame-brightness',
  'region-inside-brightness', 'red', 'green', 'blue', 'fin-brightness', 'fin-thickness', 'fin-length', 'fin-angle',
  'stack-gap'];
const kKinds = ['inward', 'outward', 'stacked', 'brentano'];

// Each field left at its default half the time, else a value mostly of a plausible size, at times
// one of the 32-bit extremes.
export function randomCases(count, seed) {
  const next = random(seed);
  const whole = (low, high) => String(low + Math.floor(next() * (high - low + 1)));
  const cases = [];
  for (let i = 0; i < count; ++i) {
    const options = { 'figure-kind': kKinds[Math.floor(next() * 4)] };
    if (next() < 0.5)
      options['comparison-start'] = 'larger';
    for (const field of kFields) {
      if (next() < 0.5)
        continue;
      const r = next();
      if (r < 0.02)
        options[field] = next() < 0.5 ? '-2147483648' : '2147483647';
      else if (field.endsWith('brightness') || ['red', 'green', 'blue'].includes(field))
        options[field] = whole(-20, 300);
      else if (field.endsWith('thickness'))
        options[field] = whole(-2, 12);
      else if (field === 'fin-angle')
        options[field] = whole(-400, 400);
      else
        options[field] = whole(-50, 420);
    }
    if (next() < 0.2)
      options['comparison-length'] = whole(0, 420);
    if (next() < 0.2)
      options['comparison-height'] = whole(0, 420);
    cases.push({ name: `random ${i}`, options });
  }
  return cases;
}

export function query(options) {
  return new URLSearchParams(options).toString();
}
