// Ways the passkey service's status answer can go wrong, switched on by tests: the desktop's
// wait must ride them out without ending the step or answering the realm for it.
import type { ServerResponse } from 'node:http';
import type { World } from '../realm/world.ts';

export type StatusFault = 'none' | 'unavailable' | 'hang' | 'no-status';

const faults = new WeakMap<World, StatusFault>();

export function setStatusFault(world: World, fault: StatusFault): void {
  faults.set(world, fault);
}

/** Answers the status request the faulty way, if a fault is on; true when it did. */
export function faultedStatus(world: World, res: ServerResponse): boolean {
  const fault = faults.get(world) ?? 'none';
  const cors = { 'access-control-allow-origin': '*', 'cache-control': 'no-store' };
  if (fault === 'unavailable') {
    res.writeHead(503, { ...cors, 'content-type': 'text/html' });
    res.end('<html><body>Service Unavailable</body></html>');
  } else if (fault === 'no-status') {
    res.writeHead(200, { ...cors, 'content-type': 'application/json' });
    res.end('{"ok":true}');
  } else if (fault === 'hang') {
    // Held open: the client's time limit or its stop must give up on it.
    res.on('close', () => {});
  } else {
    return false;
  }
  return true;
}
