// study.html?plan=PLAN.csv&participant=ID[&seed=N][&blank=MS][&break-every=N][&surround=GREY][&lang=en]
//   [&calibrate=card,blind-spot][&pitch=MM][&distance=MM][&participant-param=NAME][&fullscreen=no]:
// a whole study from a yabane plan file, run by the same engine as the desktop's participant view
// (study/drawn_study.h): the same screens in the same order (the consent, the participant form,
// the questions after and the debrief from the files beside the plan, as the desktop reads them),
// the same seeded order, placements and tracks. Each trial is a results line kept in localStorage
// the moment it is recorded (and on JATOS sent to the server), and the participant's answers a
// row kept beside them, so that a reload resumes at the first trial not recorded without asking
// again; at the end the results file and the participant's row are offered as downloads (ID.csv,
// and ID.csv.participants.csv, the name yabane-report looks for beside it). After the form the
// participant may measure the pixel pitch (calibrate=card) and the viewing distance
// (calibrate=blind-spot), or the page is given them
// (pitch=, distance=); both are recorded with every trial (calibration.js).
//
// Before anything else the page checks its window (the engine's check screen): it must hold the
// pair at one image pixel per device pixel, run in full screen (unless fullscreen=no), and meet
// the plan's refresh range and touch-only rule. A trial the participant leaves (full screen, the
// window's focus, the page's visibility) is counted with its time away and shown again.
//
// From a recruitment platform: participant-param=PROLIFIC_PID takes the ID from that parameter
// (a link without it is refused, never given an ID of its own); every other parameter that is not
// the page's own (STUDY_ID, SESSION_ID, ...) is recorded with every trial (link-ids); and a
// completion link beside the plan (PLAN.completion.txt: its first line, an http or https address)
// is opened after the end screen, its completion code (the cc parameter) shown as text.

import loadYabane from './yabane.mjs';
import { participantIdOf } from './participant_id.js';
import { PixelPair } from './pixels.js';
import {
  checkView, completionOf, handKey, keeper, kMostUnsent, kStorageFull, linkIds, offerFile, ownPlan, paintTrial, participantsKeeper,
  planTexts, setScreen, sizeText, utf8Text, watchLeaving,
} from './study_view.js';
import { openSession, servedByServer, serverKeeper, serverRows } from './server_keeper.js';
import { holdStudy } from './tab_lock.js';
import { distanceFromBlindSpot, measureBlindSpot, measureCard, pitchFromCard } from './calibration.js';

const query = new URLSearchParams(window.location.search);
const lang = query.get('lang') === 'en' ? 'en' : 'ja';
const words = document.getElementById('words');
const question = document.getElementById('question');
const message = document.getElementById('message');
const notice = document.getElementById('notice');
const download = document.getElementById('download');
const downloadParticipants = document.getElementById('download-participants');

function say(text) {
  message.hidden = !text;
  message.textContent = text;
}

// What the page kept so far, offered whatever stops the study: the results (and the trials the
// storage refused) and the participant's row.
let offerKept = () => {};

// A whole number from the query, or the default.
function whole(name, fallback) {
  const text = query.get(name);
  return text !== null && /^\d+$/.test(text) ? Number(text) : fallback;
}

async function text(url, required) {
  const response = await fetch(url);
  if (!response.ok) {
    if (required)
      throw new Error(lang === 'en' ? `cannot read the plan ${url} (${response.status})`
                                    : `計画ファイル ${url} を読めません（${response.status}）`);
    return '';
  }
  return utf8Text(response, url, lang);
}

// A length in millimetres from the query; NaN for none.
function millimetres(name) {
  const value = Number(query.get(name));
  return query.get(name) !== null && value > 0 ? value : NaN;
}

const kSteps = (query.get('calibrate') ?? '').split(',').filter(Boolean);
const kOwn = new Set(['plan', 'participant', 'seed', 'blank', 'break-every', 'surround', 'lang', 'calibrate', 'pitch',
  'distance', 'participant-param', 'fullscreen']);

