// What study.html and the jsPsych plugin share: the keys the engine takes, the forced choice's
// question, the results file as the page keeps it, the screen a trial is recorded as seen on, and
// the pair painted as the engine shows it.

export const kKeys = {
  ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down',
  Enter: 'enter', ' ': 'space', Escape: 'escape', Backspace: 'backspace',
};

// What a key gives the engine: a key it takes by name, or a character typed (a form's field);
// true when the key was the engine's.
export function handKey(study, event) {
  const name = kKeys[event.key];
  if (name) {
    event.preventDefault();
    study.press(name, event.shiftKey, event.repeat);
    return true;
  }
  if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey && !event.isComposing) {
    event.preventDefault();
    study.type(event.key);
    return true;
  }
  return false;
}

// The texts beside a plan: the participant form, the consent, the questions after and the debrief
// that the engine shows, and the completion link (null where the site has none).
// A file's text as UTF-8; a file in another encoding (Shift_JIS, as Notepad may save it) is
// refused, naming it, rather than shown garbled.
export async function utf8Text(response, url, lang = 'ja') {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(await response.arrayBuffer());
  } catch {
    throw new Error(lang === 'en'
      ? `${url} is not UTF-8: save it again as UTF-8 (in Notepad, Save As with the encoding UTF-8)`
      : `${url} は UTF-8 ではありません。メモ帳なら「名前を付けて保存」で文字コードに UTF-8 を選んで保存し直します`);
  }
}

export async function planTexts(planUrl, lang = 'ja') {
  const beside = (suffix) => planUrl.replace(/\.csv$/, suffix);
  const optional = async (url) => {
    const response = await fetch(url);
    return response.ok ? utf8Text(response, url, lang) : null;
  };
  const [participantForm, consent, after, debrief, completion] = await Promise.all(
    ['.participant.csv', '.consent.txt', '.after.csv', '.debrief.txt', '.completion.txt']
      .map((suffix) => optional(beside(suffix))));
  return { participantForm, consent, after, debrief, completion };
}

// The participant's row as the page keeps it: the whole participants text under its key.
export function participantsKeeper(key) {
  let kept = window.localStorage.getItem(key) ?? '';
  return {
    get text() { return kept; },
    keep(text) {
      try {
        window.localStorage.setItem(key, text);
      } catch {
        return false;
      }
      kept = text;
      return true;
    },
  };
}

// A link that downloads a text as a file, shown.
export function offerFile(link, text, name, words) {
  link.href = URL.createObjectURL(new Blob([text], { type: 'text/csv' }));
  link.download = name;
  link.textContent = words;
  link.hidden = false;
}

export const kQuestion = {
  ja: 'どちらが長く見えますか？\u3000← 左\u3000\u3000→ 右',
  en: 'Which looks longer?\u3000Left arrow: left\u3000\u3000Right arrow: right',
};

// What a page says when its storage refused a trial and the study ends there.
export const kStorageFull = {
  ja: 'このブラウザーに結果を保存できなくなったため、ここで終わります。結果をダウンロードして実験者に送ってください。',
  en: 'This browser can no longer keep the results, so the study ends here. Please download them and send them to ' +
    'the researcher.',
};

// The most lines that may wait unsent to JATOS before the study pauses.
export const kMostUnsent = 5;

// The results file as the page keeps it: localStorage under the key, and on JATOS the server's
// copy. keep(line) answers whether the line was kept: not when the storage is full, nor when
// another page wrote under the key since (the tab lock keeps that from happening). On JATOS each
// line kept also waits in a queue beside it (KEY:unsent) until jatos.appendResultData takes it; a
// call that fails or throws is tried again, one line at a time, in order, after 1, 2, 4 … 30 s.
// onKept hears each line kept.
export function keeper(key, onKept = () => {}) {
  let kept = window.localStorage.getItem(key) ?? '';
  const queueKey = `${key}:unsent`;
  let unsent = JSON.parse(window.localStorage.getItem(queueKey) ?? '[]');
  let sending = false, delay = 1000;
  const jatos = () => window.jatos?.appendResultData;
  const send = () => {
    if (sending || !unsent.length || !jatos())
      return;
    sending = true;
    const done = () => {
      unsent = unsent.slice(1);
      window.localStorage.setItem(queueKey, JSON.stringify(unsent));
      sending = false;
      delay = 1000;
      send();
    };
    const failed = () => {
      sending = false;
      window.setTimeout(send, delay);
      delay = Math.min(30000, delay * 2);
    };
    try {
      Promise.resolve(window.jatos.appendResultData(unsent[0])).then(done, failed);
    } catch {
      failed();
    }
  };
  send();
  return {
    get text() { return kept; },
    // Lines kept that JATOS has not yet taken.
    get unsent() { return unsent.length; },
    keep(line) {
      if ((window.localStorage.getItem(key) ?? '') !== kept)
        return false;
      try {
        if (jatos())
          window.localStorage.setItem(queueKey, JSON.stringify([...unsent, line]));
        window.localStorage.setItem(key, kept + line);
      } catch {
        window.localStorage.setItem(queueKey, JSON.stringify(unsent));
        return false;
      }
      kept += line;
      if (jatos()) {
        unsent = [...unsent, line];
        send();
      }
      onKept(line);
      return true;
    },
  };
}

