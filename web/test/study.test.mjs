// study.html in headless Chromium, driven by keys only: a plan of adjustment, constant stimuli and
// a staircase gives, trial by trial, what the desktop's engine records for the same seed and the
// same answers (study_replay runs it without a window), except the times and the screen; a
// reload in the middle resumes without a lost or doubled trial; the downloaded file is what the
// page kept, and yabane-report reads it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { csvRecords } from '../src/results_text.js';
import { serveFolder } from './site_server.mjs';
import { temporaryFolder } from './temporary_folder.mjs';

const kSite = process.env.YABANE_SITE ?? new URL('../../build-web/site', import.meta.url).pathname;
const kChromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const kReplay = process.env.YABANE_STUDY_REPLAY ?? new URL('../../build/tests/study_replay', import.meta.url).pathname;
const kReport = process.env.YABANE_REPORT ?? new URL('../../build/tools/yabane-report', import.meta.url).pathname;
const kObserverPse = 160;

const kPlan =
  'fin-angle,figure-kind,method,repetitions,levels,steps,reversals,average-last,comparison-side,' +
  'start-jitter,position-jitter,practice\n' +
  '15,inward,adjustment,2,,,,,balanced,4,30,\n' +
  '15,outward,adjustment,1,,,,,,,,yes\n' +
  '30,inward,constant,2,140:180:10,,,,balanced,,20,\n' +
  '30,outward,staircase,,,8;4,3,2,balanced,,,\n';

let browser, site;
const folder = temporaryFolder('yabane-study-');
before(async () => {
  site = await serveFolder(kSite, { '/plans/mixed.csv': kPlan });
  browser = await chromium.launch({ executablePath: kChromium, args: ['--no-sandbox'] });
});
after(async () => {
  await browser?.close();
  site?.close();
});

async function openStudy(context, search, file = 'study.html') {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(`${site.url}/${file}?${search}`);
  await page.waitForFunction(() => document.body.dataset.ready);
  assert.equal(await page.evaluate(() => document.body.dataset.ready), 'yes',
               await page.evaluate(() => document.getElementById('message').textContent));
  assert.deepEqual(problems, []);
  return page;
}

const state = (page) => page.evaluate(() => window.yabaneStudy.state());

// Waits until the screen is one that takes a key: not the blank, not a trial before its pair.
async function settled(page) {
  await page.waitForFunction(() => {
    if (!window.yabaneStudy)
      return false;
    const s = window.yabaneStudy.state();
    return s.screen !== 'blank' && !(s.screen === 'trial' && s.blank && !s.awaitingAnswer);
  });
  return state(page);
}

// The tests' participant (tests/support/study_participant.h), with real keys; stops after `most`
// trials (all when none).
async function play(page, most = Infinity) {
  let adjusted = (await page.evaluate(() => window.yabaneStudy.adjusted ?? 0));
  for (let trials = 0; trials < most;) {
    const s = await settled(page);
    if (s.screen === 'end')
      return true;
    if (s.screen !== 'trial') {
      await page.keyboard.press('Space');
      continue;
    }
    const before = (await page.evaluate(() => window.yabaneStudy.results())).length;
    if (s.choice) {
      const longer = s.comparisonLength > kObserverPse;
      await page.keyboard.press(longer === s.comparisonLeft ? 'ArrowLeft' : 'ArrowRight');
    } else {
      for (let i = 0; i < adjusted % 3; ++i)
        await page.keyboard.press('ArrowRight');
      ++adjusted;
      await page.evaluate((n) => { window.yabaneStudy.adjusted = n; }, adjusted);
      await page.keyboard.press('Enter');
    }
    await page.waitForFunction((n) => window.yabaneStudy.results().length > n, before);
    ++trials;
  }
  return false;
}

// A results file's trials by column; skip: the columns left out.
function trialsOf(text, skip = new Set()) {
  const [header, ...lines] = csvRecords(text);
  return lines.map((cells) =>
    Object.fromEntries(header.map((name, i) => [name, cells[i]]).filter(([name]) => !skip.has(name))));
}

// Without what the clock, the session and the screen put in.
const kOwnColumns = new Set(['recorded-at', 'session', 'seconds', 'shown-at-s', 'recorded-at-s', 'rt-ms', 'paused-s',
  'trace', 'screen', 'screen-dpr', 'screen-hz', 'screen-mm', 'version', 'blank-ms', 'break-every', 'surround',
  'refresh-hz', 'frames', 'dropped-frames', 'onset-s', 'offset-s', 'duration-frames', 'user-agent',
  'pixels-exact', 'setting', 'focus-lost', 'away-s', 'vsync']);
const comparable = (text) => trialsOf(text, kOwnColumns);

