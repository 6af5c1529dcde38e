// study.html's checks of the window and the device, a trial the participant leaves, and the
// recruitment link: the ID from the platform's parameter, its other IDs recorded with every trial,
// the completion link reached at the end; yabane-report leaves out the trials left when the plan
// declares so.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { csvRecords } from '../src/results_text.js';
import { readPng } from './images.mjs';
import { studySite } from './study_site.mjs';
import { temporaryFolder } from './temporary_folder.mjs';

const kReport = process.env.YABANE_REPORT ?? new URL('../../build/tools/yabane-report', import.meta.url).pathname;

const kFiles = {
  '/plans/focus.csv': 'fin-angle,figure-kind,repetitions,exclude-focus-lost,position-jitter\n15,inward,2,yes,30\n' +
    '30,inward,2,yes,30\n',
  '/plans/focus.completion.txt': '/complete.html?cc=C0DE42\n',
  '/plans/fast.csv': 'fin-angle,refresh-min\n15,200\n',
  '/plans/choice.csv': 'fin-angle,method,levels,repetitions\n15,constant,150,1\n',
  '/complete.html': '<p>done</p>',
  '/plans/sjis.csv': 'fin-angle\n15\n',
  // 「あいう」 as Shift_JIS writes it.
  '/plans/sjis.instructions.txt': Buffer.from([0x82, 0xa0, 0x82, 0xa2, 0x82, 0xa4, 0x0d, 0x0a]),
};

const served = studySite(kFiles);
const folder = temporaryFolder('yabane-checks-');
const open = (context, search) => served.open(context, search);

const state = (page) => page.evaluate(() => window.yabaneStudy.state());
// The engine on that screen, and the page painted with it (its words are then in place).
const screenIs = (page, screen) => page.waitForFunction(
  (s) => window.yabaneStudy.state().screen === s && document.body.dataset.screen === s, screen);
const shown = (page) => page.waitForFunction(() => {
  const s = window.yabaneStudy.state();
  return s.screen === 'trial' && !s.blank;
});
function trialsOf(text) {
  const [header, ...lines] = csvRecords(text);
  return lines.map((cells) => Object.fromEntries(header.map((name, i) => [name, cells[i]])));
}

test('a window too small is asked to grow, then full screen is asked for, and the study begins', async () => {
  const context = await served.browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await open(context, 'plan=plans/focus.csv&participant=S1&seed=1&blank=0');
  await screenIs(page, 'check');
  // The pair with its 30 px jitter takes 884 × 460 device pixels.
  assert.equal(await page.textContent('#words'), 'ウィンドウを大きくしてください（今 800 × 600 画素、要 884 × 460 画素）。');
  await page.keyboard.press('Space');  // not yet: nothing happens
  assert.equal((await state(page)).screen, 'check');
  await page.setViewportSize({ width: 1000, height: 600 });
  await page.waitForFunction(() => window.yabaneStudy.state().fullScreenWanted &&
                                   !document.getElementById('words').textContent.startsWith('ウィンドウを大きく'));
  assert.equal(await page.textContent('#words'), '全画面で行います。Space キーを押してください。');
  await page.keyboard.press('Space');
  await screenIs(page, 'instructions');
  assert.equal(await page.evaluate(() => Boolean(document.fullscreenElement)), true);
  await context.close();
});

test('a device the plan does not admit is turned away with nothing kept', async () => {
  const context = await served.browser.newContext({ viewport: { width: 1200, height: 700 } });
  const page = await open(context, 'plan=plans/fast.csv&participant=S2&seed=1&fullscreen=no');
  await screenIs(page, 'unsuitable');
  assert.match(await page.textContent('#words'),
               /^この画面のリフレッシュレート（[0-9.]+ Hz）では参加できません（200 Hz 以上が要ります）。何も記録していません。$/);
  assert.deepEqual(await page.evaluate(() => Object.keys(window.localStorage)), []);
  await context.close();
});

test('a link without the platform ID is refused and makes up none', async () => {
  const context = await served.browser.newContext({ viewport: { width: 1200, height: 700 } });
  const page = await open(context, 'plan=plans/focus.csv&participant-param=PROLIFIC_PID&STUDY_ID=s1');
  assert.equal(await page.evaluate(() => document.body.dataset.ready), 'failed');
  assert.equal(await page.textContent('#message'),
               'リンクに参加者の ID（PROLIFIC_PID）がありません。募集のページから開き直してください。');
  await context.close();
});

