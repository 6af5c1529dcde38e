// stimulus.html against yabane-render: the canvases' pixels byte for byte on the drawing's edge
// cases and 1,000 seeded random option sets, a screenshot at device scale factors 1 to 3
// showing them unscaled, and the same message for a value that does not parse.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { crop, firstDifference, readPng } from './images.mjs';
import { pairPlace } from '../src/pixels.js';
import { renderAll, renderMessage } from './render.mjs';
import { serveFolder } from './site_server.mjs';
import { kEdgeCases, kFailingCases, query, randomCases } from './stimulus_cases.mjs';

const kSite = process.env.YABANE_SITE ?? new URL('../../build-web/site', import.meta.url).pathname;
const kChromium = process.env.CHROMIUM ?? '/usr/bin/chromium';


let browser, site;
before(async () => {
  site = await serveFolder(kSite);
  browser = await chromium.launch({ executablePath: kChromium, args: ['--no-sandbox'] });
});
after(async () => {
  await browser?.close();
  site?.close();
});

async function openStimulus(search, scale = 1) {
  const context = await browser.newContext({ deviceScaleFactor: scale, viewport: { width: 1000, height: 500 } });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(`${site.url}/stimulus.html?${search}`);
  await page.waitForFunction(() => document.body.dataset.ready === 'yes' || document.body.dataset.failed);
  assert.deepEqual(problems, []);
  return { page, context };
}

const sha = (rgb) => createHash('sha256').update(rgb).digest('hex');

test('the canvases hold the images yabane-render writes, byte for byte', async () => {
  const cases = [...kEdgeCases, ...randomCases(1000, 20261217)];
  const expected = renderAll(cases);
  const { page, context } = await openStimulus('');
  for (let i = 0; i < cases.length; ++i) {
    const got = await page.evaluate(async (search) => {
      const { drawQuery } = await import('./stimulus.js');
      const drawn = drawQuery(search);
      if (!drawn.ok)
        return drawn;
      const out = { ok: true };
      for (const id of ['test', 'comparison']) {
        const canvas = document.getElementById(id);
        const data = canvas.getContext('2d')
          .getImageData(Number(canvas.dataset.imageX), Number(canvas.dataset.imageY), 400, 400).data;
        const rgb = new Uint8Array(400 * 400 * 3);
        for (let s = 0, d = 0; s < data.length; s += 4) {
          rgb[d++] = data[s];
          rgb[d++] = data[s + 1];
          rgb[d++] = data[s + 2];
        }
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', rgb));
        out[id] = [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
      }
      return out;
    }, query(cases[i].options));
    assert.equal(got.ok, true, `${cases[i].name}: ${got.message}`);
    assert.equal(got.test, sha(expected[i].test.rgb), `${cases[i].name}: test image`);
    assert.equal(got.comparison, sha(expected[i].comparison.rgb), `${cases[i].name}: comparison image`);
  }
  await context.close();
});

test('at device scale factors 1, 1.25, 1.5, 2 and 3 one canvas pixel is one screen pixel', async () => {
  const cases = [...kEdgeCases, ...randomCases(10, 7)];
  const expected = renderAll(cases);
  for (const scale of [1, 1.25, 1.5, 2, 3]) {
    const { page, context } = await openStimulus('', scale);
    for (let i = 0; i < cases.length; ++i) {
      await page.evaluate(async (search) => (await import('./stimulus.js')).drawQuery(search), query(cases[i].options));
      assert.equal(await page.evaluate(() => document.body.dataset.inexact), undefined, `scale ${scale}`);
      const shot = readPng(await page.screenshot({ scale: 'device' }));
      const at = pairPlace(1000, 500, scale);
      [expected[i].test, expected[i].comparison].forEach((image, k) => {
        const shown = crop(shot, at.left + k * 424, at.top, 400, 400);
        assert.equal(firstDifference(shown, image), null, `${cases[i].name} at scale ${scale}, image ${k}`);
      });
    }
    await context.close();
  }
});

test('a value that does not parse gives yabane-render\'s message', async () => {
  for (const lang of ['ja', 'en']) {
    for (const c of kFailingCases) {
      const { page, context } = await openStimulus(query({ ...c.options, lang }));
      const shown = await page.evaluate(() => document.getElementById('message').textContent);
      assert.equal(shown, renderMessage(c.options, lang), `${c.name} (${lang})`);
      await context.close();
    }
  }
  const { page, context } = await openStimulus('fin-lenght=3');
  assert.equal(await page.evaluate(() => document.getElementById('message').textContent),
    "知らないオプション 'fin-lenght' です");
  await context.close();
});