function expected(seed, participant = 'P01') {
  const plan = join(folder, 'mixed.csv');
  writeFileSync(plan, kPlan);
  const results = join(folder, `expected-${participant}-${seed}.csv`);
  execFileSync(kReplay, [plan, participant, String(seed), results]);
  return readFileSync(results, 'utf8');
}

test('a plan driven by keys records what the desktop engine records for the same seed', async () => {
  const context = await browser.newContext({ viewport: { width: 1200, height: 700 } });
  const page = await openStudy(context, 'plan=plans/mixed.csv&participant=P01&seed=11&blank=0');
  assert.equal(await play(page), true);
  const kept = await page.evaluate(() => window.yabaneStudy.results());
  const browserTrials = comparable(kept), desktopTrials = comparable(expected(11));
  assert.ok(desktopTrials.length > 20);
  assert.equal(browserTrials.length, desktopTrials.length);
  browserTrials.forEach((trial, i) => assert.deepEqual(trial, desktopTrials[i], `trial ${i + 1}`));
  // What the browser adds: its screen, its frames and whether its pixels were exact.
  const [first] = trialsOf(kept);
  assert.match(first.screen, /^browser \d+x\d+$/);
  assert.equal(first['pixels-exact'], 'yes');
  assert.ok(Number(first['refresh-hz']) > 0);
  assert.ok(Number(first.frames) >= 1);
  assert.match(first.version, /\(browser\)$/);

  // The download is the file the page kept, and yabane-report reads it.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'P01.csv');
  const saved = join(folder, 'P01.csv');
  await download.saveAs(saved);
  assert.equal(readFileSync(saved, 'utf8'), kept);
  execFileSync(kReport, [saved, '--out', join(folder, 'report'), '--no-figures']);
  assert.match(readFileSync(join(folder, 'report', 'participants.csv'), 'utf8'), /P01/);
  await context.close();
});

test('a reload in the middle resumes at the first trial not recorded, with the same seed', async () => {
  const context = await browser.newContext({ viewport: { width: 1200, height: 700 } });
  let page = await openStudy(context, 'plan=plans/mixed.csv&participant=P02&seed=23&blank=0');
  assert.equal(await play(page, 9), false);
  const adjusted = await page.evaluate(() => window.yabaneStudy.adjusted);
  await page.close();
  page = await openStudy(context, 'plan=plans/mixed.csv&participant=P02&blank=0');  // no seed: the one kept
  await page.evaluate((n) => { window.yabaneStudy.adjusted = n; }, adjusted);
  assert.equal(await play(page), true);
  const kept = await page.evaluate(() => window.yabaneStudy.results());
  const trials = comparable(kept), desktop = comparable(expected(23, 'P02'));
  assert.equal(trials.length, desktop.length);
  // The page reloaded is a session of its own: its trials count from 1 again.
  const same = (trial) => ({ ...trial, 'session-index': '' });
  trials.forEach((trial, i) => assert.deepEqual(same(trial), same(desktop[i]), `trial ${i + 1}`));
  assert.deepEqual(trials.map((t) => t['session-index']),
                   trials.map((_, i) => String(i < 9 ? i + 1 : i - 8)));
  await context.close();
});

test('the jsPsych plugin runs the plan trial by trial as the study page does, its data the results lines', async () => {
  const context = await browser.newContext({ viewport: { width: 1200, height: 700 } });
  const page = await openStudy(context, 'plan=plans/mixed.csv&participant=J1&seed=11&blank=0', 'jspsych.html');
  assert.equal(await play(page), true);
  await page.waitForFunction(() => document.body.dataset.finished === 'yes');
  const kept = await page.evaluate(() => window.yabaneStudy.results());
  const trials = comparable(kept), desktop = comparable(expected(11, 'J1'));
  assert.equal(trials.length, desktop.length);
  trials.forEach((trial, i) => assert.deepEqual(trial, desktop[i], `trial ${i + 1}`));
  // jsPsych's data: the intake's row (nothing asked here), one row a trial, its line and its cells by
  // column, the row that ends the loop, and the after part's.
  const all = await page.evaluate(() => window.jsPsych.data.get().values());
  assert.equal(all.length, trials.length + 3);
  assert.deepEqual([all[0].part, all.at(-2).part, all.at(-1).part], ['intake', 'trial', 'after']);
  assert.equal(all.at(-2).plan_done, true);
  const data = all.slice(1, -1);
  const lines = kept.trim().split('\r\n').slice(1);
  data.slice(0, -1).forEach((row, i) => {
    assert.equal(row.line, `${lines[i]}\r\n`);
    assert.equal(row.yabane_participant, 'J1');
    assert.equal(row.yabane_trial, String(i + 1));
    const time = row['yabane_rt-ms'] || row['yabane_duration-ms'];
    assert.equal(row.rt, time ? Math.round(Number(time)) : null);
  });
  // jsPsych's own exports read to the report the results file gives.
  const saved = join(folder, 'J1.csv');
  writeFileSync(saved, kept);
  writeFileSync(join(folder, 'J1-jspsych.csv'), await page.evaluate(() => window.jsPsych.data.get().csv()));
  writeFileSync(join(folder, 'J1-jspsych.json'), await page.evaluate(() => window.jsPsych.data.get().json()));
  for (const [input, out] of [[saved, 'report-file'], [join(folder, 'J1-jspsych.csv'), 'report-csv'],
                              [join(folder, 'J1-jspsych.json'), 'report-json']])
    execFileSync(kReport, [input, '--out', join(folder, out), '--no-figures', '--lang', 'en']);
  for (const table of ['participants.csv', 'group.csv', 'anova.csv', 'long.csv', 'wide.csv', 'methods.txt']) {
    const expected = readFileSync(join(folder, 'report-file', table), 'utf8');
    assert.equal(readFileSync(join(folder, 'report-csv', table), 'utf8'), expected, `${table} from the CSV export`);
    assert.equal(readFileSync(join(folder, 'report-json', table), 'utf8'), expected, `${table} from the JSON export`);
  }
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'J1.csv');
  await context.close();
});

