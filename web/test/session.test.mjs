// The participant's whole session in the browser, as on the desktop: the consent, the form, the
// questions after and the debrief from the files beside the plan, in study.html and in a jsPsych
// timeline of the plugin; the participant's row equal to the one the desktop's engine keeps for
// the same answers (study_replay) but for its times; a reload in the middle asks nothing again,
// keeps one row and the breaks' rhythm; a refusal keeps nothing and says so.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { csvRecords } from '../src/results_text.js';
import { studySite } from './study_site.mjs';
import { temporaryFolder } from './temporary_folder.mjs';

const kReplay = process.env.YABANE_STUDY_REPLAY ?? new URL('../../build/tests/study_replay', import.meta.url).pathname;
const kReport = process.env.YABANE_REPORT ?? new URL('../../build/tools/yabane-report', import.meta.url).pathname;

const kFormHeader = 'name,label-ja,label-en,kind,min,max,choices\n';
const kFiles = {
  '/plans/whole.csv': 'fin-angle,figure-kind,repetitions\n15,inward,45\n30,outward,45\n',
  '/plans/whole.consent.txt': 'この研究への参加に同意しますか。\n',
  '/plans/whole.participant.csv': kFormHeader + 'age,年齢,Age,number,18,99,\n' +
    'gender,性別,Gender,choice,,,female:女性:female;male:男性:male\nvision,視力,Vision,text,,,\n',
  '/plans/whole.after.csv': kFormHeader + 'noticed,気づいたこと,What you noticed,text,,,\n',
  '/plans/whole.debrief.txt': 'この実験は矢羽の錯視の大きさを測りました。\n',
};
// The fields in the order asked, as the tests' participant answers them (support/study_participant.h):
// a number its lower bound, a choice the first (Down once), a text "ok".
const kAnswers = { form: [['type', '18'], ['down'], ['type', 'ok']], after: [['type', 'ok']] };

const served = studySite(kFiles);
const folder = temporaryFolder('yabane-session-');

async function open(context, search, file = 'study.html') {
  const page = await served.open(context, search, file);
  assert.equal(await page.evaluate(() => document.body.dataset.ready), 'yes');
  assert.deepEqual(page.problems, []);
  return page;
}

const state = (page) => page.evaluate(() => window.yabaneStudy?.state());

async function settled(page) {
  await page.waitForFunction(() => {
    const s = window.yabaneStudy?.state();
    return s && s.screen !== 'blank' && !(s.screen === 'trial' && s.blank && !s.awaitingAnswer);
  });
  return state(page);
}

// Plays the session by keys: agrees, answers as kAnswers says, records each adjustment as it
// starts; stops at the end or after `most` trials. Returns the screens seen in order (each once
// where it repeats) and the results lines' count at each break.
async function play(page, most = Infinity) {
  const screens = [], breaks = [];
  const lines = async () => (await page.evaluate(() => window.yabaneStudy.results())).split('\r\n').length - 2;
  for (let trials = 0; trials < most;) {
    const s = await settled(page);
    if (screens.at(-1) !== s.screen)
      screens.push(s.screen);
    if (s.screen === 'end')
      break;
    if (s.screen === 'check') {
      assert.equal(s.fullScreenWanted, true, s.text);  // the window holds the pair: full screen is asked for
      await page.keyboard.press('Space');
      await page.waitForFunction(() => window.yabaneStudy.state().screen !== 'check');
    } else if (s.screen === 'consent') {
      await page.keyboard.press('Enter');
    } else if (s.screen === 'form' || s.screen === 'after') {
      const [, n] = s.text.match(/（(\d+) \/ \d+）/);
      const [what, text] = kAnswers[s.screen][Number(n) - 1];
      if (what === 'type')
        await page.keyboard.type(text);
      else
        await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      // On to the next field, or off the form.
      await page.waitForFunction(([screen, field]) => {
        const now = window.yabaneStudy.state();
        return now.screen !== screen || !now.text.includes(field);
      }, [s.screen, `（${n} /`]);
    } else if (s.screen === 'trial') {
      const before = await lines();
      await page.keyboard.press('Enter');
      await page.waitForFunction((n) => window.yabaneStudy.results().split('\r\n').length - 2 > n, before);
      ++trials;
    } else {
      if (s.screen === 'break')
        breaks.push(await lines());
      await page.keyboard.press('Space');
      await page.waitForFunction((before) => window.yabaneStudy.state().screen !== before, s.screen);
    }
  }
  return { screens, breaks };
}

// The participant's row of a participants text, without its session and time.
function rowOf(text) {
  const [header, ...rows] = csvRecords(text);
  assert.equal(rows.length, 1, text);
  return Object.fromEntries(header.map((name, i) => [name, rows[0][i]])
    .filter(([name]) => name !== 'session' && name !== 'recorded-at'));
}

