// What the page keeps when keeping goes wrong, as a careless participant or a hostile link would
// make it: a full storage stops the study with every trial offered; a second tab with the same
// participant and plan is refused; a reload at the end still offers the file; JATOS calls that fail
// are sent again in order, and the study pauses while too many wait; a plan from another site or a
// data: address is refused; the jsPsych page shows what it refuses.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { csvRecords } from '../src/results_text.js';
import { serveFolder } from './site_server.mjs';
import { studySite } from './study_site.mjs';

const kSite = process.env.YABANE_SITE ?? new URL('../../build-web/site', import.meta.url).pathname;
const kFiles = {
  '/plans/keep.csv': 'fin-angle,figure-kind,repetitions\n15,inward,3\n30,inward,3\n',
  '/plans/long.csv': 'fin-angle,figure-kind,repetitions\n15,inward,5\n30,inward,5\n',
};
const kQuery = 'plan=plans/keep.csv&seed=2&blank=0&fullscreen=no';

const served = studySite(kFiles);
const open = (context, search, file) => served.open(context, search, file);
const screenIs = (page, screen) => page.waitForFunction((s) => window.yabaneStudy.state().screen === s, screen);
const lines = (page) => page.evaluate(() => window.yabaneStudy.results().split('\r\n').length - 2);

// From the instructions, records `count` adjustments as they come.
async function record(page, count) {
  for (let i = 0; i < count; ++i) {
    await page.waitForFunction(() => {
      const s = window.yabaneStudy.state();
      return s.screen === 'instructions' || (s.screen === 'trial' && !s.blank);
    });
    if ((await page.evaluate(() => window.yabaneStudy.state().screen)) === 'instructions')
      await page.keyboard.press('Space');
    await page.waitForFunction(() => {
      const s = window.yabaneStudy.state();
      return s.screen === 'trial' && !s.blank;
    });
    await page.keyboard.press('Enter');
  }
}

async function downloaded(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const path = await download.path();
  return (await import('node:fs')).readFileSync(path, 'utf8');
}

test('a storage that fills stops the study and offers every trial recorded, the refused one too', async () => {
  const context = await served.browser.newContext();
  // The storage takes the first two lines of results and then no more.
  await context.addInitScript(() => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key.endsWith(':K1') && value.split('\r\n').length > 4)
        throw new DOMException('full', 'QuotaExceededError');
      return set.call(this, key, value);
    };
  });
  const page = await open(context, `${kQuery}&participant=K1`);
  await screenIs(page, 'instructions');
  await record(page, 3);
  await page.waitForFunction(() => document.getElementById('download').hidden === false);
  assert.match(await page.textContent('#words'), /^このブラウザーに結果を保存できなくなったため、ここで終わります。/);
  assert.equal(await lines(page), 2);
  await page.keyboard.press('Enter');  // nothing more is recorded or shown
  assert.equal(await page.isHidden('#test'), true);
  const [, ...trials] = csvRecords(await downloaded(page, '#download'));
  assert.deepEqual(trials.map((t) => t[1]), ['1', '2', '3']);
  await context.close();
});

test('a second tab of the same participant and plan is refused; once the first is closed it may go on', async () => {
  const context = await served.browser.newContext();
  const first = await open(context, `${kQuery}&participant=K2`);
  await screenIs(first, 'instructions');
  await record(first, 1);
  await first.waitForFunction(() => window.yabaneStudy.results().split('\r\n').length - 2 === 1);
  const second = await open(context, `${kQuery}&participant=K2`);
  assert.equal(await second.evaluate(() => document.body.dataset.ready), 'failed');
  assert.equal(await second.textContent('#message'), 'この実験は別のタブかウィンドウで開かれています。そちらで続けてください。');
  assert.equal(await second.isHidden('#download'), false);  // what was kept can be taken out here too
  await record(first, 1);
  await first.waitForFunction(() => window.yabaneStudy.results().split('\r\n').length - 2 === 2);
  await first.close();
  await second.reload();
  await second.waitForFunction(() => document.body.dataset.ready === 'yes');
  await record(second, 1);
  await second.waitForFunction(() => window.yabaneStudy.results().split('\r\n').length - 2 === 3);
  const trials = csvRecords(await second.evaluate(() => window.yabaneStudy.results())).slice(1);
  assert.deepEqual(trials.map((t) => t[1]), ['1', '2', '3']);  // none overwritten, none numbered twice
  await context.close();
});