test('an ID with blanks at its ends is the ID without them, in the page as in its lines, by one rule', async () => {
  const context = await browser.newContext({ viewport: { width: 1200, height: 700 } });
  const page = await openStudy(context, 'plan=plans/mixed.csv&participant=%20J9%E3%80%80&seed=11&blank=0');
  const cases = [' S1', 'S1 ', '\tS1\u3000', '\u00a0S 1\ufeff', '   ', 'S1', '\u3000\u3000P\u3000\u3000'];
  const [page_, module_] = await page.evaluate(async (texts) => {
    const { participantIdOf } = await import('./participant_id.js');
    const core = await (await import('./yabane.mjs')).default();
    return [texts.map(participantIdOf), texts.map((t) => core.participantIdOf(t))];
  }, cases);
  assert.deepEqual(page_, ['S1', 'S1', 'S1', 'S 1', '', 'S1', 'P']);
  assert.deepEqual(module_, page_);
  await play(page, 1);
  const keys = await page.evaluate(() => Object.keys(window.localStorage));
  assert.ok(keys.includes('yabane:mixed.csv:J9'), keys.join(' '));
  const [, first] = csvRecords(await page.evaluate(() => window.yabaneStudy.results()));
  assert.equal(first[0], 'J9');
  await context.close();
});

test('the card and the blind spot, keys only, give the pitch and distance recorded with every trial', async () => {
  const context = await browser.newContext({ deviceScaleFactor: 1.5, viewport: { width: 1200, height: 700 } });
  const page = await openStudy(context, 'plan=plans/mixed.csv&participant=C1&seed=3&blank=0&calibrate=card,blind-spot');
  await settled(page);
  await page.keyboard.press('Space');  // full screen, as the check asks
  await page.waitForFunction(() => window.yabaneCalibration?.step === 'card');
  const start = await page.evaluate(() => window.yabaneCalibration.width());
  assert.equal(start, Math.round((85.6 / 25.4) * 96 * 1.5));  // the nominal card at this ratio
  for (let i = 0; i < 4; ++i)
    await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Shift+ArrowLeft');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.yabaneCalibration?.step === 'blind-spot');
  for (let i = 0; i < 5; ++i) {
    await page.waitForFunction(() => window.yabaneCalibration.distance() > 20);
    await page.keyboard.press('Space');
  }
  await page.waitForFunction(() => window.yabaneCalibration?.pitch > 0 && window.yabaneCalibration.distance > 0);
  const calibration = await page.evaluate(() => window.yabaneCalibration);
  assert.equal(calibration.cardPixels, start - 6);
  assert.equal(calibration.spots.length, 5);
  const pitch = 85.6 / (start - 6);
  const mean = calibration.spots.reduce((a, b) => a + b, 0) / 5;
  assert.ok(Math.abs(calibration.pitch - pitch) < 1e-12);
  assert.ok(Math.abs(calibration.distance - (mean * pitch) / Math.tan((13.5 * Math.PI) / 180)) < 1e-9);
  assert.equal(await play(page, 1), false);
  const [trial] = trialsOf(await page.evaluate(() => window.yabaneStudy.results()));
  assert.equal(trial['pixel-pitch-mm'], pitch.toFixed(5));
  assert.equal(trial['viewing-distance-mm'], calibration.distance.toFixed(1));
  assert.notEqual(trial['pse-deg'], '');
  await context.close();
});