// The row the desktop's engine keeps for the same plan and answers.
function desktopRow(participant) {
  for (const [path, text] of Object.entries(kFiles))
    writeFileSync(join(folder, path.replace('/plans/', '')), text);
  const results = join(folder, `desktop-${participant}.csv`);
  execFileSync(kReplay, [join(folder, 'whole.csv'), participant, '5', results]);
  return rowOf(readFileSync(`${results}.participants.csv`, 'utf8'));
}

test('study.html asks what the desktop asks, in its order, and a reload asks nothing again', async () => {
  const context = await served.browser.newContext({ viewport: { width: 1200, height: 700 } });
  const search = 'plan=plans/whole.csv&participant=W1&seed=5&blank=0&break-every=40';
  let page = await open(context, search);
  const first = await play(page, 58);
  assert.deepEqual(first.screens, ['check', 'consent', 'form', 'instructions', 'trial', 'break', 'trial']);
  assert.deepEqual(first.breaks, [40]);
  await page.close();
  page = await open(context, search);
  const rest = await play(page);
  assert.deepEqual(rest.screens, ['check', 'instructions', 'trial', 'break', 'trial', 'after', 'debrief', 'end']);
  assert.deepEqual(rest.breaks, [80]);
  const { text } = await state(page);
  assert.equal(text, '終了しました。ありがとうございました。');
  const participants = await page.evaluate(() => window.yabaneStudy.participants());
  assert.deepEqual(rowOf(participants), desktopRow('W1'));
  assert.deepEqual(rowOf(participants),
                   { participant: 'W1', consent: 'yes', age: '18', gender: 'female', vision: 'ok', noticed: 'ok' });
  // Both files are offered at the end, named so that yabane-report finds the answers beside the
  // trials and describes the participants.
  for (const id of ['#download', '#download-participants']) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(id)]);
    await download.saveAs(join(folder, download.suggestedFilename()));
  }
  execFileSync(kReport, [join(folder, 'W1.csv'), '--out', join(folder, 'report-W1'), '--no-figures']);
  assert.match(readFileSync(join(folder, 'report-W1', 'methods.txt'), 'utf8'), /参加者は 1 名（女性 1 名/);
  await context.close();
});

test('a participant who declines leaves nothing in the page and is told so', async () => {
  const context = await served.browser.newContext({ viewport: { width: 1200, height: 700 } });
  const page = await open(context, 'plan=plans/whole.csv&participant=W2&seed=5&blank=0&fullscreen=no');
  assert.equal((await settled(page)).screen, 'consent');
  assert.match(await page.textContent('#words'), /^この研究への参加に同意しますか。/);
  await page.keyboard.press('Escape');
  // The engine's state first, then the page paints the screen and its words on the next frame.
  await page.waitForFunction(() => window.yabaneStudy.state().screen === 'declined' &&
                                   document.body.dataset.screen === 'declined');
  assert.equal(await page.textContent('#words'),
               '参加しないことが選ばれました。何も記録していません。ありがとうございました。');
  const stored = await page.evaluate(() => Object.keys(window.localStorage).filter((k) => k.includes('W2')));
  assert.deepEqual(stored, []);
  assert.equal(await page.isHidden('#download'), true);
  await context.close();
});

test('the jsPsych timeline asks the same, each part a trial of its own with its data declared', async () => {
  const context = await served.browser.newContext({ viewport: { width: 1200, height: 700 } });
  const page = await open(context, 'plan=plans/whole.csv&participant=W3&seed=5&blank=0', 'jspsych.html');
  const { screens } = await play(page);
  assert.deepEqual(screens, ['check', 'consent', 'form', 'trial', 'after', 'debrief', 'end']);
  await page.waitForFunction(() => document.body.dataset.finished === 'yes');
  const participants = await page.evaluate(() => window.yabaneStudy.participants());
  assert.deepEqual(rowOf(participants), desktopRow('W3'));
  const data = await page.evaluate(() => window.jsPsych.data.get().values());
  assert.deepEqual(data[0].answers, { age: '18', gender: 'female', vision: 'ok', noticed: '' });
  assert.equal(data[0].consented, true);
  assert.deepEqual(data.at(-1).answers, { age: '18', gender: 'female', vision: 'ok', noticed: 'ok' });
  // Every field a row holds is declared in the plugin's info.
  const undeclared = await page.evaluate(() => {
    const declared = new Set(Object.keys(window.jsPsychYabane.info.data));
    const own = new Set(['trial_type', 'trial_index', 'plugin_version', 'time_elapsed']);
    return [...new Set(window.jsPsych.data.get().values().flatMap(Object.keys))]
      .filter((k) => !declared.has(k) && !own.has(k));
  });
  assert.deepEqual(undeclared, []);
  await context.close();
});