test('a reload at the end offers the results kept', async () => {
  const context = await served.browser.newContext();
  const page = await open(context, `${kQuery}&participant=K3`);
  await screenIs(page, 'instructions');
  await record(page, 6);
  await screenIs(page, 'end');
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.ready);
  assert.equal(await page.evaluate(() => document.body.dataset.ready), 'failed');
  assert.match(await page.textContent('#message'), /すべて記録/);
  const [, ...trials] = csvRecords(await downloaded(page, '#download'));
  assert.equal(trials.length, 6);
  await context.close();
});

test('lines JATOS refuses are sent again in order, and the study pauses while five wait', async () => {
  const context = await served.browser.newContext();
  // A stand-in for jatos.js: the first call throws, the second rejects, the rest wait until released.
  await context.addInitScript(() => {
    let calls = 0;
    const held = [];
    window.jatos = {
      sent: [],
      release() { held.splice(0).forEach((go) => go()); this.hold = false; },
      hold: false,
      appendResultData(line) {
        ++calls;
        if (calls === 1)
          throw new Error('no connection');
        if (calls === 2)
          return Promise.reject(new Error('502'));
        return new Promise((resolve) => {
          const go = () => { this.sent.push(line); resolve(); };
          if (this.hold)
            held.push(go);
          else
            go();
        });
      },
    };
  });
  const page = await open(context, `${kQuery.replace('keep.csv', 'long.csv')}&participant=K4`);
  await screenIs(page, 'instructions');
  await record(page, 1);
  // Sent after the throw and the rejection (1 s, then 2 s later).
  await page.waitForFunction(() => window.jatos.sent.length === 1, null, { timeout: 10000 });
  await page.evaluate(() => { window.jatos.hold = true; });
  await record(page, 5);
  await page.waitForFunction(() => window.yabaneStudy.results().split('\r\n').length - 2 === 6);
  // Five wait: the next key pauses the study and says so.
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('message').textContent.includes('サーバーに送れていない試行が 5'));
  assert.equal((await page.evaluate(() => window.yabaneStudy.state())).screen, 'pause');
  await page.evaluate(() => window.jatos.release());
  await page.waitForFunction(() => window.jatos.sent.length === 6 && document.getElementById('message').hidden);
  await page.keyboard.press('Space');  // the participant goes on
  await record(page, 1);
  await page.waitForFunction(() => window.jatos.sent.length === 7);
  const sent = await page.evaluate(() => window.jatos.sent);
  const kept = (await page.evaluate(() => window.yabaneStudy.results())).split('\r\n').slice(1, -1);
  assert.deepEqual(sent.map((l) => l.split('\r\n').at(-2)), kept);  // each line once, in order
  await context.close();
});

test('a plan from another site or a data: address is refused, in both pages', async () => {
  const context = await served.browser.newContext();
  for (const [file, plan] of [['study.html', 'http://example.invalid/plans/keep.csv'],
    ['study.html', 'data:text/csv,fin-angle%0A15'], ['jspsych.html', 'data:text/csv,fin-angle%0A15']]) {
    const page = await open(context, `plan=${encodeURIComponent(plan)}&participant=K5`, file);
    assert.equal(await page.evaluate(() => document.body.dataset.ready), 'failed');
    assert.match(await page.textContent('#message'), /^計画はこのサイトのものに限ります（(http:\/\/example\.invalid|data:)）$/);
    await page.close();
  }
  await context.close();
});

test('the jsPsych page shows a plan it cannot run, as study.html does', async () => {
  const context = await served.browser.newContext();
  const bad = await serveFolder(kSite, { '/plans/bad.csv': 'fin-angle,frobnicate\n15,1\n' });
  const page = await context.newPage();
  await page.goto(`${bad.url}/jspsych.html?plan=plans/bad.csv&participant=K6`);
  await page.waitForFunction(() => document.body.dataset.failed === 'yes');
  assert.match(await page.textContent('.yabane-message'), /知らない列 'frobnicate'/);
  bad.close();
  await context.close();
});
