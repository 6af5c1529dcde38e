// The results file and the participant's row as yabane-serve keeps them: the server's files are
// the truth, localStorage only the queue of what is not yet acknowledged. Each line is sent the
// moment it is recorded; lines not acknowledged wait in the queue (KEY:queue) and are sent again,
// in order (after 1, 2, 4 … 10 s, at the next trial, and after a reload) until they are; the
// server answers a line it already holds as held, so a retry never doubles a trial. The session's
// token keeps two tabs or devices from writing one participant's file at once; the page beats
// every 10 s so that an open page keeps its session.

const kBeatMs = 10000;

// Whether the page is served by yabane-serve.
export async function servedByServer() {
  try {
    const response = await fetch('api/hello');
    return response.ok && (await response.json()).server === 'yabane-serve';
  } catch {
    return false;
  }
}

const form = (fields) => ({
  method: 'POST', headers: { 'content-type': 'application/x-www-form-urlencoded' },
  body: new URLSearchParams(fields).toString(),
});

// The participant's session of the plan: its token and the files the server holds. Throws with
// the server's reason (another tab or device, an ID it refuses).
// The tab's session is kept in sessionStorage, so a reload of the tab goes on under it while
// another tab or device is refused.
export async function openSession(participant, plan, lang) {
  const tabKey = `yabane:${plan}:${participant}:session`;
  const session = window.sessionStorage.getItem(tabKey) ?? '';
  const response = await fetch(`api/open?lang=${lang}`, form({ participant, plan, session }));
  if (!response.ok)
    throw new Error(await response.text());
  const opened = { ...(await response.json()), participant, plan };
  window.sessionStorage.setItem(tabKey, opened.token);
  return opened;
}

const kBom = '\uFEFF';

// The keeper of results lines (as study_view.js's keeper: text, unsent, keep(line)), with a
// `problem` the page shows: the server's refusal, or that it cannot be reached.
//
// A session the server no longer knows (it restarted, or the session went idle) is opened again;
// when another tab or device holds it now, the refusal is said and nothing more is sent.
export function serverKeeper(key, opened, lang, onProblem = () => {}) {
  const queueKey = `${key}:queue`;
  const held = new Set(opened.results.replace(kBom, '').split('\r\n'));
  let queue = JSON.parse(window.localStorage.getItem(queueKey) ?? '[]').filter((item) => !held.has(item.line));
  const headerOf = (text) => text.replace(kBom, '').split('\r\n')[0];
  let header = opened.results ? headerOf(opened.results) : queue[0]?.header ?? '';
  let kept = opened.results || (queue.length ? `${kBom}${header}\r\n` : '');
  kept += queue.map((item) => `${item.line}\r\n`).join('');
  let sending = false, delay = 1000, refused = null;
  const save = () => window.localStorage.setItem(queueKey, JSON.stringify(queue));
  save();
  const send = async () => {
    if (sending || refused || !queue.length)
      return;
    sending = true;
    const [item] = queue;
    let response = null;
    try {
      response = await fetch(`api/line?lang=${lang}`, form({ token: opened.token, header: item.header, line: item.line }));
    } catch {
      response = null;
    }
    sending = false;
    if (response?.ok) {
      queue = queue.slice(1);
      save();
      delay = 1000;
      onProblem('');
      send();
      return;
    }
    if (response?.status === 403) {
      try {
        opened.token = (await openSession(opened.participant, opened.plan, lang)).token;
        send();
      } catch (error) {
        refused = error.message;
        onProblem(refused);
      }
      return;
    }
    if (response && response.status >= 400 && response.status < 500 && response.status !== 429) {
      refused = await response.text();
      onProblem(refused);
      return;
    }
    // The server answered that it cannot keep the line now (its disk, say), or did not answer.
    onProblem(response
      ? (lang === 'en' ? 'The server cannot keep the trials now; they are kept here and sent once it can.'
                       : 'サーバーがいま試行を保存できません。試行はここに保ち、保存できたら送ります。')
      : (lang === 'en' ? 'The server cannot be reached; the trials are kept here and sent once it can.'
                       : 'サーバーにつながりません。試行はここに保ち、つながったら送ります。'));
    window.setTimeout(send, delay);
    delay = Math.min(10000, delay * 2);
  };
  window.setInterval(() => {
    fetch('api/beat', form({ token: opened.token })).catch(() => {});
    send();
  }, kBeatMs);
  send();
  return {
    get text() { return kept; },
    get unsent() { return queue.length; },
    // The server's reason for refusing a line, once it has: nothing more is sent then.
    get refused() { return refused; },
    keep(text) {
      // The first line comes with the byte order mark and the header before it.
      const lines = text.replace(kBom, '').split('\r\n').filter(Boolean);
      const line = lines.at(-1);
      if (lines.length > 1)
        header = lines[0];
      try {
        window.localStorage.setItem(queueKey, JSON.stringify([...queue, { header, line }]));
      } catch {
        return false;
      }
      queue = [...queue, { header, line }];
      kept += text;
      send();
      return true;
    },
  };
}

// The participant's row as the server keeps it: the whole participants text, the latest sent
// again until the server takes it.
export function serverRows(key, opened, lang) {
  let kept = opened.participants;
  let pending = null;
  const send = async () => {
    if (pending === null)
      return;
    const text = pending;
    try {
      const response = await fetch(`api/participants?lang=${lang}`, form({ token: opened.token, text }));
      if (response.ok && pending === text)
        pending = null;
      else if (!response.ok && response.status >= 500)
        window.setTimeout(send, 2000);
    } catch {
      window.setTimeout(send, 2000);
    }
  };
  return {
    get text() { return kept; },
    keep(text) {
      try {
        window.localStorage.setItem(`${key}:participants`, text);
      } catch {
        return false;
      }
      kept = text;
      pending = text;
      send();
      return true;
    },
  };
}
