// jsPsychYabane: a yabane plan in jsPsych 8, run by the same engine as study.html and the
// desktop's participant view (the same screens, order, placements, keys, blank, durations, side,
// jitter and tracks). Each run of the plugin is one part of the participant's session (`part`):
//
//   intake  the checks of the window (it holds the pair at one image pixel per device pixel, in
//           full screen unless `fullscreen` is false; the plan's refresh range and touch-only
//           rule), the consent and the participant form (from the texts given, as the files
//           beside the plan give them to study.html); ends when they are answered, or declined or
//           turned away (`declined`)
//   trial   the plan's next trial not yet recorded for the participant; ends when it is recorded.
//           Its data is the trial's results line (`line`, and each of its cells by column name).
//           `plan_done` is true, and nothing is shown, once every trial of the plan is recorded
//           (or the participant declined). A consent or form not yet answered is shown first.
//   after   the questions after the trials and the debrief; ends at the end screen
//
// The intake and after parts' data are the answers (`answers`, by field name) and `consented`.
// The lines and the participant's row are kept in localStorage as study.html keeps them (and
// the lines sent to JATOS), so a reload goes on where it stopped without asking again.
//
//   const { default: jsPsychYabane } = await import('./jspsych-yabane.js');
//   const common = { type: jsPsychYabane, plan, participant: 'P01', consent, participant_form };
//   timeline.push({ ...common, part: 'intake', on_finish: (d) => d.declined && jsPsych.abortExperiment() });
//   timeline.push({ timeline: [{ ...common }], loop_function: (data) => !data.values()[0].plan_done });
//   timeline.push({ ...common, part: 'after' });
//
// Needs jsPsych's browser build (window.jsPsychModule) before it is imported.

import loadYabane from './yabane.mjs';
import { PixelPair } from './pixels.js';
import { participantIdOf } from './participant_id.js';
import { csvRecords } from './results_text.js';
import {
  checkView, handKey, keeper, kStorageFull, offerFile, paintTrial, participantsKeeper, setScreen, sizeText, watchLeaving,
} from './study_view.js';

const { ParameterType } = window.jsPsychModule;
const core = await loadYabane();
const kColumns = [...Array(core.resultsHeader().size()).keys()].map((i) => core.resultsHeader().get(i));

const info = {
  name: 'yabane',
  version: '1.2.0',
  parameters: {
    // The plan file's text and its name (recorded with every trial, as the desktop records a file's).
    plan: { type: ParameterType.STRING, default: undefined },
    plan_name: { type: ParameterType.STRING, default: 'plan.csv' },
    participant: { type: ParameterType.STRING, default: undefined },
    // Which part of the participant's session this run shows.
    part: { type: ParameterType.SELECT, options: ['intake', 'trial', 'after'], default: 'trial' },
    // The texts of the files beside the plan: null where there is none.
    participant_form: { type: ParameterType.STRING, default: null },
    consent: { type: ParameterType.STRING, default: null },
    after: { type: ParameterType.STRING, default: null },
    debrief: { type: ParameterType.STRING, default: null },
    // Digits, or empty: the seed kept for this participant and plan, else a new one.
    seed: { type: ParameterType.STRING, default: '' },
    // The blank before the trial (ms) and the surround's grey.
    blank: { type: ParameterType.INT, default: 500 },
    surround: { type: ParameterType.INT, default: 255 },
    lang: { type: ParameterType.STRING, default: 'ja' },
    // Whether the study asks for full screen (and counts leaving it as leaving the trial).
    fullscreen: { type: ParameterType.BOOL, default: true },
    // The recruitment link's IDs, as a query ("STUDY_ID=...&SESSION_ID=..."), recorded with every trial.
    link_ids: { type: ParameterType.STRING, default: '' },
  },
  data: {
    part: { type: ParameterType.STRING },
    line: { type: ParameterType.STRING },
    plan_done: { type: ParameterType.BOOL },
    declined: { type: ParameterType.BOOL },
    consented: { type: ParameterType.BOOL },
    answers: { type: ParameterType.OBJECT },
    // The answer time as jsPsych's plugins give it: ms from the stimulus to the answer (a forced
    // choice's rt-ms, an adjustment's duration-ms).
    rt: { type: ParameterType.INT },
    // Each cell of the results line by its column, prefixed so that none is taken for jsPsych's
    // own fields (response, rt, stimulus, ...).
    ...Object.fromEntries(kColumns.map((name) => [`yabane_${name}`, { type: ParameterType.STRING }])),
  },
};

