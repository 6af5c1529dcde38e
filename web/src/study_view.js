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

// The texts beside a plan that the engine shows: the participant form, the consent, the
// questions after and the debrief (null where the site has none).
export async function planTexts(planUrl) {
  const beside = (suffix) => planUrl.replace(/\.csv$/, suffix);
  const optional = async (url) => {
    const response = await fetch(url);
    return response.ok ? response.text() : null;
  };
  const [participantForm, consent, after, debrief] = await Promise.all(
    ['.participant.csv', '.consent.txt', '.after.csv', '.debrief.txt'].map((suffix) => optional(beside(suffix))));
  return { participantForm, consent, after, debrief };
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

// The results file as the page keeps it: localStorage under the key, and the server's copy on
// JATOS. keep(line) answers whether the line was kept; onKept hears each line kept.
export function keeper(key, onKept = () => {}) {
  let kept = window.localStorage.getItem(key) ?? '';
  return {
    get text() { return kept; },
    keep(line) {
      try {
        window.localStorage.setItem(key, kept + line);
      } catch {
        return false;
      }
      kept += line;
      if (window.jatos?.appendResultData)
        window.jatos.appendResultData(line);
      onKept(line);
      return true;
    },
  };
}

// The screen each trial is recorded as seen on: the browser's, in device pixels.
export function setScreen(study, exact, surround, blankMs, breakEvery) {
  const ratio = window.devicePixelRatio;
  study.setScreen(`browser ${Math.round(window.screen.width * ratio)}x${Math.round(window.screen.height * ratio)}`,
                  ratio, navigator.userAgent, exact, surround, blankMs, breakEvery);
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
