// jsPsychYabane: one trial of a yabane plan in jsPsych 8, run by the same engine as study.html and
// the desktop's participant view (the same order, placements, keys, blank, durations, side,
// jitter and tracks): each run of the plugin shows the plan's next trial not yet recorded for the
// participant and ends when it is recorded. Its data is the trial's results line (`line`, and
// each of its cells by column name); `plan_done` is true, and nothing is shown, once every trial
// of the plan is recorded. The lines are kept in localStorage as study.html keeps them (and sent
// to JATOS), so a reload goes on where it stopped.
//
//   const { default: jsPsychYabane } = await import('./jspsych-yabane.js');
//   timeline.push({ timeline: [{ type: jsPsychYabane, plan, participant: 'P01' }],
//                   loop_function: (data) => !data.values()[0].plan_done });
//
// Needs jsPsych's browser build (window.jsPsychModule) before it is imported.

import loadYabane from './yabane.mjs';
import { PixelPair } from './pixels.js';
import { csvRecords } from './results_text.js';
import { kKeys, keeper, paintTrial, setScreen } from './study_view.js';

const { ParameterType } = window.jsPsychModule;
const core = await loadYabane();

const info = {
  name: 'yabane',
  version: '1.2.0',
  parameters: {
    // The plan file's text and its name (recorded with every trial, as the desktop records a file's).
    plan: { type: ParameterType.STRING, default: undefined },
    plan_name: { type: ParameterType.STRING, default: 'plan.csv' },
    participant: { type: ParameterType.STRING, default: undefined },
    // Digits, or empty: the seed kept for this participant and plan, else a new one.
    seed: { type: ParameterType.STRING, default: '' },
    // The blank before the trial (ms) and the surround's grey.
    blank: { type: ParameterType.INT, default: 500 },
    surround: { type: ParameterType.INT, default: 255 },
    lang: { type: ParameterType.STRING, default: 'ja' },
  },
  data: {
    line: { type: ParameterType.STRING },
    plan_done: { type: ParameterType.BOOL },
  },
};

// One study a plan and participant, kept across the plugin's trials: one session, its trials
// numbered on.
const studies = new Map();

function studyFor(trial) {
  const key = `yabane:${trial.plan_name}:${trial.participant}`;
  if (studies.has(key))
    return studies.get(key);
  const entry = { last: null };
  const store = keeper(key, (line) => { entry.last = line; });
  entry.kept = () => store.text;
  entry.study = new core.Study(trial.plan_name, trial.plan, '', trial.participant, trial.seed, store.text,
                               (line) => store.keep(line));
  const failure = entry.study.failure(trial.lang);
  if (failure)
    throw new Error(failure);
  // jsPsych shows the instructions; the plugin begins at the first trial's blank.
  entry.study.open(trial.blank, 0);
  entry.study.press('space', false, false);
  studies.set(key, entry);
  return entry;
}

class YabanePlugin {
  static info = info;

  constructor(jsPsych) {
    this.jsPsych = jsPsych;
  }

  trial(display, trial) {
    const entry = studyFor(trial);
    const { study } = entry;
    const lang = trial.lang === 'en' ? 'en' : 'ja';
    if (study.state(lang).screen === 'end') {
      this.jsPsych.finishTrial({ line: '', plan_done: true });
      return;
    }
    const grey = `rgb(${trial.surround}, ${trial.surround}, ${trial.surround})`;
    display.innerHTML =
      `<div style="position:fixed;inset:0;background:${grey}"></div>` +
      '<canvas class="yabane-test" style="position:fixed;image-rendering:pixelated" hidden></canvas>' +
      '<canvas class="yabane-comparison" style="position:fixed;image-rendering:pixelated" hidden></canvas>' +
      '<p class="yabane-question" style="position:fixed;left:0;right:0;top:87.5%;margin:0;text-align:center;' +
      'font:20px IPAPGothic,IPAGothic,sans-serif" hidden></p>';
    const question = display.querySelector('.yabane-question');
    let exact = true;
    const pair = new PixelPair(display.querySelector('.yabane-test'), display.querySelector('.yabane-comparison'), {
      surround: grey,
      onInexact: () => { exact = false; },
    });
    const screen = () => setScreen(study, exact, trial.surround, trial.blank, 0);
    const paint = () => paintTrial(study, lang, pair, question);
    entry.last = null;
    let running = true;
    const finish = () => {
      running = false;
      window.removeEventListener('keydown', onKey);
      display.innerHTML = '';
      const [header] = csvRecords(entry.kept().slice(0, entry.kept().indexOf('\r\n') + 2));
      const [cells] = csvRecords(entry.last);
      const data = { line: entry.last, plan_done: false };
      header.forEach((name, i) => { data[name] = cells[i]; });
      this.jsPsych.finishTrial(data);
    };
    const onKey = (event) => {
      const name = kKeys[event.key];
      if (!name)
        return;
      event.preventDefault();
      screen();
      study.press(name, event.shiftKey, event.repeat);
      if (entry.last)
        finish();
    };
    window.addEventListener('keydown', onKey);
    const frame = (time) => {
      if (!running)
        return;
      study.frame(time / 1000);
      if (study.takeRepaint())
        paint();
      window.requestAnimationFrame(frame);
    };
    screen();
    paint();
    window.requestAnimationFrame(frame);
    window.yabaneStudy = { state: () => study.state(lang), results: () => entry.kept() };
  }
}

export default YabanePlugin;
window.jsPsychYabane = YabanePlugin;