// One study a plan and participant, kept across the plugin's trials: one session, its trials
// numbered on.
const studies = new Map();

function studyFor(trial) {
  const key = `yabane:${trial.plan_name}:${participantIdOf(trial.participant)}`;
  if (studies.has(key))
    return studies.get(key);
  const entry = { last: null };
  // The line kept last (the first comes with the header before it).
  const store = keeper(key, (kept) => {
    const at = kept.lastIndexOf('\r\n', kept.length - 3);
    entry.last = at < 0 ? kept : kept.slice(at + 2);
  });
  const rows = participantsKeeper(`${key}:participants`);
  entry.kept = () => store.text;
  entry.participants = () => rows.text;
  entry.study = new core.Study({
    planName: trial.plan_name, planText: trial.plan, instructions: '', participant: trial.participant,
    seed: trial.seed, kept: store.text, keep: (line) => store.keep(line),
    participantForm: trial.participant_form, consent: trial.consent, after: trial.after, debrief: trial.debrief,
    participantsKept: rows.text, keepParticipants: (all) => rows.keep(all),
  });
  const failure = entry.study.failure(trial.lang);
  if (failure)
    throw new Error(failure);
  entry.study.open(trial.blank, 0, false, true);
  watchLeaving(entry.study, trial.fullscreen);
  studies.set(key, entry);
  return entry;
}

const kIntake = new Set(['check', 'consent', 'form']);
const kAfterTrials = new Set(['after', 'debrief', 'end']);

class YabanePlugin {
  static info = info;

  constructor(jsPsych) {
    this.jsPsych = jsPsych;
  }

