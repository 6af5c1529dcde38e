// A port the system has free now, as it gives one to a socket bound to port 0 on loopback: for a
// server a test starts (and starts again on the same port after a kill).
import { createServer } from 'node:net';

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}