// The pitch and distance measured or given, recorded with every trial.
async function calibrate(study) {
  const steps = kSteps;
  let pitch = millimetres('pitch'), distance = millimetres('distance');
  const result = {};
  if (steps.includes('card')) {
    result.cardPixels = await measureCard(document.body, lang, Math.round((kCardCss) * window.devicePixelRatio));
    pitch = pitchFromCard(result.cardPixels);
  }
  if (steps.includes('blind-spot')) {
    if (!(pitch > 0))
      throw new Error(lang === 'en' ? 'the blind spot needs the pixel pitch: calibrate=card,blind-spot or pitch=MM'
                                    : '盲点での測定には画素ピッチが要ります: calibrate=card,blind-spot か pitch=MM');
    result.spots = await measureBlindSpot(document.body, lang, pitch);
    distance = distanceFromBlindSpot(result.spots, pitch);
  }
  study.setViewing(distance, pitch);
  window.yabaneCalibration = { ...result, pitch, distance };
}

// An ID-1 card's width in CSS pixels at the nominal 96 a inch: where the card starts.
const kCardCss = (85.6 / 25.4) * 96;

async function run() {
  const planUrl = query.get('plan');
  if (!planUrl)
    throw new Error(lang === 'en' ? 'the page needs ?plan=PLAN.csv&participant=ID'
                                  : 'ページには ?plan=PLAN.csv&participant=ID が要ります');
  const idParam = query.get('participant-param') ?? 'participant';
  const participant = participantIdOf(query.get(idParam) ?? '');
  if (!participant)
    throw new Error(lang === 'en'
      ? `The link has no participant ID (${idParam}). Please open the study again from the page that invited you.`
      : `リンクに参加者の ID（${idParam}）がありません。募集のページから開き直してください。`);
  const own = new Set([...kOwn, idParam]);
  const asksFullScreen = query.get('fullscreen') !== 'no';
  ownPlan(planUrl, lang);
  const planName = planUrl.split('/').pop();
  const key = `yabane:${planName}:${participant}`;
  offerKept = () => offerAll(window.localStorage.getItem(key) ?? '', window.localStorage.getItem(`${key}:participants`),
                             participant);
  if (!(await holdStudy(key)))
    throw new Error(lang === 'en' ? 'This study is open in another tab or window: please go on there.'
                                  : 'この実験は別のタブかウィンドウで開かれています。そちらで続けてください。');
  const [planText, instructions, beside, core] = await Promise.all([
    text(planUrl, true), text(planUrl.replace(/\.csv$/, '.instructions.txt'), false), planTexts(planUrl, lang),
    loadYabane()]);
  const { completion: completionText, ...shown } = beside;
  const completion = completionOf(completionText, lang);
  // Served by yabane-serve, the server's files are the truth and each line goes there; else the
  // browser keeps them (and JATOS, where its script is in the page).
  let problem = '';
  const server = await servedByServer();
  const opened = server ? await openSession(participant, planName, lang) : null;
  const store = server ? serverKeeper(key, opened, lang, (said) => { problem = said; say(said); }) : keeper(key);
  const rows = server ? serverRows(key, opened, lang) : participantsKeeper(`${key}:participants`);
  const study = new core.Study({
    planName, planText, instructions: instructions.trim(), participant, seed: query.get('seed') ?? '',
    kept: store.text, keep: (line) => store.keep(line), ...shown,
    participantsKept: rows.text, keepParticipants: (all) => rows.keep(all),
  });
  const failure = study.failure(lang);
  if (failure)
    throw new Error(failure);
  window.yabaneStudy = {
    state: () => study.state(lang), results: () => store.text, participants: () => rows.text, unsent: () => store.unsent,
  };
  document.body.dataset.ready = 'yes';

  const blankMs = whole('blank', 500), breakEvery = whole('break-every', 0);
  const surround = Math.min(255, whole('surround', 255));
  const grey = `rgb(${surround}, ${surround}, ${surround})`;
  document.body.style.background = grey;
  document.body.style.color = surround > 128 ? '#000000' : '#ffffff';
  let exact = true;
  const pair = new PixelPair(document.getElementById('test'), document.getElementById('comparison'), {
    surround: grey,
    onInexact: (ratio) => {
      exact = false;
      notice.hidden = false;
      notice.textContent = lang === 'en' ? `At this zoom (${ratio}) the figures cannot be shown pixel for pixel`
                                         : `この画面（拡大率 ${ratio}）では刺激を画素どおりに示せません`;
    },
  });
  const ids = linkIds(query, own);
  const screen = () => setScreen(study, {
    exact, surround, blankMs, breakEvery, pitch: window.yabaneCalibration?.pitch ?? millimetres('pitch'), linkIds: ids,
  });
  screen();
  study.setViewing(millimetres('distance'), millimetres('pitch'));
  study.open(blankMs, breakEvery, kSteps.length > 0, true);
  watchLeaving(study, asksFullScreen);
  const check = () => checkView(study, asksFullScreen);
  check();

  let calibrating = false;
  const paint = () => {
    sizeText(core, words, question);
    const state = paintTrial(study, lang, pair, question);
    document.body.dataset.screen = state.screen;
    words.textContent = state.screen === 'trial' || state.screen === 'blank' || state.screen === 'calibration'
      ? '' : state.text;
    if (state.screen === 'end' && completion && !document.body.dataset.completion) {
      document.body.dataset.completion = completion.url;
      words.textContent += completion.code
        ? (lang === 'en' ? `\n\nCompletion code: ${completion.code}` : `\n\n完了コード: ${completion.code}`) : '';
    }
    if (state.screen === 'calibration' && !calibrating) {
      calibrating = true;
      calibrate(study).then(() => {
        study.calibrated();
        paint();
      }, fail);
    }
    if (state.screen === 'end' && download.hidden) {
      offerDownload();
      if (completion)
        window.location.assign(completion.url);
    }
  };
  const offerDownload = () => {
    offerAll(store.text + study.unsavedLines(), rows.text, participant);
    download.click();
  };
  offerKept = offerDownload;
  const report = () => {
    const failures = study.messages(lang);
    if (failures.length)
      say(failures.join('\n'));
  };

  // A trial the storage refused stops the study: nothing more is shown or recorded, and what was
  // recorded, that trial included, is offered. Lines waiting for JATOS past the bound pause it
  // (the engine's pause) until they are sent.
  let stopped = false;
  const stop = () => {
    stopped = true;
    pair.hide();
    question.hidden = true;
    words.textContent = kStorageFull[lang];
    offerDownload();
  };
  const waiting = () => store.unsent >= kMostUnsent || Boolean(store.refused);
  let waitingSaid = false;
  const sayWaiting = () => {
    waitingSaid = waiting();
    say(store.refused || (waitingSaid
      ? (lang === 'en' ? `${store.unsent} trials wait to be sent to the server: the study goes on once they are.`
                       : `サーバーに送れていない試行が ${store.unsent} あります。送れたら続けられます。`)
      : problem));
  };
  window.addEventListener('keydown', (event) => {
    if (stopped)
      return;
    screen();
    if (waiting()) {
      event.preventDefault();
      const s = study.state(lang).screen;
      if (s === 'trial' || s === 'blank')
        study.press('escape', false, false);
      sayWaiting();
      return;
    }
    if (handKey(study, event))
      report();
    if (study.state(lang).unsaved > 0)
      stop();
  });
  // Closing the tab while a trial is under way asks first.
  window.addEventListener('beforeunload', (event) => {
    if (study.state(lang).trialUnderWay)
      event.preventDefault();
  });
  const frame = (time) => {
    if (stopped)
      return;
    if (waitingSaid && !waiting())
      sayWaiting();
    study.frame(time / 1000);
    if (study.state(lang).screen === 'check')
      check();  // the refresh, as it is measured
    report();
    if (study.takeRepaint())
      paint();
    if (!study.state(lang).left)
      window.requestAnimationFrame(frame);
  };
  window.requestAnimationFrame(frame);
  paint();
}

// The results and the participant's row as downloads.
function offerAll(results, rows, participant) {
  if (results)
    offerFile(download, results, `${participant}.csv`,
              lang === 'en' ? `Download the results (${participant}.csv)` : `結果をダウンロード（${participant}.csv）`);
  if (rows)
    offerFile(downloadParticipants, rows, `${participant}.csv.participants.csv`,
              lang === 'en' ? `Download your answers (${participant}.csv.participants.csv)`
                            : `回答をダウンロード（${participant}.csv.participants.csv）`);
}

function fail(error) {
  say(error.message);
  offerKept();
  document.body.dataset.failed = 'yes';
  document.body.dataset.ready ??= 'failed';
}

run().catch(fail);