  trial(display, trial) {
    const lang = trial.lang === 'en' ? 'en' : 'ja';
    let entry;
    try {
      entry = studyFor(trial);
    } catch (error) {
      // A plan that does not start is said on the page, as study.html says it.
      display.innerHTML = '<p class="yabane-message" role="alert" style="font:20px IPAPGothic,IPAGothic,sans-serif">' +
        '</p>';
      display.querySelector('.yabane-message').textContent = error.message;
      document.body.dataset.failed = 'yes';
      return;
    }
    const { study } = entry;
    let exact = true;
    const screen = () => {
      setScreen(study, { exact, surround: trial.surround, blankMs: trial.blank, breakEvery: 0, linkIds: trial.link_ids });
      checkView(study, trial.fullscreen);
    };
    const state = () => study.state(lang);
    const answered = () => ({ part: trial.part, answers: study.answers(), consented: study.consented() });
    const declined = (s) => s.screen === 'declined' || s.screen === 'unsuitable' || s.left;
    // jsPsych shows the instructions: the plan's trials begin at the first one's blank.
    if (trial.part !== 'intake' && state().screen === 'instructions')
      study.press('space', false, false);
    screen();
    const first = state();
    if (declined(first) && trial.part !== 'intake') {
      this.jsPsych.finishTrial({ part: trial.part, line: '', plan_done: true, declined: true });
      return;
    }
    if (trial.part === 'trial' && kAfterTrials.has(first.screen)) {
      this.jsPsych.finishTrial({ part: 'trial', line: '', plan_done: true, declined: false });
      return;
    }
    if (trial.part === 'after' && !kAfterTrials.has(first.screen)) {
      this.jsPsych.finishTrial({ ...answered(), plan_done: false });
      return;
    }
    if (trial.part === 'intake' && !kIntake.has(first.screen)) {
      this.jsPsych.finishTrial({ ...answered(), declined: false });
      return;
    }
    const grey = `rgb(${trial.surround}, ${trial.surround}, ${trial.surround})`;
    const ink = trial.surround > 128 ? '#000000' : '#ffffff';
    display.innerHTML =
      `<div style="position:fixed;inset:0;background:${grey}"></div>` +
      `<div class="yabane-words" style="position:fixed;left:12.5%;right:12.5%;top:12.5%;bottom:12.5%;display:flex;` +
      `align-items:center;justify-content:center;text-align:center;white-space:pre-wrap;color:${ink};` +
      'font:36px IPAPGothic,IPAGothic,sans-serif"></div>' +
      '<canvas class="yabane-test" style="position:fixed;image-rendering:pixelated" hidden></canvas>' +
      '<canvas class="yabane-comparison" style="position:fixed;image-rendering:pixelated" hidden></canvas>' +
      `<p class="yabane-question" style="position:fixed;left:0;right:0;top:87.5%;margin:0;text-align:center;` +
      `color:${ink};font:24px IPAPGothic,IPAGothic,sans-serif" hidden></p>`;
    const question = display.querySelector('.yabane-question');
    const words = display.querySelector('.yabane-words');
    const pair = new PixelPair(display.querySelector('.yabane-test'), display.querySelector('.yabane-comparison'), {
      surround: grey,
      onInexact: () => { exact = false; },
    });
    const paint = () => {
      sizeText(core, words, question);
      const s = paintTrial(study, lang, pair, question);
      words.textContent = s.screen === 'trial' || s.screen === 'blank' ? '' : s.text;
      document.body.dataset.screen = s.screen;
    };
    entry.last = null;
    let running = true;
    const finish = (data) => {
      running = false;
      window.removeEventListener('keydown', onKey);
      display.innerHTML = '';
      this.jsPsych.finishTrial(data);
    };
    // Whether this part is over, and its data.
    const ended = () => {
      const s = state();
      if (trial.part === 'intake') {
        if (declined(s))
          return { ...answered(), declined: true };
        return kIntake.has(s.screen) ? null : { ...answered(), declined: false };
      }
      if (trial.part === 'after')
        return s.screen === 'end' ? { ...answered(), plan_done: true } : null;
      if (declined(s))
        return { part: 'trial', line: '', plan_done: true, declined: true };
      if (entry.last) {
        const [header] = csvRecords(entry.kept().slice(0, entry.kept().indexOf('\r\n') + 2));
        const [cells] = csvRecords(entry.last);
        const data = { part: 'trial', line: entry.last, plan_done: false, declined: false };
        header.forEach((name, i) => { data[`yabane_${name}`] = cells[i]; });
        const time = data['yabane_rt-ms'] || data['yabane_duration-ms'];
        data.rt = time ? Math.round(Number(time)) : null;
        return data;
      }
      if (s.screen === 'instructions')
        study.press('space', false, false);  // the intake shown here is done: on to the trial
      return kAfterTrials.has(s.screen) ? { part: 'trial', line: '', plan_done: true, declined: false } : null;
    };
    // A trial the storage refused stops the study here, as study.html stops: said, and what was
    // recorded (that trial included) offered; the trial does not finish.
    const stop = () => {
      running = false;
      window.removeEventListener('keydown', onKey);
      display.innerHTML = '<p class="yabane-message" role="alert" style="font:24px IPAPGothic,IPAGothic,sans-serif">' +
        '</p><a class="yabane-download"></a>';
      display.querySelector('.yabane-message').textContent = kStorageFull[lang];
      offerFile(display.querySelector('.yabane-download'), entry.kept() + study.unsavedLines(), `${trial.participant}.csv`,
                lang === 'en' ? `Download the results (${trial.participant}.csv)`
                              : `結果をダウンロード（${trial.participant}.csv）`);
      document.body.dataset.failed = 'yes';
    };
    const onKey = (event) => {
      screen();
      handKey(study, event);
      if (state().unsaved > 0) {
        stop();
        return;
      }
      const data = ended();
      if (data)
        finish(data);
    };
    const already = ended();
    if (already) {
      finish(already);
      return;
    }
    window.addEventListener('keydown', onKey);
    const frame = (time) => {
      if (!running)
        return;
      study.frame(time / 1000);
      if (state().screen === 'check') {
        screen();  // the refresh, as it is measured
        const data = ended();
        if (data) {
          finish(data);
          return;
        }
      }
      if (study.takeRepaint())
        paint();
      window.requestAnimationFrame(frame);
    };
    screen();
    paint();
    window.requestAnimationFrame(frame);
    window.yabaneStudy = { state, results: () => entry.kept(), participants: () => entry.participants() };
  }
}

export default YabanePlugin;
window.jsPsychYabane = YabanePlugin;
