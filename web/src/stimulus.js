// stimulus.html: yabane-render's options in the query string (?fin-length=51&fin-angle=60), the
// test and comparison images drawn as yabane-render draws them, or its message for a value that
// does not parse. lang=en gives the message in English.

import loadYabane from './yabane.mjs';
import { PixelPair } from './pixels.js';

const core = await loadYabane();
const stimulus = new core.Stimulus();
const message = document.getElementById('message');
const notice = document.getElementById('notice');
const pair = new PixelPair(document.getElementById('test'), document.getElementById('comparison'), {
  onInexact: (ratio) => {
    notice.hidden = false;
    notice.textContent = `この画面（拡大率 ${ratio}）では刺激を画素どおりに示せません`;
    document.body.dataset.inexact = String(ratio);
  },
});

// Draws the stimulus of a query string; returns the module's answer ({ ok, message }).
export function drawQuery(search) {
  const names = new core.StringList(), values = new core.StringList();
  for (const [name, value] of new URLSearchParams(search)) {
    names.push_back(name);
    values.push_back(value);
  }
  const ok = stimulus.draw(names, values);
  names.delete();
  values.delete();
  message.hidden = ok;
  message.textContent = stimulus.message();
  if (ok) {
    const image = (rgba) => ({ width: 400, height: 400, rgba });
    pair.show(image(stimulus.test()), image(stimulus.comparison()));
  }
  return { ok, message: stimulus.message() };
}

drawQuery(window.location.search);
document.body.dataset.ready = 'yes';
