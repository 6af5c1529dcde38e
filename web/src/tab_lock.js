// One tab a participant and plan: the first page to ask holds the study while it is open, and a
// second is refused (it says the study is open elsewhere) rather than writing beside it. The
// browser's Web Locks where the page has them (a secure context); else a heartbeat in
// localStorage, renewed every second, that a closed tab stops renewing (taken over after 5 s).

const kBeatMs = 1000;
const kStaleMs = 5000;

// Resolves to true when this page holds the study, false when another tab does.
export async function holdStudy(key) {
  if (navigator.locks?.request) {
    return new Promise((resolve) => {
      navigator.locks.request(key, { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;  // held until the page goes
      });
    });
  }
  const me = `${Date.now()}-${Math.random()}`;
  const beat = `${key}:tab`;
  const held = JSON.parse(window.localStorage.getItem(beat) ?? 'null');
  if (held && held.tab !== me && Date.now() - held.at < kStaleMs)
    return false;
  const renew = () => window.localStorage.setItem(beat, JSON.stringify({ tab: me, at: Date.now() }));
  renew();
  window.setInterval(renew, kBeatMs);
  window.addEventListener('pagehide', () => window.localStorage.removeItem(beat));
  return true;
}