// A plan's address, only from the page's own site: another site's plan (or a data: address)
// would run that site's words under the study's name.
export function ownPlan(planUrl, lang) {
  const url = new URL(planUrl, window.location.href);
  if (url.origin !== window.location.origin)
    throw new Error(lang === 'en' ? `the plan must come from this site, not ${url.origin === 'null' ? url.protocol : url.origin}`
                                  : `計画はこのサイトのものに限ります（${url.origin === 'null' ? url.protocol : url.origin}）`);
  return url.href;
}

// The screen each trial is recorded as seen on: the browser's, in device pixels, its size in
// millimetres where the pixel pitch is known (the card), and the recruitment link's IDs.
export function setScreen(study, { exact, surround, blankMs, breakEvery, pitch = NaN, linkIds = '' }) {
  const ratio = window.devicePixelRatio;
  const width = Math.round(window.screen.width * ratio), height = Math.round(window.screen.height * ratio);
  study.setScreen({
    description: `browser ${width}x${height}`, ratio, userAgent: navigator.userAgent, exact, surround, blankMs,
    breakEvery, millimetres: pitch > 0 ? `${Math.round(width * pitch)}x${Math.round(height * pitch)}` : '', linkIds,
  });
}

// A device with a touch screen and neither a mouse nor a keyboard's pointer.
export function touchOnly() {
  return navigator.maxTouchPoints > 0 && !window.matchMedia('(any-pointer: fine)').matches;
}

// What the page's window is, for the engine's checks; full screen only where it is asked for.
export function checkView(study, asksFullScreen) {
  const ratio = window.devicePixelRatio;
  study.checkView(Math.round(window.innerWidth * ratio), Math.round(window.innerHeight * ratio),
                  !asksFullScreen || Boolean(document.fullscreenElement), touchOnly());
}

// The participant leaving the page during a trial: full screen left, the window's focus or the
// page's visibility lost. Each is told to the engine (which counts only a trial's or its blank's);
// on the check and away screens Space asks for full screen again.
export function watchLeaving(study, asksFullScreen) {
  const left = () => study.left();
  window.addEventListener('blur', left);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden')
      left();
  });
  document.addEventListener('fullscreenchange', () => {
    if (asksFullScreen && !document.fullscreenElement)
      left();
    checkView(study, asksFullScreen);
  });
  window.addEventListener('resize', () => checkView(study, asksFullScreen));
  window.addEventListener('keydown', (event) => {
    const state = study.state('ja');
    if (asksFullScreen && event.key === ' ' && !document.fullscreenElement &&
        (state.fullScreenWanted || state.screen === 'away'))
      document.documentElement.requestFullscreen().catch(() => {});
  }, { capture: true });
}

// The parameters of a page's link that are not its own options: a recruitment platform's IDs
// (STUDY_ID, SESSION_ID, ...), kept as a query.
export function linkIds(query, own) {
  const ids = new URLSearchParams();
  for (const [name, value] of query)
    if (!own.has(name))
      ids.append(name, value);
  return ids.toString();
}

// The completion link beside the plan (its first line: an http or https address), and the
// completion code it carries (its cc parameter); null where the site has none.
export function completionOf(text, lang) {
  if (text === null)
    return null;
  const line = text.split(/\r?\n/).map((l) => l.trim()).find(Boolean) ?? '';
  let url;
  try {
    url = new URL(line, window.location.href);
  } catch {
    url = null;
  }
  if (!url || (url.protocol !== 'https:' && url.protocol !== 'http:'))
    throw new Error(lang === 'en' ? `the completion link is not an http or https address: '${line.slice(0, 80)}'`
                                  : `完了のリンクが http か https のアドレスではありません: '${line.slice(0, 80)}'`);
  return { url: url.href, code: url.searchParams.get('cc') ?? '' };
}

// The words and the question at the sizes the desktop's view writes them, in device pixels for
// the window's height in device pixels (core.screenTextSizes).
export function sizeText(core, words, question) {
  const ratio = window.devicePixelRatio;
  const sizes = core.screenTextSizes(Math.round(window.innerHeight * ratio));
  words.style.fontSize = `${sizes.words / ratio}px`;
  question.style.fontSize = `${sizes.question / ratio}px`;
}

// The trial's part of the screen: the pair while it is out, the question under a forced choice.
// Returns the engine's state.
export function paintTrial(study, lang, pair, question) {
  const state = study.state(lang);
  question.hidden = !(state.screen === 'trial' && state.choice && !state.blank);
  question.textContent = kQuestion[lang];
  if (state.screen === 'trial' && !state.blank) {
    const image = (rgba) => ({ width: 400, height: 400, rgba });
    pair.show(image(study.test()), image(study.comparison()), state);
  } else {
    pair.hide();
  }
  return state;
}