test('a trial left is recorded, shown again from its blank, left out by the report; the link is followed',
     async () => {
  const context = await served.browser.newContext({ viewport: { width: 1200, height: 700 } });
  const page = await open(context,
                          'plan=plans/focus.csv&participant-param=PROLIFIC_PID&PROLIFIC_PID=p5ab&STUDY_ID=st1&' +
                          'SESSION_ID=se%202&seed=4&blank=0');
  await screenIs(page, 'check');
  await page.keyboard.press('Space');
  await screenIs(page, 'instructions');
  await page.keyboard.press('Space');
  let recorded = 0;
  const record = async () => {
    await shown(page);
    await page.keyboard.press('Enter');
    ++recorded;
    await page.waitForFunction((n) => window.yabaneStudy.results().split('\r\n').length - 2 >= n, recorded);
  };
  await record();
  // The second trial: the window's focus lost, then full screen left; each is counted once back.
  await shown(page);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await screenIs(page, 'away');
  assert.equal(await page.textContent('#words'),
               '画面を離れたため、この試行を初めから示します。\n\nSpace キーで続けます。');
  await page.keyboard.press('Space');
  await shown(page);
  await page.evaluate(() => document.exitFullscreen());
  await screenIs(page, 'away');
  await page.keyboard.press('Space');  // full screen again
  await shown(page);
  assert.equal(await page.evaluate(() => Boolean(document.fullscreenElement)), true);
  await page.keyboard.press('Enter');
  ++recorded;
  await page.waitForFunction((n) => window.yabaneStudy.results().split('\r\n').length - 2 >= n, recorded);
  const kept = await page.evaluate(() => window.yabaneStudy.results());
  await record();
  // The last trial ends the study: the completion link is followed.
  const navigated = page.waitForURL(/\/complete\.html\?cc=C0DE42$/);
  await shown(page);
  await page.keyboard.press('Enter');
  await navigated;

  const trials = trialsOf(kept);
  assert.deepEqual(trials.map((t) => [t.participant, t['focus-lost'], t.setting, t['link-ids'], t.vsync]), [
    ['p5ab', '0', 'browser', 'STUDY_ID=st1&SESSION_ID=se+2', 'yes'],
    ['p5ab', '2', 'browser', 'STUDY_ID=st1&SESSION_ID=se+2', 'yes'],
  ]);
  assert.ok(Number(trials[1]['away-s']) >= 0);
  assert.equal(trials[0]['screen-hz'], '');  // a browser reports no refresh; refresh-hz is measured
  assert.ok(Number(trials[0]['refresh-hz']) > 0);
  assert.equal(trials[0].exclusions, 'exclude-focus-lost=yes');
  const file = join(folder, 'focus.csv');
  writeFileSync(file, kept);
  execFileSync(kReport, [file, '--out', join(folder, 'report'), '--no-figures']);
  assert.match(readFileSync(join(folder, 'report', 'exclusions.csv'), 'utf8'), /^\uFEFF.*\r\np5ab,[^,]+,2,focus-lost,2 \(/);
  await context.close();
});

// The question and the words at the desktop's sizes in device pixels at ratio 1 and 1.5 (a screen
// 1080 device pixels high: 24 and 36), the question's ink as tall as the desktop view's.
for (const ratio of [1, 1.5]) {
  test(`the words and the question are the desktop's size in device pixels at ratio ${ratio}`, async () => {
    const context = await served.browser.newContext({
      deviceScaleFactor: ratio, viewport: { width: Math.round(1920 / ratio), height: Math.round(1080 / ratio) },
    });
    const page = await open(context, 'plan=plans/choice.csv&participant=T1&seed=1&blank=0&fullscreen=no');
    await screenIs(page, 'instructions');
    const px = (id) => page.evaluate((i) => parseFloat(getComputedStyle(document.getElementById(i)).fontSize), id);
    assert.equal(await px('words') * ratio, 36);
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.yabaneStudy.state().awaitingAnswer);
    assert.equal(await px('question') * ratio, 24);
    const shot = readPng(await page.screenshot());
    assert.equal(shot.height, 1080);
    let top = Infinity, bottom = -1;
    for (let y = Math.floor(shot.height * 7 / 8); y < shot.height; ++y)
      for (let x = 0; x < shot.width; ++x) {
        const i = (y * shot.width + x) * 3;
        if (shot.rgb[i] !== 255 || shot.rgb[i + 1] !== 255 || shot.rgb[i + 2] !== 255) {
          top = Math.min(top, y);
          bottom = Math.max(bottom, y);
        }
      }
    // The desktop view's question is 21 to 24 rows of ink at every scale (tests/app/scale_test.cpp).
    const height = bottom - top + 1;
    assert.ok(height >= 21 && height <= 24, `${height} rows of ink`);
    await context.close();
  });
}

// The README's example study runs from the site as it is built.
test("the site's example plan runs with its consent, as the README says", async () => {
  const context = await served.browser.newContext({ viewport: { width: 1200, height: 700 } });
  const page = await open(context, 'plan=plans/brief.csv&participant=E1&fullscreen=no');
  assert.equal(await page.evaluate(() => document.body.dataset.ready), 'yes');
  await screenIs(page, 'consent');
  await context.close();
});

test('instructions in Shift_JIS are refused, named, rather than shown garbled', async () => {
  const context = await served.browser.newContext({ viewport: { width: 1200, height: 700 } });
  const page = await open(context, 'plan=plans/sjis.csv&participant=J1');
  assert.equal(await page.evaluate(() => document.body.dataset.ready), 'failed');
  assert.match(await page.textContent('#message'), /plans\/sjis\.instructions\.txt は UTF-8 ではありません/);
  await context.close();
});
